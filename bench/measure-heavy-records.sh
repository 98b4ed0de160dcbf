#!/usr/bin/env bash
# The longest main-thread stall of the built program over heavy records: a fresh home written
# by make_heavy_records (a pinned 10 MB sticky, 100,000 notes, a 50 MB calendar of 100,000
# events, 20,000 events today and a 1 MB event title), the program started with the stall watch
# (PELLORIN_STALL_WATCH), the stickies, notes and calendar flyouts each opened and closed
# twice (the first stickies opening held until the sticky's editor shows the whole text), ten
# keys typed into the newest note (xdotool), then `--quit`. Prints the watch's figures from the debug log: the launch before the event loop
# (the state's loading and the dock's making, each step's wall and CPU time); the longest stall
# by wall time and the one in which the main thread ran the longest, each with its wall and the
# main thread's CPU time; the stall with the most CPU time during each opening and each closing
# of a flyout (from its toggle to the next); the stalls while the keys were typed; then each stall over 50 ms of either with the log
# line before it, and the whole run's time. A stall whose CPU time is far below its wall time
# is the machine's load, not the program. Runs in an X server and a session bus of its own.
#
#   bench/measure-heavy-records.sh BUILD     BUILD is a Release build folder holding
#                                            src/pellorin and bench/make_heavy_records
#   PELLORIN_STALL_KEEP=1 ...                keeps the home (printed) for a look at its log
set -euo pipefail

if [[ -z "${PELLORIN_BENCH_INSIDE:-}" ]]; then
    build="$(cd "${1:?usage: measure-heavy-records.sh BUILD}" && pwd)"
    export PELLORIN_BUILD="$build"
    export PELLORIN_BENCH_INSIDE=1
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" dbus-run-session -- bash "${BASH_SOURCE[0]}"
fi

program="$PELLORIN_BUILD/src/pellorin"
home="$(mktemp -d)"
[[ -n "${PELLORIN_STALL_KEEP:-}" ]] || trap 'rm -rf "$home"' EXIT
"$PELLORIN_BUILD/bench/make_heavy_records" "$home"

export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state" \
    XDG_CACHE_HOME="$home/cache" QT_QPA_PLATFORM=xcb PELLORIN_DEBUG_LOG=1 PELLORIN_STALL_WATCH=15
log="$home/state/Pellorin/debug.log"

# Waits (up to a minute) until the debug log has `count` lines matching `pattern`.
wait_for() {
    local pattern="$1" count="${2:-1}"
    for _ in $(seq 600); do
        [[ -f "$log" ]] && (( $(grep -c -- "$pattern" "$log" || true) >= count )) && return 0
        sleep 0.1
    done
    echo "measure-heavy-records: no '$pattern' in the log" >&2
    return 1
}

began=$(date +%s.%N)
"$program" >"$home/output.txt" 2>&1 &
pid=$!
wait_for "calendar card: .*more today"
shown=0
for flyout in stickies notes calendar stickies notes calendar; do
    "$program" --open-flyout="$flyout" >/dev/null 2>&1
    shown=$((shown + 1))
    wait_for "flyout show frame=" "$shown"
    [[ "$flyout" != stickies || "$shown" != 1 ]] || wait_for "sticky editor shows the whole text"
    sleep 1
    "$program" --open-flyout="$flyout" >/dev/null 2>&1
    sleep 1
done
# Ten keys typed into the newest note (the row at the foot of the list, placed from the logged
# frame), a tenth of a second apart: each an edit of one note among 100,000.
"$program" --open-flyout=notes >/dev/null 2>&1
shown=$((shown + 1))
wait_for "flyout show frame=" "$shown"
sleep 1
frame="$(grep -o "flyout show frame=([^)]*)" "$log" | tail -1 | tr -dc '0-9.,\n')"
IFS=, read -r fx fy fw fh <<<"$frame"
xdotool mousemove "$(printf '%.0f' "$(echo "$fx + 230" | bc)")" "$(printf '%.0f' "$(echo "$fy + $fh - 203" | bc)")" click 1
sleep 0.5
typing_began="$(date +%H:%M:%S.%3N)"
xdotool type --delay 100 "abcdefghij"
sleep 0.5
typing_ended="$(date +%H:%M:%S.%3N)"
"$program" --open-flyout=notes >/dev/null 2>&1
sleep 1
"$program" --quit >/dev/null 2>&1
wait "$pid"
ended=$(date +%s.%N)
summary="$(grep -o "longest main-thread stall: .*" "$log" || true)"
if [[ "$summary" =~ stall:\ ([0-9]+)\ ms\ \(([0-9]+)\ ms\ CPU\)\;\ most\ CPU\ in\ one:\ ([0-9]+)\ ms\ \(([0-9]+)\ ms ]]; then
    echo "longest stall by wall time: ${BASH_REMATCH[1]} ms wall, ${BASH_REMATCH[2]} ms CPU"
    echo "longest stall by CPU time:  ${BASH_REMATCH[4]} ms wall, ${BASH_REMATCH[3]} ms CPU"
else
    echo "no stall figure"
fi
echo "the launch before the event loop:"
grep -E "launch step: |stall: .*\(the launch\)" "$log" | sed 's/^[0-9:.]* /  /' || echo "  not logged"
echo "the stall with the most CPU time in each opening and closing of a flyout (stalls over 15 ms):"
awk '$2 == "toggleFlyout" { phase = $3 (($NF == "active=false") ? " opening " (++opened[$3]) : " closing")
                             if (!(phase in most)) { order[++n] = phase; most[phase] = "none over 15 ms" }; next }
     $2 == "main-thread" && $3 == "stall:" && phase != "" && substr($6, 2) + 0 >= best[phase] + 0 {
         best[phase] = substr($6, 2); most[phase] = substr($6, 2) " ms CPU, " $4 " ms wall" }
     END { for (i = 1; i <= n; ++i) printf "  %-20s %s\n", order[i], most[order[i]] }' "$log"
typed="no"
# The keys go in where the click put the caret, inside the newest note's text.
grep -o '"Note 0 [^"]*' "$XDG_DATA_HOME/Pellorin/state.json" 2>/dev/null | grep -q abcdefghij && typed="yes"
echo "typing ten keys into the newest note (the keys reached the note: $typed); stalls over 15 ms:"
awk -v began="$typing_began" -v ended="$typing_ended" '
     $2 == "main-thread" && $3 == "stall:" && $1 >= began && $1 <= ended {
         ++n; cpu = substr($6, 2) + 0; if (cpu >= most) { most = cpu; wall = $4 } }
     END { if (n == 0) print "  none"; else printf "  %d, the most CPU in one: %d ms CPU, %d ms wall\n", n, most, wall }' "$log"
echo "stalls over 50 ms (wall or CPU), each after the last other log line before it:"
awk '$2 == "main-thread" && $3 == "stall:" { if ($4 + 0 > 50 || substr($6, 2) + 0 > 50) { if (context != shown) print context; shown = context; print }; next }
     { context = $0 }' "$log" | grep . || echo "none"
printf 'whole run: %.1f s; load: %s\n' "$(echo "$ended - $began" | bc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
[[ -z "${PELLORIN_STALL_KEEP:-}" ]] || echo "home kept: $home"
