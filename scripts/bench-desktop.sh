#!/usr/bin/env bash
# Measures the desktop program (release build) in a virtual display, beside a
# bare Qt WebEngine page doing the same prompt round trip and page load:
#   - command round trips from a course page, one after another: a no-op
#     command, savenotes and setbookmark (each followed by a no-op marker),
#     and a no-op with 300 frames loaded: median, 99th percentile, maximum;
#   - the login click (Enter on the login screen) to the first progress
#     string, and the program's start to the first progress string;
#   - the process tree's proportional memory (PSS) once the course menu is
#     painted (a screenshot shows it) and the engine has settled, with no
#     other engine program running.
# Every figure is also given as a ratio to the bare engine's.
#   scripts/bench-desktop.sh [RUNS]   (RUNS start-up measurements, default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
scripts/install-deps.sh imagemagick > /dev/null
cmake --preset release > /dev/null
cmake --build --preset release --target mirvane mirvane-bare-engine > /dev/null
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
course="$root/course"
mkdir -p "$root/home"
# As installed for learners: with the Flash emulator (its page scripts go
# into every course frame) when the build has it.
. scripts/lib.sh
lay_out_course "$course" build/release bench/desktop/course
bare=build/release/mirvane-bare-engine
export MIRVANE_ROOT="$root" MIRVANE_RUNS="$runs" MIRVANE_BARE="$(pwd)/$bare"
exec scripts/with-display.sh 1280x800 bash ${MIRVANE_BENCH_TRACE:+-x} -c '
set -euo pipefail
. scripts/lib.sh
root=$MIRVANE_ROOT; course=$root/course; runs=$MIRVANE_RUNS; bare=$MIRVANE_BARE
now() { date +%s%N; }
ms() { echo $(( ($2 - $1) / 1000000 )); }
others() {  # engine processes that are not ours
  local mine=" $(process_tree "$1" | tr "\n" " ") "
  # by process name: a full command line match would find this script too
  for p in $(pgrep -x QtWebEngineProc || true); do [[ "$mine" == *" $p "* ]] || echo "$p"; done
}
wait_alone() {  # up to 60 s for the other engine programs on the machine to end
  for _ in $(seq 1 120); do [ -z "$(others "$1")" ] && return 0; sleep 0.5; done
  echo "note: $(others "$1" | wc -l) engine processes of other programs were running" >&2
}
painted() {  # the screen shows more than a blank page
  import -window root "$root/shot.png"
  local colours; colours=$(convert "$root/shot.png" -format "%k" info:)
  [ "$colours" -gt 8 ]
}
fresh() { rm -rf "$root/home"; mkdir -p "$root/home"; }  # no learner records (no resume question)
run_player() {  # output goes to $root/trace.log
  HOME="$root/home" MIRVANE_TRACE_BROWSER=1 "$course/mirvane" > "$root/trace.log" 2>&1 &
  echo $!
}
wait_for() { for _ in $(seq 1 ${2:-1500}); do grep -q "$1" "$root/trace.log" 2>/dev/null && return 0; sleep 0.02; done; return 1; }

echo "== bare Qt WebEngine page"
"$bare" --exit --frames > "$root/bare.log" 2>&1 || true
read -r bare_med bare_p99 bare_max < <(awk "/^prompt/ {print \$2, \$3, \$4}" "$root/bare.log") &&
read -r bare_f_med bare_f_p99 bare_f_max < <(awk "/^frames300/ {print \$2, \$3, \$4}" "$root/bare.log") ||
{ echo "the bare engine did not finish its round trips"; tail -5 "$root/bare.log"; exit 1; }
# The same launch page as the player shows, over the whole screen: its load
# time in every run, its memory in three (the median is given). Memory is
# taken 10 s after the load, for both: the engine keeps the tiles of the
# earlier drawing of a page for some seconds after it changed (the player
# writes the progress string into its frame), which would count by chance.
for i in $(seq 1 $((runs > 3 ? runs : 3))); do
  "$bare" --page "$course/qxlaunch.htm" > "$root/bare.log" 2>&1 & bpid=$!
  for _ in $(seq 1 1500); do grep -q "^load [0-9]" "$root/bare.log" && break; sleep 0.02; done
  awk "/^load [0-9]/ {print \$2; exit}" "$root/bare.log" >> "$root/bare_load.txt"
  if [ "$i" -le 3 ]; then
    sleep 10; wait_alone "$bpid"
    painted || echo "note: the bare page was not painted" >&2
    pss_tree "$bpid" >> "$root/bare_pss.txt"
  fi
  kill "$bpid"; wait "$bpid" 2>/dev/null || true
done
bare_load=$(median < "$root/bare_load.txt")
bare_pss=$(median < "$root/bare_pss.txt")
echo "prompt round trip median ${bare_med} ms, p99 ${bare_p99} ms, max ${bare_max} ms"
echo "with 300 frames: median ${bare_f_med} ms, p99 ${bare_f_p99} ms, max ${bare_f_max} ms"
echo "the course launch page: load median ${bare_load} ms (runs: $(tr "\n" " " < "$root/bare_load.txt")); PSS median $((bare_pss / 1024)) MiB (samples, KiB: $(tr "\n" " " < "$root/bare_pss.txt"))"

ratio() { awk "BEGIN {printf \"%.1f\", $1 / $2}"; }

echo "== player: command round trips (ms: median p99 max, ratio of the median to the bare prompt)"
sed -i "s/src=\"course.htm\"/src=\"bench.htm\"/" "$course/qxlaunch.htm"
pid=$(run_player)
wait_for "bench done" 9000 || { echo "the command benchmark did not finish"; tail -5 "$root/trace.log"; exit 1; }
kill "$pid"; wait "$pid" 2>/dev/null || true
sed -n "s/.*void(.bench \(.*\).)$/\1/p" "$root/trace.log" | grep -v "^done" | while read -r name med p99 max; do
  floor=$bare_med; [ "$name" = frames300 ] && floor=$bare_f_med  # the bare prompt with as many frames
  echo "$name: $med $p99 $max  (x$(ratio "$med" "$floor"))"
done
sed -i "s/src=\"bench.htm\"/src=\"course.htm\"/" "$course/qxlaunch.htm"

echo "== player: start to the first progress string, anonymous ($runs runs)"
for _ in $(seq 1 "$runs"); do
  fresh; s=$(now); pid=$(run_player); wait_for "^complete .*trackingdata.htm"; e=$(now)
  ms "$s" "$e"; kill "$pid"; wait "$pid" 2>/dev/null || true
done > "$root/start.txt"
start_med=$(median < "$root/start.txt")
echo "median $start_med ms (runs: $(tr "\n" " " < "$root/start.txt")); x$(ratio "$start_med" "$bare_load") the bare page load"

echo "== player: process tree PSS with the menu painted (3 samples)"
for _ in 1 2 3; do
  fresh; pid=$(run_player); wait_for "^complete .*trackingdata.htm"; sleep 10
  wait_alone "$pid"
  painted || echo "note: the menu was not painted" >&2
  pss_tree "$pid"
  kill "$pid"; wait "$pid" 2>/dev/null || true
done > "$root/player_pss.txt"
player_pss=$(median < "$root/player_pss.txt")
echo "median $((player_pss / 1024)) MiB (samples, KiB: $(tr "\n" " " < "$root/player_pss.txt")); x$(awk "BEGIN {printf \"%.2f\", $player_pss / $bare_pss}") the bare page"

echo "== player: login click to the first progress string ($runs runs)"
sed -i "s/^showlogin=false/showlogin=true/" "$course/mirvane.ini"
login() {  # types the learner in; $1: yes to answer the new-account question
  local found=no
  for _ in $(seq 1 300); do xdotool search --name "^ $" > /dev/null 2>&1 && { found=yes; break; }; sleep 0.02; done
  [ "$found" = yes ] || { echo "the login screen did not show" >&2; tail -5 "$root/trace.log" >&2; return 1; }
  sleep 1
  xdotool type --delay 5 "bench"; xdotool key Tab; xdotool type --delay 5 "pw"
  local s; s=$(now); xdotool key Return
  [ "$1" = yes ] && { sleep 1; s=$(now); xdotool key Return; }
  echo "$s"
}
failed() { echo "the course did not open after the login" >&2; tail -5 "$root/trace.log" >&2; exit 1; }
fresh; pid=$(run_player); login yes > /dev/null; wait_for "^complete .*trackingdata.htm" || failed
kill "$pid"; wait "$pid" 2>/dev/null || true
for _ in $(seq 1 "$runs"); do
  pid=$(run_player); s=$(login no); wait_for "^complete .*trackingdata.htm" || failed; e=$(now)
  ms "$s" "$e"; kill "$pid"; wait "$pid" 2>/dev/null || true
done > "$root/login.txt"
login_med=$(median < "$root/login.txt")
echo "median $login_med ms (runs: $(tr "\n" " " < "$root/login.txt")); x$(ratio "$login_med" "$bare_load") the bare page load"
'
