#!/usr/bin/env bash
# Pictures of Pellorin's panels on small screens, for review. For each screen size (1366x768
# and 1440x900) it starts a virtual X server (Xvfb) with the openbox window manager, lays a
# busy desktop under everything and runs the program, without and with a compositor (picom),
# on a session bus of its own and a system bus of its own where a mock power service holds a
# battery. The program starts from a fresh home whose state file it wrote itself, then given
# the expenses, hydration, habits, battery, status, system and focus cards, six expenses today,
# four tasks and a drink due. It writes, as <size>-<variant>-<name>.png (<variant>: "plain" or "composited"):
#
#   dock              the dock with the hydration callout beside it
#   entrance-<nn>     frames of the habits flyout coming in (its second opening), one after
#                     another, of its window and a little around it, taken every 16 ms by
#                     tools/frame_burst from just before it shows; entrance-times.txt gives each
#                     frame's time after the program said it showed it (a frame like the one
#                     before is not kept again); entrance-settled: the flyout at rest after it,
#                     cut alike
#   focus-entrance-<nn> the same of the focus flyout coming in with the pointer resting over the
#                     middle of its body (a task row): its rows rising in, the row's hover
#   focus             the focus flyout at rest after that
#   hydration         the hydration flyout at rest (its figures, in the locale's format)
#   expenses          the expenses flyout with its full day, at rest
#   month-picker      the expenses month picker, opened from the date button
#   battery-gone      the dock once the battery has gone (the status card's area)
#   battery-gone-dock the same, the dock alone, four times as large
#   settings          the Settings window as it opens (its sidebar and scroll bar)
#   settings-dock     its Dock page; -scrolled: after five notches of the wheel over the page
#                     (the Theme and Typeface menus)
#   update            the update-available panel over Settings
#   whats-new         What's New, shown at the start after an update
#   whats-new-scrolled  the same after three notches of the wheel
#
# and once: help.txt (`pellorin --help` with DISPLAY unset, and its exit status) and, with a
# gallery, clipboard-preview.png (the clipboard preview's card, from tools/gallery). The lines
# of the program's error output that say it could not paint go to painting-warnings.txt.
#
#   screenshots/small-screens.sh [--program PATH] [--frame-burst PATH] [--gallery PATH]
#                                [--out DIR] [--plain-only] [--size WxH]...
#
# --program PATH   the pellorin to run (default: build/test/src/pellorin when it is there,
#                  otherwise build/release/src/pellorin, built as scripts/run builds it)
# --frame-burst PATH  the tools/frame_burst to take the entrances' frames with (default: the
#                  one beside the program's build, built there when it is missing)
# --gallery PATH   the gallery to render the clipboard preview with (default:
#                  build/test/tools/gallery/gallery when it is there)
# --out DIR        where the pictures go (default screenshots/small-screens, not committed)
# --plain-only     skip the variant with a compositor
# --size WxH       a screen size of its own (may be given more than once) in place of the two
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program=""
frame_burst=""
gallery=""
out="$root/screenshots/small-screens"
variants=(plain composited)
sizes=()
arguments=("$@")

while (($#)); do
    case "$1" in
    --program) program="$2"; shift 2 ;;
    --frame-burst) frame_burst="$2"; shift 2 ;;
    --gallery) gallery="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --plain-only) variants=(plain); shift ;;
    --size) sizes+=("$2"); shift 2 ;;
    -h | --help) sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "small-screens: unknown argument $1" >&2; exit 2 ;;
    esac
done
((${#sizes[@]})) || sizes=(1366x768 1440x900)

for tool in Xvfb openbox import convert mogrify display xdotool xprop dbus-run-session dbus-daemon dbus-send python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "small-screens: $tool is not installed" >&2; exit 1; }
done
if [[ " ${variants[*]} " == *" composited "* ]] && ! command -v picom >/dev/null 2>&1; then
    echo "small-screens: picom is not installed: only the plain variant" >&2
    variants=(plain)
fi

if [[ -z "$program" && -x "$root/build/test/src/pellorin" ]]; then
    program="$root/build/test/src/pellorin"
elif [[ -z "$program" ]]; then
    build="$root/build/release"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DPELLORIN_TESTS=OFF -DPELLORIN_BENCH=OFF -DPELLORIN_FUZZ=OFF >/dev/null
    cmake --build "$build" --target pellorin frame_burst >/dev/null
    program="$build/src/pellorin"
fi
[[ -x "$program" ]] || { echo "small-screens: no program at $program" >&2; exit 1; }
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
# The frame burst of the program's own build (its tree holds src/ beside tools/).
if [[ -z "$frame_burst" ]]; then
    build="$(dirname "$(dirname "$program")")"
    frame_burst="$build/tools/frame_burst/frame_burst"
    if [[ ! -x "$frame_burst" && -f "$build/build.ninja" ]]; then
        cmake --build "$build" --target frame_burst >/dev/null
    fi
fi
[[ -x "$frame_burst" ]] || { echo "small-screens: no frame_burst at $frame_burst" >&2; exit 1; }
frame_burst="$(cd "$(dirname "$frame_burst")" && pwd)/$(basename "$frame_burst")"
[[ -z "$gallery" && -x "$root/build/test/tools/gallery/gallery" ]] && gallery="$root/build/test/tools/gallery/gallery"

# Everything else runs on a session bus of its own.
if [[ -z "${PELLORIN_SHOTS_INSIDE:-}" ]]; then
    export PELLORIN_SHOTS_INSIDE=1
    exec dbus-run-session -- bash "${BASH_SOURCE[0]}" "${arguments[@]}" --program "$program" \
        --frame-burst "$frame_burst"
fi

mkdir -p "$out"
work="$(mktemp -d)"
pids=()
stop() {
    local pid
    for pid in "$@"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        stop "${pids[i]}"
    done
    rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 PELLORIN_DEBUG_LOG=1
unset PELLORIN_UNDER_TEST

# Polls `$@` every tenth of a second for up to 60 s (the program may be a sanitizer build on a
# busy machine); whether it came true.
wait_for() {
    local _
    for _ in $(seq 600); do
        "$@" && return 0
        sleep 0.1
    done
    echo "small-screens: gave up waiting for: $*" >&2
    return 1
}
log_has() { grep -qF -- "$1" "$debug_log" 2>/dev/null; }
log_count() { grep -cF -- "$1" "$debug_log" 2>/dev/null || true; }
log_count_above() { (($(log_count "$1") > $2)); }
# The last rectangle the debug log gives after `prefix`, as "x y w h" in whole pixels.
logged_rect() {
    python3 - "$debug_log" "$1" <<'PY'
import re, sys
pattern = re.escape(sys.argv[2]) + r"\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\)"
found = re.findall(pattern, open(sys.argv[1], errors="replace").read())
if found:
    print(" ".join(str(round(float(v))) for v in found[-1]))
PY
}
# Whether the last flyout shown has ended its entrance.
flyout_settled() {
    python3 - "$debug_log" <<'PY'
import sys
log = open(sys.argv[1], errors="replace").read()
sys.exit(0 if log.rfind("flyout settled") > log.rfind("flyout show frame=") >= 0 else 1)
PY
}
hook() {
    dbus-send --session --type=signal /app/pellorin/Pellorin "app.pellorin.Pellorin.$1" ${2:+"string:$2"}
}
shoot() {
    import -window root "$out/$size-$variant-$1.png"
}
# Opens the flyout `$1` through its hook and waits until it has settled.
open_flyout() {
    local shown
    shown="$(log_count "flyout show frame=")"
    hook PellorinOpenFlyout "$1"
    wait_for log_count_above "flyout show frame=" "$shown" || true
    wait_for flyout_settled || true
}
# Opens the flyout `$2` through its hook while tools/frame_burst takes its window and 40 pixels
# around it (where it stood when last shown) every 16 ms, from 0.1 s before the program logs
# that it shows the flyout to 1.5 s after: the entrance (a spring of 0.42 s after 0.06 s) once
# the window is on the screen, which a busy machine may take a while to map. Then, once it has
# settled, `$1-settled`, cut alike.
shoot_entrance() {
    local name="$size-$variant-$1" shown x y w h width height
    shown="$(log_count "flyout show frame=")"
    read -r x y w h <<<"$(logged_rect "flyout show frame=")"
    read -r width height <<<"${size/x/ }"
    x=$((x - 40)) y=$((y - 40)) w=$((w + 80)) h=$((h + 80))
    ((x < 0)) && { w=$((w + x)); x=0; }
    ((y < 0)) && { h=$((h + y)); y=0; }
    ((x + w > width)) && w=$((width - x))
    ((y + h > height)) && h=$((height - y))
    "$frame_burst" --out "$out" --prefix "$name" --area "$x,$y,$w,$h" --interval 16 --duration 1500 \
        --log "$debug_log" --line "flyout show frame=" -- \
        dbus-send --session --type=signal /app/pellorin/Pellorin app.pellorin.Pellorin.PellorinOpenFlyout "string:$2" ||
        echo "small-screens: no frames of the $2 flyout coming in" >&2
    wait_for log_count_above "flyout show frame=" "$shown" || true
    wait_for flyout_settled || true
    sleep 0.5
    shoot "$1-settled"
    mogrify -crop "${w}x${h}+${x}+${y}" +repage "$out/$name-settled.png"
}
# Input now: what waits for the user to be at the computer (an update's panel, What's New)
# comes up.
nudge() {
    read -r width height <<<"${size/x/ }"
    xdotool mousemove $((width - 40)) $((height - 40)) mousemove_relative 1 1
}
program_gone() { ! kill -0 "$app" 2>/dev/null; }
quit_program() {
    "$program" --quit >>"$work/program.log" 2>&1 || true
    wait_for program_gone || true
    stop "$app"
}

# The system bus of the power service, with a battery on battery power.
start_power() {
    system_address="$(dbus-daemon --config-file=/usr/share/dbus-1/session.conf --print-address=1 --print-pid=3 \
        --fork 3>"$work/system.pid" | head -n 1)"
    pids+=("$(cat "$work/system.pid")")
    export DBUS_SYSTEM_BUS_ADDRESS="$system_address"
    battery=""
    /usr/bin/python3 -m dbusmock --system --template upower >"$work/power.log" 2>&1 &
    pids+=("$!")
    power() { dbus-send --system --print-reply --dest=org.freedesktop.UPower /org/freedesktop/UPower "$@"; }
    wait_for power org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || return 0
    power org.freedesktop.DBus.Properties.Set string:org.freedesktop.UPower string:OnBattery \
        variant:boolean:true >/dev/null
    battery="$(power org.freedesktop.DBus.Mock.AddDischargingBattery string:mock_BAT string:"Mock Battery" \
        double:55 int64:3900 | grep -o '"/[^"]*"' | tr -d '"')"
}

# A fresh home whose state file the program writes itself; then the cards, a full day of
# expenses, a drink due, and `seen` as the last release notes seen.
prepare_home() {
    export HOME="$work/home-$size-$variant"
    export XDG_DATA_HOME="$HOME/data" XDG_CONFIG_HOME="$HOME/config"
    export XDG_STATE_HOME="$HOME/state" XDG_CACHE_HOME="$HOME/cache"
    state="$XDG_DATA_HOME/Pellorin/state.json"
    debug_log="$XDG_STATE_HOME/Pellorin/debug.log"
    "$program" >>"$work/program.log" 2>&1 &
    app=$!
    wait_for test -s "$state"
    quit_program
    patch_state 9999
}
patch_state() {
    python3 - "$state" "$1" <<'PY'
import datetime, json, sys, uuid
path, seen = sys.argv[1], sys.argv[2]
with open(path) as f:
    state = json.load(f)
now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
cards = ["expenses", "hydration", "habits", "battery", "status", "system", "focus"]
appearance = state["appearance"]
appearance["cardOrder"] = cards + [card for card in appearance["cardOrder"] if card not in cards]
appearance["hiddenCards"] = [card for card in appearance["cardOrder"] if card not in cards]
state["expenseLog"] = [{"id": str(uuid.uuid4()), "amount": amount, "note": "Entry %d" % i, "date": now,
                        "category": "food"} for i, amount in enumerate([12.5, 3, 48, 7.25, 19, 5])]
state["hydrationTimer"]["dueDate"] = "2020-01-01T00:00:00Z"
state["tasks"] = [{"id": str(uuid.uuid4()), "title": title, "status": "todo", "detail": ""}
                  for title in ["Write the report", "Call the bank", "Water the plants", "Book the train"]]
state["seenReleaseNotesVersion"] = seen
with open(path, "w") as f:
    json.dump(state, f)
PY
}
start_program() {
    : >"$debug_log"
    "$program" >>"$work/program.log" 2>&1 &
    app=$!
    wait_for log_has "dock placed frame="
}

# A desktop that shows through whatever is see-through: a gradient under lines of text.
desktop_picture() {
    local width="${size%x*}" lines=() y
    for ((y = 20; y < ${size#*x}; y += 26)); do
        lines+=(-annotate "+12+$y" "The quick brown fox jumps over the lazy dog 0123456789 — desktop text behind the panels")
    done
    convert -size "$size" gradient:'#4f7cae'-'#d8b27a' -fill '#1a1a1a' -pointsize 18 "${lines[@]}" \
        "$work/desktop.png"
    : "$width"
}

env -u DISPLAY "$program" --help >"$out/help.txt" 2>&1 && status=0 || status=$?
echo "exit status: $status" >>"$out/help.txt"
if [[ -n "$gallery" && -x "$gallery" ]]; then
    QT_QPA_PLATFORM=offscreen "$gallery" --out "$work/gallery" --only clipboard-preview-card >/dev/null 2>&1 || true
    found="$(find "$work/gallery" -name '*.png' 2>/dev/null | head -n 1)"
    [[ -n "$found" ]] && cp "$found" "$out/clipboard-preview.png"
fi

for size in "${sizes[@]}"; do
    exec {display_fd}>"$work/display"
    Xvfb -displayfd "$display_fd" -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    pids+=("$xvfb")
    exec {display_fd}>&-
    wait_for test -s "$work/display"
    DISPLAY=":$(head -n 1 "$work/display")"
    export DISPLAY
    : >"$work/display"
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm=$!
    pids+=("$wm")
    window_manager_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
    wait_for window_manager_up
    desktop_picture
    display -backdrop -geometry +0+0 "$work/desktop.png" >/dev/null 2>&1 &
    desktop=$!
    pids+=("$desktop")
    sleep 1

    for variant in "${variants[@]}"; do
        compositor=""
        if [[ "$variant" == composited ]]; then
            picom --config /dev/null --backend xrender >"$work/picom.log" 2>&1 &
            compositor=$!
            sleep 1
        fi
        start_power
        prepare_home
        start_program
        wait_for log_has "hydration callout shown" || true
        sleep 2
        shoot dock

        # The habits flyout, opened once to learn where it stands, then coming in again.
        open_flyout habits
        xdotool key Escape
        sleep 1
        shoot_entrance entrance habits
        xdotool key Escape
        sleep 1

        # The focus flyout, opened once to learn where it stands, then again with the pointer
        # resting over the middle of its body.
        open_flyout focus
        read -r fx fy fw fh <<<"$(logged_rect "flyout show frame=")"
        xdotool key Escape
        sleep 1
        xdotool mousemove $((fx + fw / 2)) $((fy + fh / 2))
        sleep 0.5
        shoot_entrance focus-entrance focus
        shoot focus
        xdotool key Escape
        sleep 1

        open_flyout hydration
        sleep 0.5
        shoot hydration
        xdotool key Escape
        sleep 1

        hook PellorinOpenFlyout expenses
        wait_for log_has "expenses day before placed at=" || true
        wait_for flyout_settled || true
        sleep 0.5
        shoot expenses
        # The date button stands just right of the day-before chevron.
        read -r fx fy _ _ <<<"$(logged_rect "flyout show frame=")"
        read -r bx by bw bh <<<"$(logged_rect "expenses day before placed at=")"
        xdotool mousemove $((fx + bx + bw + 18)) $((fy + by + bh / 2)) click 1
        sleep 1.5
        shoot month-picker
        xdotool key Escape
        sleep 0.5
        xdotool key Escape
        sleep 1

        if [[ -n "$battery" ]]; then
            dbus-send --system --print-reply --dest=org.freedesktop.UPower /org/freedesktop/UPower \
                org.freedesktop.DBus.Mock.RemoveDevice objpath:"$battery" >/dev/null
            wait_for log_has "No battery" || true
            sleep 2
            shoot battery-gone
            read -r dx dy dw dh <<<"$(logged_rect "dock placed frame=")"
            ((dx < 0)) && { dw=$((dw + dx)); dx=0; }
            convert "$out/$size-$variant-battery-gone.png" -crop "${dw}x${dh}+${dx}+${dy}" +repage \
                -filter point -resize 400% "$out/$size-$variant-battery-gone-dock.png"
        fi

        "$program" --open-settings >>"$work/program.log" 2>&1 || true
        wait_for log_has "settings view size=" || true
        sleep 2
        shoot settings
        # The Dock page (its Theme and Typeface menus), then further down under the wheel.
        settings_window="$(xdotool search --onlyvisible --name '^Pellorin Settings$' | head -n 1)"
        if [[ -n "$settings_window" ]]; then
            eval "$(xdotool getwindowgeometry --shell "$settings_window")"
            xdotool mousemove $((X + 60)) $((Y + 89)) click 1
            wait_for log_has "settings page dock" || true
            sleep 1
            shoot settings-dock
            xdotool mousemove $((X + 500)) $((Y + 300)) click 5 click 5 click 5 click 5 click 5
            sleep 1
            shoot settings-dock-scrolled
        fi
        nudge
        hook PellorinUpdateAvailable 9.9.9
        wait_for log_has "update available panel" || true
        sleep 2
        shoot update
        quit_program

        # What's New, as it comes up after an update.
        patch_state 1.0.0
        start_program
        nudge
        if wait_for log_has "what's new panel"; then
            sleep 2
            shoot whats-new
            read -r width height <<<"${size/x/ }"
            xdotool mousemove $((width / 2)) $((height / 2)) click 5 click 5 click 5
            sleep 1.5
            shoot whats-new-scrolled
        fi
        quit_program
        cp "$debug_log" "$out/$size-$variant-debug.log"
        [[ -n "$compositor" ]] && stop "$compositor"
        for pid in "${pids[@]}"; do
            [[ "$pid" == "$xvfb" || "$pid" == "$wm" || "$pid" == "$desktop" ]] || stop "$pid"
        done
        pids=("$xvfb" "$wm" "$desktop")
    done
    stop "$desktop" "$wm" "$xvfb"
    pids=()
done

grep -E "QPainter::|Painter not active|QWidgetEffectSourcePrivate" "$work/program.log" >"$out/painting-warnings.txt" || true
if [[ -s "$out/painting-warnings.txt" ]]; then
    echo "small-screens: the program could not paint (painting-warnings.txt)" >&2
fi
echo "small-screens: wrote $(find "$out" -name '*.png' | wc -l) pictures to ${out#"$root"/}"
