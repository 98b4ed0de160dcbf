#!/usr/bin/env bash
# Measures the application shell of a Release build: the time from exec to the session-bus
# name being taken, to the tray item being created and to the first window being mapped;
# and its idle cost beside Conky's (a desktop monitor, `conky -q` with its default
# configuration) and Plank's (a dock, with its own), each when installed: all started at the
# same moment in the same desktop, each in a fresh home, their CPU ticks (utime + stime) over
# the same 60 s after a settle, how often the program's threads were woken (voluntary context
# switches), and the memory each holds at the end of that minute (70 s after the start) and
# again 10 minutes after the start: its dirty private memory (Private_Dirty in smaps_rollup,
# what the process alone holds) and its proportional set size (PSS, which moves as other
# programs sharing the same libraries start and end); in ten states of the dock: the default
# dock in a fresh home (the seeded title is wider than the focus card and scrolls; the hydration
# card's water moves), the focus timer running (its figures roll every second), all 17 cards,
# the hydration card alone, the dock auto-hidden in its edge, the default dock after one flyout
# opened and closed, and the drink reminder in its last 15 % (the countdown and ring breathe
# every 3.2 s, the water warms) and overdue (they pulse every 0.8 s), each with the hydration
# card alone and on the default dock. The start to the dock mapped is timed beside Plank's start
# to its dock mapped, the two taking turns. Runs in an X server, a window manager and a session
# bus of its own (Xvfb, openbox, dbus-run-session), with a stand-in tray host so that the tray
# item is really made.
#
#   bench/measure-shell.sh               builds build/release (as scripts/run does) and measures
#   PELLORIN_PROGRAM=path bench/measure-shell.sh   measures that program instead
#   PELLORIN_BENCH_IDLE_ONLY=1 ...       measures the idle cost only
#   PELLORIN_BENCH_START_ONLY=1 ...      measures the start-up only
#   PELLORIN_IDLE_SECONDS=n, PELLORIN_SETTLE_SECONDS=n   the idle period (60) and the settle
#                                        before it (10)
#   PELLORIN_LATE_SECONDS=n              when the memory is read again, in seconds after the start
#                                        (600); 0 reads it only at the end of the idle period
#   PELLORIN_BENCH_STATES="1 6" ...      measures only those idle states (numbered as listed)
#   PELLORIN_BENCH_KINDS="clock focus" ... measures instead each of those cards alone on the dock
#                                        ("all": every kind), and the hydration card in its
#                                        last 15 % ("hydration-last15") and overdue
#                                        ("hydration-overdue"); best with PELLORIN_LATE_SECONDS=0
#   PELLORIN_BENCH_PEERS=0 ...           starts no Conky or Plank beside the idle program
#   PELLORIN_BENCH_STRACE=1 ...          counts the main thread's system calls over each idle
#                                        period with strace (which costs the program time: its
#                                        ticks are then not comparable)
#   PELLORIN_BENCH_SMAPS=dir ...         keeps the program's smaps at the end of each idle minute
#   chrt -f 10 bench/measure-shell.sh    under real-time priority, so that other work on the
#                                        machine hardly moves the start-up figures
#
# It also times the start to the dock mapped over state files of 0 and 10,000 open tasks,
# written by bench/make_state_file (PELLORIN_STATE_MAKER names another one), and in the same
# turns Plank's start and an empty Qt Widgets window's.
#
# Needs: xvfb-run, openbox, dbus-run-session, dbus-monitor, xprop, xev, g++ and Qt's DBus
# development files (for the stand-in tray host); conky (Debian: conky-std) and plank for the
# figures beside it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
launches=5
idle_seconds="${PELLORIN_IDLE_SECONDS:-60}"

if [[ -z "${PELLORIN_BENCH_INSIDE:-}" ]]; then
    if [[ -z "${PELLORIN_PROGRAM:-}" ]]; then
        build="$root/build/release"
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DPELLORIN_TESTS=OFF -DPELLORIN_BENCH=ON -DPELLORIN_FUZZ=OFF >/dev/null
        cmake --build "$build" --target pellorin make_state_file >/dev/null
        export PELLORIN_PROGRAM="$build/src/pellorin"
        export PELLORIN_STATE_MAKER="${PELLORIN_STATE_MAKER:-$build/bench/make_state_file}"
    fi
    for tool in xvfb-run openbox dbus-run-session dbus-monitor xprop xev stdbuf g++ pkg-config; do
        command -v "$tool" >/dev/null || { echo "measure-shell: $tool is missing" >&2; exit 1; }
    done
    export PELLORIN_BENCH_INSIDE=1
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" dbus-run-session -- bash "${BASH_SOURCE[0]}"
fi

program="$PELLORIN_PROGRAM"
work="$(mktemp -d)"
children=()
cleanup() {
    for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A stand-in StatusNotifierWatcher with a host registered: Qt then makes a D-Bus tray item,
# which is created when it calls RegisterStatusNotifierItem here.
cat >"$work/watcher.cpp" <<'EOF'
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>
#include <cstdio>

class Watcher : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override
    {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\"><arg type=\"s\" direction=\"in\"/></method>"
            "<method name=\"RegisterStatusNotifierHost\"><arg type=\"s\" direction=\"in\"/></method>"
            "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
            "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
            "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
            "</interface>");
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override
    {
        const QVariantMap properties{{QStringLiteral("IsStatusNotifierHostRegistered"), true},
                                     {QStringLiteral("ProtocolVersion"), 0},
                                     {QStringLiteral("RegisteredStatusNotifierItems"), QStringList()}};
        const QString member = message.member();
        if (member == QStringLiteral("Get")) {
            const QVariant value = properties.value(message.arguments().value(1).toString());
            bus.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        if (member == QStringLiteral("GetAll")) {
            bus.send(message.createReply(QVariant(properties)));
            return true;
        }
        if (member.startsWith(QStringLiteral("RegisterStatusNotifier"))) {
            bus.send(message.createReply());
            return true;
        }
        return false;
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Watcher watcher;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher)
        || !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")))
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
EOF
# shellcheck disable=SC2046
g++ -std=c++17 -O1 -fPIC "$work/watcher.cpp" $(pkg-config --cflags --libs Qt6DBus Qt6Core) -o "$work/watcher"

# The least a Qt Widgets program does before its first frame: the application object on the xcb
# platform, then a frameless window of the dock's shape showing a few words. Timed in turn with
# the dock and Plank, it is the floor under the dock's start-up on this machine.
cat >"$work/empty-window.cpp" <<'EOF'
#include <QApplication>
#include <QPainter>
#include <QWidget>

class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::darkGray);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("12:00"));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Window window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.resize(80, 600);
    window.show();
    return app.exec();
}
EOF
# shellcheck disable=SC2046
g++ -std=c++17 -O2 -fPIC "$work/empty-window.cpp" $(pkg-config --cflags --libs Qt6Widgets) -o "$work/empty-window"

export HOME="$work/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_STATE_HOME="$HOME/.local/state"
export XDG_CACHE_HOME="$HOME/.cache" QT_QPA_PLATFORM=xcb
unset PELLORIN_DEBUG_LOG PELLORIN_UNDER_TEST
mkdir -p "$HOME"

openbox --sm-disable >/dev/null 2>&1 &
children+=($!)
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done

"$work/watcher" >"$work/watcher.log" 2>&1 &
children+=($!)
for _ in $(seq 100); do grep -q ready "$work/watcher.log" && break; sleep 0.1; done

# Names taken on the bus and tray items registered, with the bus's own time stamps (seconds
# since the epoch).
dbus-monitor --session "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged'" \
    "type='method_call',interface='org.kde.StatusNotifierWatcher',member='RegisterStatusNotifierItem'" \
    >"$work/bus.log" 2>/dev/null &
children+=($!)
# Every change of the window manager's list of managed windows, stamped as it arrives.
xprop -spy -root _NET_CLIENT_LIST 2>/dev/null > >(while read -r line; do echo "$EPOCHREALTIME $line"; done >"$work/windows.log") &
children+=($!)
# Every window mapped on the root, stamped as it arrives: the dock and its callouts keep out of
# the window manager's hands and never enter its list.
stdbuf -oL xev -root -event substructure 2>/dev/null \
    > >(while read -r line; do [[ "$line" == MapNotify* ]] && echo "$EPOCHREALTIME $line"; done >"$work/maps.log") &
children+=($!)
sleep 1

# The time at which `name` (a prefix) was taken, after `since`, or nothing.
taken_at() {
    local name="$1" since="$2"
    awk -v name="$name" -v since="$since" '
        /^signal time=/ { split($2, part, "="); stamp = part[2]; count = 0; next }
        /^ *string / {
            count++
            if (count == 1) taken = $2
            if (count == 3 && $2 != "\"\"" && index(taken, "\"" name) == 1 && stamp + 0 > since + 0) { print stamp; exit }
        }' "$work/bus.log"
}

# The time at which a tray item registered with the tray host, after `since`, or nothing.
registered_at() {
    awk -v since="$1" '
        /^method call time=.*member=RegisterStatusNotifierItem/ {
            split($3, part, "=")
            if (part[2] + 0 > since + 0) { print part[2]; exit }
        }' "$work/bus.log"
}

# The time at which a window was first mapped on the root or listed by the window manager,
# after `since`, or nothing.
mapped_at() {
    awk -v since="$1" '$1 + 0 > since + 0 && /0x|MapNotify/ { if (first == "" || $1 + 0 < first + 0) first = $1 }
        END { if (first != "") print first }' "$work/windows.log" "$work/maps.log"
}

milliseconds() { awk -v from="$1" -v to="$2" 'BEGIN { printf "%.0f", (to - from) * 1000 }'; }

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Starts the program with the given arguments; sets `pid` and `started`.
launch() {
    started=$EPOCHREALTIME
    "$program" "$@" >>"$work/program.log" 2>&1 &
    pid=$!
}

# Ends the child process `1` and waits for it: a stop signal, then a kill when it has not ended
# within 10 s (Plank, stopped during its first start, can hang in its shutdown).
end_process() {
    local stat
    kill -TERM "$1" 2>/dev/null || return 0
    for _ in $(seq 100); do
        { read -r stat <"/proc/$1/stat"; } 2>/dev/null || break
        stat="${stat##*) }"
        [[ "$stat" == Z* ]] && break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

stop() { end_process "$pid"; }

# Waits up to 20 s for `check` to print something; prints it.
await() {
    local result=""
    for _ in $(seq 200); do
        result="$("$@")"
        [[ -n "$result" ]] && break
        sleep 0.1
    done
    echo "$result"
}

bus_ms=()
tray_ms=()
window_ms=()
first_window=""
if [[ -z "${PELLORIN_BENCH_IDLE_ONLY:-}" && -z "${PELLORIN_BENCH_KINDS:-}" ]]; then
    for _ in $(seq "$launches"); do
        launch
        name="$(await taken_at app.pellorin.Pellorin "$started")"
        tray="$(await registered_at "$started")"
        [[ -n "$name" ]] && bus_ms+=("$(milliseconds "$started" "$name")")
        [[ -n "$tray" ]] && tray_ms+=("$(milliseconds "$started" "$tray")")
        stop
    done

    # The dock is the first window a plain start maps; "--open-settings" maps Settings too.
    launch
    sleep 2
    first_window="$(mapped_at "$started")"
    [[ -n "$first_window" ]] && first_window="$(milliseconds "$started" "$first_window")"
    stop
    for _ in $(seq "$launches"); do
        launch --open-settings
        window="$(await mapped_at "$started")"
        [[ -n "$window" ]] && window_ms+=("$(milliseconds "$started" "$window")")
        stop
    done
fi

# Start-up to the dock mapped, over a state file of each size, and Plank's start to its dock
# mapped (in a home of its own that its first start fills); the first launch of each only warms
# the caches.
declare -A dock_ms
plank_ms=""
empty_ms=""
# Waits for the first window mapped since `started` by the process `pid`, adds its time to the
# list in the variable named `1` from the second run on (the first only warms the caches), and
# ends the process.
take_start() {
    local -n times="$1"
    local window
    window="$(await mapped_at "$started")"
    if ((run > 1)) && [[ -n "$window" ]]; then
        times+=" $(milliseconds "$started" "$window")"
    fi
    stop
}
plank_program="$(command -v plank || true)"
maker="${PELLORIN_STATE_MAKER:-}"
if [[ -z "${PELLORIN_BENCH_IDLE_ONLY:-}" && -z "${PELLORIN_BENCH_KINDS:-}" && -n "$maker" && -x "$maker" ]]; then
    # The two sizes and Plank take turns, so that a change in the machine's load meets all alike.
    mkdir -p "$work/states/0" "$work/states/10000" "$XDG_DATA_HOME/Pellorin" "$work/plank-start"
    for tasks in 0 10000; do
        "$maker" "$work/states/$tasks/state.json" "$tasks"
        dock_ms[$tasks]=""
    done
    for run in $(seq $((launches + 1))); do
        for tasks in 0 10000; do
            cp "$work/states/$tasks/state.json" "$XDG_DATA_HOME/Pellorin/state.json"
            rm -f "$XDG_DATA_HOME/Pellorin/state.backup.json"
            launch
            take_start "dock_ms[$tasks]"
        done
        started=$EPOCHREALTIME
        "$work/empty-window" >>"$work/empty-window.log" 2>&1 &
        pid=$!
        take_start empty_ms
        if [[ -n "$plank_program" ]]; then
            started=$EPOCHREALTIME
            HOME="$work/plank-start" XDG_CONFIG_HOME="$work/plank-start/.config" \
                XDG_DATA_HOME="$work/plank-start/.local/share" XDG_CACHE_HOME="$work/plank-start/.cache" \
                "$plank_program" >>"$work/plank.log" 2>&1 &
            pid=$!
            take_start plank_ms
        fi
    done
    rm -f "$XDG_DATA_HOME/Pellorin/state.json" "$XDG_DATA_HOME/Pellorin/state.backup.json"
fi

# Idle: the program in a home of its own holding `state` (none: a fresh home) and, started at
# the same moment in the same desktop, Conky and Plank with their default configurations, each
# in another fresh home. After all have settled, the CPU ticks (utime + stime, in clock ticks)
# of each over the same period and the memory each holds at its end, and the memory again
# PELLORIN_LATE_SECONDS after the start; prints one line of ticks and one of memory for each
# reading.
ticks_of() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
# Each thread of the process with how many times it went to sleep and was woken so far (its
# voluntary context switches), one "tid count" a line.
wakeups_of() {
    local task
    for task in /proc/"$1"/task/*; do
        awk -v tid="${task##*/}" '/^voluntary_ctxt_switches:/ { print tid, $2 }' "$task/status" 2>/dev/null || true
    done
}
# The wake-ups between two such readings: of every thread, or of the main thread `main` alone.
# A thread that ended between them is left out, one that began counts whole.
wakeups_between() {
    awk -v main="${3:-}" 'NR == FNR { before[$1] = $2; next }
        main == "" || $1 == main { sum += $2 - before[$1] } END { print sum + 0 }' <(echo "$1") <(echo "$2")
}
# "dirty private 12.3 MiB, PSS 45.6 MiB" for a process, or "gone" when it has ended.
memory_of() {
    [[ -r "/proc/$1/smaps_rollup" ]] || { echo "gone"; return; }
    awk '/^Private_Dirty:/ { dirty = $2 } /^Pss:/ { pss = $2 }
        END { printf "dirty private %.1f MiB, PSS %.1f MiB", dirty / 1024, pss / 1024 }' "/proc/$1/smaps_rollup"
}
late_seconds="${PELLORIN_LATE_SECONDS:-600}"
conky_program="$(command -v conky || true)"
plank_program="$(command -v plank || true)"
if [[ "${PELLORIN_BENCH_PEERS:-1}" == 0 ]]; then
    conky_program=""
    plank_program=""
fi
# With PELLORIN_BENCH_STRACE=1, strace counts the system calls of the program's main thread
# over the idle period into `file`; `stop_trace` ends it (its summary is written then).
trace_pid=""
start_trace() {
    [[ "${PELLORIN_BENCH_STRACE:-}" == 1 ]] || return 0
    strace -qq -c -e trace=poll,ppoll,write,writev,sendmsg,recvmsg,read -o "$1" -p "$pid" 2>/dev/null &
    trace_pid=$!
    # Attached before the period begins.
    sleep 0.5
}
stop_trace() {
    [[ -n "$trace_pid" ]] || return 0
    kill -INT "$trace_pid" 2>/dev/null || true
    wait "$trace_pid" 2>/dev/null || true
    trace_pid=""
}
# "poll 123, write 45" from an strace summary: the calls a second of each traced kind.
trace_line() {
    awk -v seconds="$2" '$NF ~ /^(poll|ppoll|write|writev|sendmsg|recvmsg|read)$/ && $4 ~ /^[0-9]+$/ {
        line = line sprintf("%s%s %.1f", line == "" ? "" : ", ", $NF, $4 / seconds) }
        END { print line == "" ? "none" : line }' "$1"
}
# Starts a peer (`conky -q`, `plank`) in a fresh home of its own; sets the variable named
# first to its process id.
start_peer() {
    local into="$1" peer_home="$work/${2##*/}-$RANDOM"
    shift
    mkdir -p "$peer_home"
    HOME="$peer_home" XDG_CONFIG_HOME="$peer_home/.config" XDG_DATA_HOME="$peer_home/.local/share" \
        XDG_CACHE_HOME="$peer_home/.cache" "$@" >>"$work/${1##*/}.log" 2>&1 &
    printf -v "$into" '%s' "$!"
}
# The memory line of a reading: the program's and each peer's still running.
memory_line() {
    local line="memory, $1, at $2 s: Pellorin $(memory_of "$pid")"
    [[ -n "$conky_pid" ]] && line+="; Conky $(memory_of "$conky_pid")"
    [[ -n "$plank_pid" ]] && line+="; Plank $(memory_of "$plank_pid")"
    echo "$line"
}
# With `then` (a command line), it runs right after the program has taken its bus name, before
# the settle. With PELLORIN_BENCH_SMAPS=dir, the program's smaps and smaps_rollup at the end of
# each idle minute are kept there, one pair per state.
idle() {
    local label="$1" state="${2:-}" then="${3:-}" before after conky_before="" conky_after="" plank_before="" plank_after=""
    local woken_before woken_after at_end late="" peers_started
    conky_pid="" plank_pid=""
    export XDG_DATA_HOME="$work/idle-$RANDOM/data"
    mkdir -p "$XDG_DATA_HOME/Pellorin"
    [[ -n "$state" ]] && printf '%s\n' "$state" >"$XDG_DATA_HOME/Pellorin/state.json"
    peers_started=$EPOCHREALTIME
    [[ -z "$conky_program" ]] || start_peer conky_pid "$conky_program" -q
    [[ -z "$plank_program" ]] || start_peer plank_pid "$plank_program"
    launch
    await taken_at app.pellorin.Pellorin "$started" >/dev/null
    [[ -n "$then" ]] && eval "$then"
    sleep "$settle_seconds"
    start_trace "$work/trace"
    before="$(ticks_of "$pid")"
    woken_before="$(wakeups_of "$pid")"
    [[ -n "$conky_pid" ]] && conky_before="$(ticks_of "$conky_pid")"
    [[ -n "$plank_pid" ]] && plank_before="$(ticks_of "$plank_pid")"
    sleep "$idle_seconds"
    after="$(ticks_of "$pid")"
    woken_after="$(wakeups_of "$pid")"
    local traced=""
    if [[ -n "$trace_pid" ]]; then
        stop_trace
        traced="$(trace_line "$work/trace" "$idle_seconds")"
    fi
    [[ -n "$conky_pid" ]] && conky_after="$(ticks_of "$conky_pid")"
    [[ -n "$plank_pid" ]] && plank_after="$(ticks_of "$plank_pid")"
    at_end="$(memory_line "$label" "$((settle_seconds + idle_seconds))")"
    if [[ -n "${PELLORIN_BENCH_SMAPS:-}" ]]; then
        local kept="$PELLORIN_BENCH_SMAPS/${label%% (*}"
        kept="${kept// /-}"
        cp "/proc/$pid/smaps" "$kept.smaps"
        cp "/proc/$pid/smaps_rollup" "$kept.smaps_rollup"
    fi
    if ((late_seconds > settle_seconds + idle_seconds)); then
        sleep "$(awk -v until="$late_seconds" -v from="$peers_started" -v now="$EPOCHREALTIME" \
            'BEGIN { left = from + until - now; printf "%.1f", (left > 0 ? left : 0) }')"
        late="$(memory_line "$label" "$late_seconds")"
    fi
    for peer in "$conky_pid" "$plank_pid"; do
        [[ -n "$peer" ]] || continue
        end_process "$peer"
    done
    stop
    awk -v label="$label" -v used="$((after - before))" -v seconds="$idle_seconds" -v hz="$(getconf CLK_TCK)" \
        -v conky="${conky_after:+$((conky_after - conky_before))}" -v plank="${plank_after:+$((plank_after - plank_before))}" \
        -v woken="$(wakeups_between "$woken_before" "$woken_after")" \
        -v main="$(wakeups_between "$woken_before" "$woken_after" "$pid")" -v traced="$traced" 'BEGIN {
        line = sprintf("idle, %s, over %d s: Pellorin %d ticks (%.2f %% of one CPU), " \
                       "%.1f wake-ups a second (main thread %.1f)", label, seconds, used, 100 * used / hz / seconds,
                       woken / seconds, main / seconds)
        if (conky != "")
            line = line sprintf("; Conky %d ticks; ratio %s", conky, conky > 0 ? sprintf("%.2fx", used / conky) : "n/a")
        if (plank != "")
            line = line sprintf("; Plank %d ticks", plank)
        if (traced != "")
            line = line "; main thread calls a second (under strace): " traced
        print line }'
    echo "$at_end"
    [[ -z "$late" ]] || echo "$late"
}
settle_seconds="${PELLORIN_SETTLE_SECONDS:-10}"
short_task='{"id": "6f1c2f6e-6d1a-4c55-9d3b-1c1d2a9b0001", "title": "Write"}'
ends="$(date -u -d '+1 hour' +%Y-%m-%dT%H:%M:%SZ)"
# An arrangement of the dock showing only `visible` (card names, space-separated): every card
# named in the order, the others hidden. (A state file needs its "tasks": without them it is
# not read, and the dock starts as a fresh one.)
all_cards="focus clock analogClock battery status weather calendar worldClock system habits hydration notes stickies assets expenses privacy clipboard"
cards_only() {
    local all order hidden card
    read -r -a all <<<"$all_cards"
    order="$(printf '"%s",' "${all[@]}")"
    hidden=""
    for card in "${all[@]}"; do
        [[ " $1 " == *" $card "* ]] || hidden+="\"$card\","
    done
    printf '"cardOrder": [%s], "hiddenCards": [%s]' "${order%,}" "${hidden%,}"
}
focused="\"tasks\": [$short_task], \"focusTaskID\": \"6f1c2f6e-6d1a-4c55-9d3b-1c1d2a9b0001\""
# The running countdown's task has a length: the pill shows its figures (a task without one
# shows "No timer", and nothing rolls).
timed="\"tasks\": [{\"id\": \"6f1c2f6e-6d1a-4c55-9d3b-1c1d2a9b0001\", \"title\": \"Write\", \"durationSeconds\": 3600}], \"focusTaskID\": \"6f1c2f6e-6d1a-4c55-9d3b-1c1d2a9b0001\""
# The drink reminder's timer in its last 15 % (200 s of a 45-minute interval left: the urgency
# about half, the breath 3.2 s) and overdue by ten minutes (the pulse 0.8 s), from now.
hydration_due() {
    printf '"hydrationTimer": {"interval": 2700, "dueDate": "%s"}' "$(date -u -d "$1" +%Y-%m-%dT%H:%M:%SZ)"
}
idle_lines=()
# The states measured: all, or those PELLORIN_BENCH_STATES numbers (1 to 10, in this order).
wanted() {
    [[ -z "${PELLORIN_BENCH_START_ONLY:-}" && -z "${PELLORIN_BENCH_KINDS:-}" \
        && " ${PELLORIN_BENCH_STATES:-1 2 3 4 5 6 7 8 9 10} " == *" $1 "* ]]
}
if wanted 1; then idle_lines+=("$(idle "the default dock, fresh home (the seeded title scrolls, the water moves)")"); fi
if wanted 2; then
    idle_lines+=("$(idle "the focus timer running (the default cards)" "{$timed, \"focusTimer\": {\"duration\": 3600, \"phase\": {\"running\": {\"endDate\": \"$ends\"}}}}")")
fi
if wanted 3; then idle_lines+=("$(idle "all 17 cards" "{$focused, \"appearance\": {$(cards_only "$all_cards")}}")"); fi
if wanted 4; then
    idle_lines+=("$(idle "the hydration card alone (its water and countdown)" "{$focused, \"appearance\": {$(cards_only hydration)}}")")
fi
if wanted 5; then
    idle_lines+=("$(idle "the default dock auto-hidden" "{$focused, \"appearance\": {\"autoHidesDock\": true}}")")
fi
# The focus flyout opened and, 2 s later, closed again (the running dock toggles it), in a fresh
# home: what a flyout leaves behind.
if wanted 6; then
    idle_lines+=("$(idle "the default dock after a flyout opened and closed" "" \
        'sleep 2; "$program" --open-flyout=focus; sleep 2; "$program" --open-flyout=focus; sleep 1')")
fi

if wanted 7; then
    idle_lines+=("$(idle "the hydration card alone in its last 15 %" "{$focused, $(hydration_due '+200 seconds'), \"appearance\": {$(cards_only hydration)}}")")
fi
if wanted 8; then
    idle_lines+=("$(idle "the hydration card alone overdue" "{$focused, $(hydration_due '-10 minutes'), \"appearance\": {$(cards_only hydration)}}")")
fi
if wanted 9; then
    idle_lines+=("$(idle "the default dock, the drink in its last 15 %" "{$focused, $(hydration_due '+200 seconds')}")")
fi
if wanted 10; then
    idle_lines+=("$(idle "the default dock, the drink overdue" "{$focused, $(hydration_due '-10 minutes')}")")
fi
# Each card kind alone on the dock (PELLORIN_BENCH_KINDS), the hydration card also in its last
# 15 % and overdue.
if [[ -n "${PELLORIN_BENCH_KINDS:-}" && -z "${PELLORIN_BENCH_START_ONLY:-}" ]]; then
    kinds="$PELLORIN_BENCH_KINDS"
    [[ "$kinds" == all ]] && kinds="$all_cards hydration-last15 hydration-overdue"
    for kind in $kinds; do
        case "$kind" in
        hydration-last15) state="{$focused, $(hydration_due '+200 seconds'), \"appearance\": {$(cards_only hydration)}}" ;;
        hydration-overdue) state="{$focused, $(hydration_due '-10 minutes'), \"appearance\": {$(cards_only hydration)}}" ;;
        *) state="{$focused, \"appearance\": {$(cards_only "$kind")}}" ;;
        esac
        idle_lines+=("$(idle "$kind alone" "$state")")
    done
fi

list() { if (($#)); then echo "median $(median "$@") ms (runs: $*)"; else echo "not observed"; fi; }

echo "machine: $(nproc) CPUs, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo), $(uname -sr)"
echo "program: $program"
echo "exec -> bus name taken:         $(list "${bus_ms[@]}")"
echo "exec -> tray item created:      $(list "${tray_ms[@]}")"
if [[ -n "$first_window" ]]; then
    echo "exec -> first window mapped:    $first_window ms"
else
    echo "exec -> first window mapped:    none at a plain start"
fi
echo "exec -> Settings mapped (--open-settings): $(list "${window_ms[@]}")"
for tasks in 0 10000; do
    # shellcheck disable=SC2086
    if [[ -n "${dock_ms[$tasks]:-}" ]]; then
        echo "exec -> dock mapped, $tasks tasks: $(list ${dock_ms[$tasks]})"
    fi
done
if [[ -n "$plank_ms" ]]; then
    # shellcheck disable=SC2086
    echo "Plank: exec -> its dock mapped, in turn with the above: $(list $plank_ms)"
    if [[ -n "${dock_ms[0]:-}" ]]; then
        # shellcheck disable=SC2086
        echo "start-up ratio, Pellorin (0 tasks) to Plank: $(awk -v a="$(median ${dock_ms[0]})" -v b="$(median $plank_ms)" 'BEGIN { printf "%.2fx", a / b }')"
    fi
fi
if [[ -n "$empty_ms" ]]; then
    # shellcheck disable=SC2086
    echo "an empty Qt Widgets window: exec -> mapped, in turn with the above: $(list $empty_ms)"
    if [[ -n "$plank_ms" ]]; then
        # shellcheck disable=SC2086
        echo "start-up ratio, the empty Qt window to Plank: $(awk -v a="$(median $empty_ms)" -v b="$(median $plank_ms)" 'BEGIN { printf "%.2fx", a / b }')"
    fi
fi
echo "load (uptime) at the end: $(uptime | sed 's/.*load average: //')"
if ((${#idle_lines[@]})); then printf '%s\n' "${idle_lines[@]}"; fi
