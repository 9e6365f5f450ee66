#!/usr/bin/env bash
# Measures Flash movies in the desktop player (release build, virtual display):
#   - one movie page: navigation to the movie's first frame, and to the first
#     command of that frame reaching the player; and the first frame of the
#     same movie written by the page with document.write once it has found
#     the Flash player, as pages of that time did;
#   - a series of ten movie screens in a row in the launch page's content
#     frame, each left after a second as a learner clicking on would: every
#     screen's first frame and first command, the first screen of the session
#     apart from the following ones; beside it the same series of ten pages
#     without a movie (loaded and painted) in a course without movies;
#   - the first movie screen after a login (the login screen left for two
#     seconds, as a learner types), the usual way a session starts;
#   - 20 pages without a movie in a course without movies, with the emulator
#     installed and without it (what the emulator costs such pages);
#   - proportional memory (PSS) of the process tree: a movie page against a
#     plain page, and after the first and after the tenth screen of a series
#     (five seconds on each screen), there also its private memory, which
#     other programs sharing its pages do not move;
#   - what the page scripts add to a page's load (mirvane-page-bench): the
#     same page loaded with nothing, the bridge, the bridge and the
#     compatibility layer, and everything the player puts in with the
#     emulator installed: a page of that time without a movie
#     (bench/flash/pages/quirks.htm) and a screen of the sample course.
# Usage: scripts/bench-flash.sh [RUNS]   (default 5 runs of each; memory 3)
# MIRVANE_BENCH_BASELINE=DIR also measures the program in DIR (DIR/mirvane
# and DIR/ruffle, for example a release build of another version), run for
# run beside this build, so that both meet the same load of the machine.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
. scripts/lib.sh

if [ -z "${MIRVANE_BENCH_ROOT:-}" ]; then
  scripts/install-deps.sh xdotool > /dev/null
  cmake --preset release -DMIRVANE_BUILD_TESTS=OFF > /dev/null
  cmake --build --preset release --target mirvane mirvane-swf mirvane-page-bench > /dev/null
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT
  builds=(build/release)
  [ -n "${MIRVANE_BENCH_BASELINE:-}" ] && builds+=("$MIRVANE_BENCH_BASELINE")

  # A course installation whose launch page's content frame opens `first`.
  make_course() {  # folder, build, emulator yes|no, movies yes|no, first page
    local c="$1" no_flash=yes
    [ "$3" = yes ] && no_flash=
    MIRVANE_NO_FLASH=$no_flash lay_out_course "$c" "$2"
    printf 'coursecode=BENCH\r\nlanguage=en\r\nshowlogin=false\r\ntotallpaths=0\r\n' > "$c/mirvane.ini"
    cat > "$c/qxlaunch.htm" <<HTML
<html><frameset rows="*,40"><frame name="main" src="$5"><frame src="trackingdata.htm"></frameset></html>
HTML
    echo '<html><body></body></html>' > "$c/trackingdata.htm"
    if [ "$4" = yes ]; then build/release/mirvane-swf bench/flash/bench.swf.txt "$c/bench.swf"; fi
  }

  # A page that tells the player once it is shown: its movie loaded (the
  # emulator's element holds it) or the page loaded, and two animation frames
  # painted since; then, after `dwell` ms, it opens `next`.
  shown_page() {  # file, movie yes|no, next address, dwell ms
    local movie='' ready="document.readyState === 'complete'"
    if [ "$2" = yes ]; then
      movie='<embed src="bench.swf" width="400" height="300" type="application/x-shockwave-flash">'
      ready="(function () { var e = document.querySelector('ruffle-embed'); return e && e.readyState === 2; })()"
    fi
    cat > "$1" <<HTML
<html><body style="margin:0">
$movie<p>A screen.</p>
<script>
function firstcommand() {}
function firstframe() {}
function seriesdone() {}
var t = setInterval(function () {
  if ($ready) {
    clearInterval(t);
    requestAnimationFrame(function () { requestAnimationFrame(function () {
      location.href = 'javascript:firstframe()';
      setTimeout(function () { location.href = '$3'; }, $4);
    }); });
  }
}, 5);
</script></body></html>
HTML
  }

  # The same with the movie written while the page is parsed, once the page
  # has found the Flash player.
  written_page() {  # file
    shown_page "$1" yes 'javascript:seriesdone()' 0
    sed -i 's|^<embed src="bench.swf".*$|<script>if (navigator.plugins["Shockwave Flash"]) document.write(\x27<embed src="bench.swf" width="400" height="300" type="application/x-shockwave-flash">\x27);</script>|' "$1"
    grep -q 'document.write' "$1"
  }

  series_pages() {  # folder, movie yes|no, dwell ms
    for k in $(seq 1 10); do
      next="s$((k + 1)).htm"; [ "$k" = 10 ] && next='javascript:seriesdone()'
      shown_page "$1/s$k.htm" "$2" "$next" "$3"
    done
  }

  chain_pages() {  # folder: 20 pages without a movie, each opening the next once loaded
    for i in $(seq 0 20); do
      f="$1/p$i.htm"; [ "$i" = 0 ] && f="$1/course.htm"
      if [ "$i" = 20 ]; then
        echo "<html><body><p>Page $i</p><script>onload=function(){location.href='javascript:lastpage()'};function lastpage(){}</script></body></html>" > "$f"
      else
        echo "<html><body><p>Page $i</p><script>onload=function(){location.href='p$((i + 1)).htm'}</script></body></html>" > "$f"
      fi
    done
  }

  for b in "${!builds[@]}"; do
    d="$root/b$b"
    make_course "$d/movie" "${builds[$b]}" yes yes course.htm
    shown_page "$d/movie/course.htm" yes 'javascript:seriesdone()' 0
    make_course "$d/written" "${builds[$b]}" yes yes course.htm; written_page "$d/written/course.htm"
    make_course "$d/series" "${builds[$b]}" yes yes s1.htm; series_pages "$d/series" yes 1000
    make_course "$d/plainseries" "${builds[$b]}" yes no s1.htm; series_pages "$d/plainseries" no 1000
    make_course "$d/login" "${builds[$b]}" yes yes s1.htm; series_pages "$d/login" yes 1000
    sed -i 's/^showlogin=false/showlogin=true/' "$d/login/mirvane.ini"
    make_course "$d/memory" "${builds[$b]}" yes yes s1.htm; series_pages "$d/memory" yes 5000
    make_course "$d/chain" "${builds[$b]}" yes no course.htm; chain_pages "$d/chain"
    make_course "$d/bare" "${builds[$b]}" no no course.htm; chain_pages "$d/bare"
    make_course "$d/plain" "${builds[$b]}" yes no course.htm
    echo '<html><body><p>A page without a movie.</p></body></html>' > "$d/plain/course.htm"
  done
  MIRVANE_BENCH_ROOT="$root" MIRVANE_BENCH_BUILDS="${builds[*]}" exec scripts/with-display.sh 1280x800 "$0" "$runs"
fi

# --- in the virtual display -------------------------------------------------
root=$MIRVANE_BENCH_ROOT
trap 'rm -rf "$root"' EXIT  # the trap before exec does not come along
read -r -a builds <<< "$MIRVANE_BENCH_BUILDS"
flags="${MIRVANE_BENCH_FLAGS:-}"

# Runs the player on a course until a trace line holds `until` (or `seconds`
# pass), into $root/trace.log: each trace line with its time in ms. With
# `sample_at` (a pattern and a number k) the process tree's PSS is taken 4 s
# after the k-th line holding the pattern, into $root/pss.txt, one a line.
trace_run() {  # folder, seconds, until, [sample pattern], [sample counts...]
  local c="$1" seconds="$2" until="$3" pattern="${4:-}" seen=0 fifo pid line samplers=()
  shift 4 || shift $#
  local counts=" $* "
  fifo=$(mktemp -u); mkfifo "$fifo"
  : > "$root/pss.txt"
  HOME="$root/home" MIRVANE_TRACE_BROWSER=1 QTWEBENGINE_CHROMIUM_FLAGS="$flags" \
    timeout "$seconds" "$c/mirvane" > "$fifo" 2>&1 &
  pid=$!
  while IFS= read -r line; do
    echo "$(( $(date +%s%N) / 1000000 )) $line"
    if [ -n "$pattern" ] && [[ "$line" == *"$pattern"* ]]; then
      seen=$((seen + 1))
      if [[ "$counts" == *" $seen "* ]]; then
        (sleep 4; p=$(pgrep -P "$pid" | head -1); echo "$(pss_tree "$p") $(uss_tree "$p")" >> "$root/pss.txt") &
        samplers+=($!)
      fi
    fi
    if [[ "$line" == *"$until"* ]]; then (sleep 0.2; kill "$pid" 2> /dev/null) & fi
  done < "$fifo" > "$root/trace.log"
  wait "$pid" 2> /dev/null || true
  for p in "${samplers[@]}"; do wait "$p" || true; done
  rm -f "$fifo"
}

ms_between() {  # first pattern, second pattern: ms from the first line holding one to the next holding the other
  awk -v a="$1" -v b="$2" 'index($0, a) && !s {s=$1} index($0, b) && s && !e {e=$1} END {if (s && e) print e - s; else print "-"}' "$root/trace.log"
}

# Each screen of a series: "k frame command", ms from its navigation.
series_times() {
  awk '
    match($0, /navigate mirvane:\/\/content\/s[0-9]+\.htm/) {
      k = substr($0, RSTART + 28) + 0; nav[k] = $1; next
    }
    index($0, "script javascript:firstframe") && k && !(k in frame) {frame[k] = $1 - nav[k]}
    index($0, "script javascript:firstcommand") && k && !(k in command) {command[k] = $1 - nav[k]}
    END {for (i = 1; i <= 10; i++) print i, (i in frame ? frame[i] : "-"), (i in command ? command[i] : "-")}
  ' "$root/trace.log"
}

login() {  # the login screen left for 2 s, then a learner "bench" (made at the first run)
  local found=no
  for _ in $(seq 1 500); do xdotool search --name "^ $" > /dev/null 2>&1 && { found=yes; break; }; sleep 0.02; done
  [ "$found" = yes ] || { echo "the login screen did not show" >&2; return 1; }
  sleep 2
  xdotool type --delay 5 "bench"; xdotool key Tab; xdotool type --delay 5 "pw"; xdotool key Return
  if [ "$1" = yes ]; then sleep 1; xdotool key Return; fi  # "make a new learner?": yes
}

out="$root/results"; mkdir -p "$out"
add() { echo "$2" >> "$out/$1"; }  # file, value

mkdir -p "$root/home"
(login yes) & lp=$!  # the learner of the login runs
trace_run "$root/b0/login" 40 "script javascript:firstframe"
wait "$lp" || true

for i in $(seq 1 "$runs"); do
  for b in "${!builds[@]}"; do
    d="$root/b$b"
    add "b$b.load" "$(uptime | sed 's/.*load average: //; s/,.*//')"
    trace_run "$d/movie" 15 "script javascript:firstframe"
    add "b$b.frame" "$(ms_between "navigate mirvane://content/course.htm" "script javascript:firstframe")"
    add "b$b.command" "$(ms_between "navigate mirvane://content/course.htm" "script javascript:firstcommand")"
    trace_run "$d/written" 15 "script javascript:firstframe"
    add "b$b.written" "$(ms_between "navigate mirvane://content/course.htm" "script javascript:firstframe")"

    trace_run "$d/series" 40 "script javascript:seriesdone"
    series_times > "$root/series.txt"
    while read -r k f c; do
      [ "$k" = 1 ] && p=first || p=following
      add "b$b.series.$p.frame" "$f"
      [ "$f" != - ] && [ "$c" != - ] && add "b$b.series.late" "$((c - f))"
    done < "$root/series.txt"

    trace_run "$d/plainseries" 40 "script javascript:seriesdone"
    series_times > "$root/series.txt"
    while read -r k f c; do
      [ "$k" = 1 ] && p=first || p=following
      add "b$b.plainseries.$p.frame" "$f"
    done < "$root/series.txt"

    (login no) & lp=$!
    trace_run "$d/login" 40 "script javascript:firstframe"
    wait "$lp" || true
    add "b$b.login.frame" "$(ms_between "navigate mirvane://content/s1.htm" "script javascript:firstframe")"

    trace_run "$d/chain" 15 "script javascript:lastpage"
    add "b$b.chain" "$(ms_between "navigate mirvane://content/p1.htm" "script javascript:lastpage")"
    trace_run "$d/bare" 15 "script javascript:lastpage"
    add "b$b.bare" "$(ms_between "navigate mirvane://content/p1.htm" "script javascript:lastpage")"
  done
done

# Memory: the tree 8 s after the start with the movie page and with a plain
# page; and 4 s after the first and after the tenth screen of a series.
for i in 1 2 3; do
  for b in "${!builds[@]}"; do
    d="$root/b$b"
    for page in movie plain; do
      HOME="$root/home" QTWEBENGINE_CHROMIUM_FLAGS="$flags" "$d/$page/mirvane" > /dev/null 2>&1 & pid=$!
      sleep 8; add "b$b.pss.$page" "$(pss_tree "$pid")"; kill "$pid"; wait "$pid" 2> /dev/null || true
    done
    trace_run "$d/memory" 90 "script javascript:seriesdone" "script javascript:firstframe" 1 10
    pss=-; uss=-; read -r pss uss < <(sed -n 1p "$root/pss.txt") || true; add "b$b.pss.one" "$pss"; add "b$b.uss.one" "$uss"
    pss=-; uss=-; read -r pss uss < <(sed -n 2p "$root/pss.txt") || true; add "b$b.pss.ten" "$pss"; add "b$b.uss.ten" "$uss"
  done
done

figure() {  # file: the median and the values, or "-"
  [ -s "$out/$1" ] || { echo "-"; return; }
  echo "$(grep -v '^-$' "$out/$1" | median) ($(tr '\n' ' ' < "$out/$1" | sed 's/ $//'))"
}
mib() { [ -s "$out/$1" ] && echo "$(( $(grep -v '^-\?$' "$out/$1" | median) / 1024 )) MiB (KiB: $(tr '\n' ' ' < "$out/$1" | sed 's/ $//'))" || echo "-"; }

echo "runs: $runs"
for b in "${!builds[@]}"; do
  echo "== ${builds[$b]}"
  echo "load average (1 min) at each run: $(tr '\n' ' ' < "$out/b$b.load")"
  echo "one movie page: navigation to the first frame, ms: $(figure "b$b.frame")"
  echo "one movie page: navigation to the first command, ms: $(figure "b$b.command")"
  echo "one movie page written by the page's script: navigation to the first frame, ms: $(figure "b$b.written")"
  echo "series of ten movie screens, first screen: first frame, ms: $(figure "b$b.series.first.frame")"
  echo "series of ten movie screens, following screens: first frame, ms: $(figure "b$b.series.following.frame")"
  echo "series of ten movie screens: first command after the first frame, ms: $(figure "b$b.series.late") (max $(sort -n "$out/b$b.series.late" | tail -1))"
  echo "series of ten pages without a movie, first page: shown, ms: $(figure "b$b.plainseries.first.frame")"
  echo "series of ten pages without a movie, following pages: shown, ms: $(figure "b$b.plainseries.following.frame")"
  echo "first movie screen after a login: first frame, ms: $(figure "b$b.login.frame")"
  echo "20 pages without a movie, emulator installed, ms: $(figure "b$b.chain")"
  echo "20 pages without a movie, no emulator, ms: $(figure "b$b.bare")"
  echo "process tree PSS with the movie page: $(mib "b$b.pss.movie")"
  echo "process tree PSS with a plain page: $(mib "b$b.pss.plain")"
  echo "process tree PSS after the first screen of a series: $(mib "b$b.pss.one")"
  echo "process tree PSS after the tenth screen of a series: $(mib "b$b.pss.ten")"
  echo "process tree private memory after the first screen of a series: $(mib "b$b.uss.one")"
  echo "process tree private memory after the tenth screen of a series: $(mib "b$b.uss.ten")"
done
# What the page scripts add to a page's load, 100 loads of each variant in
# turn (this build's). Printed after the figures above, so that a failed
# page bench loses none of them.
echo "page loads (${builds[0]}), median and 90th percentile, ms (load: navigation to the end of the load event; dom: to DOMContentLoaded; cpu: processor time of the renderer's main thread):"
for page in "bench/flash/pages quirks.htm" "examples/course l1/o1/p1.htm"; do
  status=0
  # shellcheck disable=SC2086
  build/release/mirvane-page-bench $page 100 2> "$root/page-bench.err" > "$root/page-bench.out" || status=$?
  sed "s|^|${page#* }: |" "$root/page-bench.out"
  if [ "$status" != 0 ]; then
    echo "${page#* }: the page bench failed (status $status); its last messages:"
    grep -v '^\[' "$root/page-bench.err" | tail -5
  fi
done
