#!/usr/bin/env bash
# Measures the application shell of a Release build: the time from exec to the session-bus
# name being taken, to the tray item being created and to the first window being mapped,
# and the resident memory and CPU time over 30 s of idling after start, in several states of
# the dock: a fresh home (the seeded tasks: the first title is wider than the focus card and
# scrolls), a short task title, and the focus timer running (its figures and colon change
# every second). Runs in an X server, a window manager and a session bus of
# its own (Xvfb, openbox, dbus-run-session), with a stand-in tray host so that the tray item
# is really made, and a fresh home folder for each. The hydration card is among the default
# cards and its water moves all the time; the dock is also measured without it, with nothing
# moving and with the title scrolling alone.
#
#   bench/measure-shell.sh               builds build/release (as scripts/run does) and measures
#   PELLORIN_PROGRAM=path bench/measure-shell.sh   measures that program instead
#   PELLORIN_BENCH_IDLE_ONLY=1 ...       measures the idle cost only
#   PELLORIN_BENCH_START_ONLY=1 ...      measures the start-up only
#   chrt -f 10 bench/measure-shell.sh    under real-time priority, so that other work on the
#                                        machine hardly moves the start-up figures
#
# It also times the start to the dock mapped over state files of 0 and 10,000 open tasks,
# written by bench/make_state_file (PELLORIN_STATE_MAKER names another one).
#
# Needs: xvfb-run, openbox, dbus-run-session, dbus-monitor, xprop, g++ and Qt's DBus
# development files (for the stand-in tray host).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
launches=5
idle_seconds="${PELLORIN_IDLE_SECONDS:-30}"

if [[ -z "${PELLORIN_BENCH_INSIDE:-}" ]]; then
    if [[ -z "${PELLORIN_PROGRAM:-}" ]]; then
        build="$root/build/release"
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DPELLORIN_TESTS=OFF -DPELLORIN_BENCH=ON -DPELLORIN_FUZZ=OFF >/dev/null
        cmake --build "$build" --target pellorin make_state_file >/dev/null
        export PELLORIN_PROGRAM="$build/src/pellorin"
        export PELLORIN_STATE_MAKER="${PELLORIN_STATE_MAKER:-$build/bench/make_state_file}"
    fi
    for tool in xvfb-run openbox dbus-run-session dbus-monitor xprop g++ pkg-config; do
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

# The time at which the window manager first listed a window, after `since`, or nothing.
mapped_at() {
    awk -v since="$1" '$1 + 0 > since + 0 && /0x/ { print $1; exit }' "$work/windows.log"
}

milliseconds() { awk -v from="$1" -v to="$2" 'BEGIN { printf "%.0f", (to - from) * 1000 }'; }

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Starts the program with the given arguments; sets `pid` and `started`.
launch() {
    started=$EPOCHREALTIME
    "$program" "$@" >>"$work/program.log" 2>&1 &
    pid=$!
}

stop() {
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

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
if [[ -z "${PELLORIN_BENCH_IDLE_ONLY:-}" ]]; then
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

# Start-up to the dock mapped, over a state file of each size (the first launch of each only
# warms the caches).
declare -A dock_ms
maker="${PELLORIN_STATE_MAKER:-}"
if [[ -n "$maker" && -x "$maker" ]]; then
    # The two sizes take turns, so that a change in the machine's load meets both alike.
    mkdir -p "$work/states/0" "$work/states/10000" "$XDG_DATA_HOME/Pellorin"
    for tasks in 0 10000; do
        "$maker" "$work/states/$tasks/state.json" "$tasks"
        dock_ms[$tasks]=""
    done
    for run in $(seq $((launches + 1))); do
        for tasks in 0 10000; do
            cp "$work/states/$tasks/state.json" "$XDG_DATA_HOME/Pellorin/state.json"
            rm -f "$XDG_DATA_HOME/Pellorin/state.backup.json"
            launch
            window="$(await mapped_at "$started")"
            if ((run > 1)) && [[ -n "$window" ]]; then
                dock_ms[$tasks]+=" $(milliseconds "$started" "$window")"
            fi
            stop
        done
    done
    rm -f "$XDG_DATA_HOME/Pellorin/state.json" "$XDG_DATA_HOME/Pellorin/state.backup.json"
fi

# Idle: in a home of its own holding `state` (none: a fresh home), after the start has
# settled, the CPU time used over the period and the memory held; prints one line.
# CPU time in nanoseconds, summed over the process's threads.
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f", sum }'; }
idle() {
    local label="$1" state="${2:-}" before after rss_kb hwm_kb
    export XDG_DATA_HOME="$work/idle-$RANDOM/data"
    mkdir -p "$XDG_DATA_HOME/Pellorin"
    [[ -n "$state" ]] && printf '%s\n' "$state" >"$XDG_DATA_HOME/Pellorin/state.json"
    launch
    await taken_at app.pellorin.Pellorin "$started" >/dev/null
    sleep 3
    before="$(cpu_ns)"
    sleep "$idle_seconds"
    after="$(cpu_ns)"
    rss_kb="$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")"
    hwm_kb="$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")"
    stop
    awk -v label="$label" -v used="$((after - before))" -v seconds="$idle_seconds" -v rss="$rss_kb" -v hwm="$hwm_kb" 'BEGIN {
        printf "idle, %s, over %d s: CPU %.1f ms (%.3f %% of one CPU), resident %.1f MiB (peak %.1f MiB)\n",
            label, seconds, used / 1e6, 100 * used / 1e9 / seconds, rss / 1024, hwm / 1024 }'
}
short_task='{"id": "6f1c2f6e-6d1a-4c55-9d3b-1c1d2a9b0001", "title": "Write"}'
long_task='{"id": "6f1c2f6e-6d1a-4c55-9d3b-1c1d2a9b0002", "title": "Fix bug reported by Sentry"}'
ends="$(date -u -d '+1 hour' +%Y-%m-%dT%H:%M:%SZ)"
# An arrangement of the dock showing only `visible` (card names, space-separated): every card
# named in the order, the others hidden. (A state file needs its "tasks": without them it is
# not read, and the dock starts as a fresh one.)
cards_only() {
    local all=(focus clock analogClock battery status weather calendar worldClock system habits hydration notes stickies assets expenses privacy clipboard)
    local order hidden card
    order="$(printf '"%s",' "${all[@]}")"
    hidden=""
    for card in "${all[@]}"; do
        [[ " $1 " == *" $card "* ]] || hidden+="\"$card\","
    done
    printf '{"cardOrder": [%s], "hiddenCards": [%s]}' "${order%,}" "${hidden%,}"
}
without_water="$(cards_only "focus clock habits notes")"
idle_lines=()
[[ -n "${PELLORIN_BENCH_START_ONLY:-}" ]] || idle_lines=(
    "$(idle "fresh home (the default cards: the seeded title scrolls, the water moves)")"
    "$(idle "a short title (the default cards: only the water moves)" "{\"tasks\": [$short_task], \"focusTaskID\": \"6f1c2f6e-6d1a-4c55-9d3b-1c1d2a9b0001\"}")"
    "$(idle "the focus timer running (the default cards)" "{\"tasks\": [$short_task], \"focusTaskID\": \"6f1c2f6e-6d1a-4c55-9d3b-1c1d2a9b0001\", \"focusTimer\": {\"duration\": 3600, \"phase\": {\"running\": {\"endDate\": \"$ends\"}}}}")"
    "$(idle "the default cards without the water, a short title (nothing moves)" "{\"tasks\": [$short_task], \"focusTaskID\": \"6f1c2f6e-6d1a-4c55-9d3b-1c1d2a9b0001\", \"appearance\": $without_water}")"
    "$(idle "the default cards without the water, the title scrolls" "{\"tasks\": [$long_task], \"focusTaskID\": \"6f1c2f6e-6d1a-4c55-9d3b-1c1d2a9b0002\", \"appearance\": $without_water}")"
    "$(idle "the battery and System cards alone (the System card samples every 2 s)" "{\"tasks\": [], \"appearance\": $(cards_only "battery system")}")"
)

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
if ((${#idle_lines[@]})); then printf '%s\n' "${idle_lines[@]}"; fi
