#!/usr/bin/env bash
# Screenshots of the panels on small screens, for review: starts a virtual X server (Xvfb) of
# 1366x768 and of 1440x900 with the openbox window manager and a session bus of its own, lays
# a coloured desktop under everything, runs Pellorin from a fresh home with the expenses,
# hydration, habits, status and system cards (six expenses today, a drink due) and takes,
# without and with a compositor (picom):
#
#   <size>-<variant>-entrance-<n>.png  frames of the focus flyout coming in
#   <size>-<variant>-expenses.png      the expenses flyout with its full day
#   <size>-<variant>-callout.png       the dock with the hydration callout
#   <size>-<variant>-update.png        the update-available panel over Settings
#   <size>-<variant>-settings.png      the Settings window's Dock page
#
# where <variant> is "plain" (no compositor) or "composited". Written to
# screenshots/small-screens/ (not committed).
#
#   tools/small-screen-screenshots [--program PATH] [--out DIR] [--plain-only]
#
# --program PATH   the pellorin to run (default: build/release/src/pellorin, built as
#                  scripts/run builds it)
# --out DIR        where the pictures go (default screenshots/small-screens)
# --plain-only     skip the variant with a compositor
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program=""
out="$root/screenshots/small-screens"
variants=(plain composited)

while (($#)); do
    case "$1" in
    --program) program="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --plain-only) variants=(plain); shift ;;
    -h | --help) sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "small-screen-screenshots: unknown argument $1" >&2; exit 2 ;;
    esac
done

for tool in Xvfb openbox import convert display xdotool xprop dbus-run-session dbus-send python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "small-screen-screenshots: $tool is not installed" >&2; exit 1; }
done
if [[ " ${variants[*]} " == *" composited "* ]] && ! command -v picom >/dev/null 2>&1; then
    echo "small-screen-screenshots: picom is not installed: only the plain variant" >&2
    variants=(plain)
fi

if [[ -z "$program" ]]; then
    build="$root/build/release"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DPELLORIN_TESTS=OFF -DPELLORIN_BENCH=OFF -DPELLORIN_FUZZ=OFF >/dev/null
    cmake --build "$build" --target pellorin >/dev/null
    program="$build/src/pellorin"
fi
[[ -x "$program" ]] || { echo "small-screen-screenshots: no program at $program" >&2; exit 1; }
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"

# Everything else runs on a bus of its own.
if [[ -z "${PELLORIN_SHOTS_INSIDE:-}" ]]; then
    export PELLORIN_SHOTS_INSIDE=1
    exec dbus-run-session -- bash "${BASH_SOURCE[0]}" --program "$program" --out "$out" \
        $([[ ${#variants[@]} == 1 ]] && echo --plain-only)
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
export QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0
unset PELLORIN_UNDER_TEST

# The state of a user with a full day of expenses and a drink due.
write_state() {
    python3 - "$1" <<'PY'
import json, sys, uuid, datetime
now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
state = {
    "appearance": {"theme": "dark", "cardOrder": ["expenses", "hydration", "habits", "status", "system"],
                   "hiddenCards": [], "showsSettingsHandle": True},
    "expenseLog": [{"id": str(uuid.uuid4()), "amount": amount, "note": "Entry %d" % i, "date": now,
                    "category": "food"} for i, amount in enumerate([12.5, 3, 48, 7.25, 19, 5])],
    "hydrationTimer": {"interval": 3600, "dueDate": "2020-01-01T00:00:00Z"},
    "seenReleaseNotesVersion": "9999",
}
with open(sys.argv[1], "w") as f:
    json.dump(state, f)
PY
}
hook() {
    dbus-send --session --type=signal / "app.pellorin.Pellorin.$1" ${2:+"string:$2"}
}
shoot() {
    import -window root "$out/$1.png"
}

for size in 1366x768 1440x900; do
    exec {display_fd}>"$work/display"
    Xvfb -displayfd "$display_fd" -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    pids+=("$xvfb")
    exec {display_fd}>&-
    for _ in $(seq 100); do
        [[ -s "$work/display" ]] && break
        sleep 0.1
    done
    [[ -s "$work/display" ]] || { echo "small-screen-screenshots: Xvfb did not start" >&2; exit 1; }
    DISPLAY=":$(head -n 1 "$work/display")"
    export DISPLAY
    : >"$work/display"
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm=$!
    pids+=("$wm")
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    sleep 1
    convert -size "$size" gradient:'#4f7cae'-'#d8b27a' "$work/desktop.png"
    display -geometry +0+0 "$work/desktop.png" &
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
        export HOME="$work/home-$size-$variant"
        export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"
        export XDG_STATE_HOME="$HOME/.local/state" XDG_CACHE_HOME="$HOME/.cache"
        mkdir -p "$XDG_DATA_HOME/Pellorin"
        write_state "$XDG_DATA_HOME/Pellorin/state.json"
        "$program" >>"$work/program.log" 2>&1 &
        app=$!
        sleep 6
        shoot "$size-$variant-callout"
        hook PellorinOpenFlyout habits
        for n in 1 2 3 4; do
            shoot "$size-$variant-entrance-$n"
        done
        sleep 1
        hook PellorinOpenFlyout expenses
        sleep 2
        shoot "$size-$variant-expenses"
        xdotool key Escape
        "$program" --open-settings >>"$work/program.log" 2>&1 || true
        sleep 2
        shoot "$size-$variant-settings"
        hook PellorinUpdateAvailable 9.9.9
        sleep 2
        shoot "$size-$variant-update"
        "$program" --quit >>"$work/program.log" 2>&1 || true
        for _ in $(seq 100); do
            kill -0 "$app" 2>/dev/null || break
            sleep 0.1
        done
        stop "$app"
        [[ -n "$compositor" ]] && stop "$compositor"
    done
    stop "$desktop" "$wm" "$xvfb"
    pids=()
done

if grep -E "QPainter::|Painter not active|QWidgetEffectSourcePrivate" "$work/program.log" >&2; then
    echo "small-screen-screenshots: the program could not paint (above)" >&2
fi
echo "small-screen-screenshots: wrote $(find "$out" -name '*.png' | wc -l) pictures to ${out#"$root"/}"
