#!/usr/bin/env bash
# Measures Flash movies in the desktop player (release build, virtual display):
#   - navigation to a movie page until its movie has loaded and shows its
#     first frame, and until the first command of that frame reaches the player,
#     for a movie in the page's markup and for one the page writes with
#     document.write after checking for the Flash player, as pages of that
#     time did;
#   - navigation through 20 pages without a movie, with the emulator
#     installed and without it (the time the emulator adds to such pages);
#   - proportional memory (PSS) of the process tree with a movie page shown
#     and with a plain page shown;
#   - what the page scripts add to a page's load (mirvane-page-bench): the
#     same page loaded with nothing, the bridge, the bridge and the
#     compatibility layer, and everything the player puts in with the
#     emulator installed: a page of that time without a movie
#     (bench/flash/pages/quirks.htm) and a screen of the sample course.
# Usage: scripts/bench-flash.sh [RUNS]   (default 5 runs of each)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
cmake --preset release -DMIRVANE_BUILD_TESTS=OFF > /dev/null
cmake --build --preset release --target mirvane mirvane-swf mirvane-page-bench > /dev/null
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
. scripts/lib.sh

# A course installation whose launch page's content frame opens course.htm.
make_course() {  # folder, emulator yes|no
  local c="$1" no_flash=yes
  [ "$2" = yes ] && no_flash=
  MIRVANE_NO_FLASH=$no_flash lay_out_course "$c" build/release
  printf 'coursecode=BENCH\r\nlanguage=en\r\nshowlogin=false\r\ntotallpaths=0\r\n' > "$c/mirvane.ini"
  cat > "$c/qxlaunch.htm" <<'HTML'
<html><frameset rows="*,40"><frame name="main" src="course.htm"><frame src="trackingdata.htm"></frameset></html>
HTML
  echo '<html><body></body></html>' > "$c/trackingdata.htm"
  build/release/mirvane-swf bench/flash/bench.swf.txt "$c/bench.swf"
}

movie_page() {
  cat > "$1/course.htm" <<'HTML'
<html><body style="margin:0">
<embed src="bench.swf" width="400" height="300" type="application/x-shockwave-flash">
<script>
function firstcommand() {}
function firstframe() {}
/* Loaded and drawn: the emulator's element holds its movie and a frame has been painted since. */
var t = setInterval(function () {
  var e = document.querySelector('ruffle-embed');
  if (e && e.readyState === 2) {
    clearInterval(t);
    requestAnimationFrame(function () { requestAnimationFrame(function () { location.href = 'javascript:firstframe()'; }); });
  }
}, 5);
</script></body></html>
HTML
}

# The same page with its movie written while it is parsed, once the page has
# found the Flash player, as pages of that time wrote it.
written_page() {
  movie_page "$1"
  sed -i 's|^<embed src="bench.swf".*$|<script>if (navigator.plugins["Shockwave Flash"]) document.write(\x27<embed src="bench.swf" width="400" height="300" type="application/x-shockwave-flash">\x27);</script>|' "$1/course.htm"
  grep -q 'document.write' "$1/course.htm"
}

plain_pages() {
  cp /dev/null "$1/course.htm"
  for i in $(seq 0 20); do
    next=$((i + 1))
    f="$1/p$i.htm"; [ "$i" = 0 ] && f="$1/course.htm"
    if [ "$i" = 20 ]; then
      echo "<html><body><p>Page $i</p><script>onload=function(){location.href='javascript:lastpage()'};function lastpage(){}</script></body></html>" > "$f"
    else
      echo "<html><body><p>Page $i</p><script>onload=function(){location.href='p$next.htm'}</script></body></html>" > "$f"
    fi
  done
}

# Runs the player on a course; prints each trace line with its time in ms.
trace_run() {  # folder, seconds
  local c="$1"
  HOME="$root/home" MIRVANE_TRACE_BROWSER=1 QTWEBENGINE_CHROMIUM_FLAGS="${MIRVANE_BENCH_FLAGS:-}" timeout "$2" "$c/mirvane" 2>&1 | while IFS= read -r line; do
    echo "$(( $(date +%s%N) / 1000000 )) $line"
  done || true
}

ms_between() {  # log, first pattern, second pattern
  awk -v a="$2" -v b="$3" '$0 ~ a && !s {s=$1} $0 ~ b && s && !e {e=$1} END {if (s && e) print e - s; else print "-"}' "$1"
}

mkdir -p "$root/home"
make_course "$root/movie" yes; movie_page "$root/movie"
make_course "$root/written" yes; written_page "$root/written"
make_course "$root/plain" yes; plain_pages "$root/plain"
make_course "$root/bare" no; plain_pages "$root/bare"


frame=(); command=(); written=(); plain=(); bare=()
for i in $(seq 1 "$runs"); do
  scripts/with-display.sh 1280x800 bash -c "$(declare -f trace_run); root='$root'; trace_run '$root/movie' 12" > "$root/movie.log"
  frame+=("$(ms_between "$root/movie.log" "navigate mirvane://content/course.htm" "script javascript:firstframe")")
  command+=("$(ms_between "$root/movie.log" "navigate mirvane://content/course.htm" "script javascript:firstcommand")")
  scripts/with-display.sh 1280x800 bash -c "$(declare -f trace_run); root='$root'; trace_run '$root/written' 12" > "$root/written.log"
  written+=("$(ms_between "$root/written.log" "navigate mirvane://content/course.htm" "script javascript:firstframe")")
  scripts/with-display.sh 1280x800 bash -c "$(declare -f trace_run); root='$root'; trace_run '$root/plain' 12" > "$root/plain.log"
  plain+=("$(ms_between "$root/plain.log" "navigate mirvane://content/p1.htm" "script javascript:lastpage")")
  scripts/with-display.sh 1280x800 bash -c "$(declare -f trace_run); root='$root'; trace_run '$root/bare' 12" > "$root/bare.log"
  bare+=("$(ms_between "$root/bare.log" "navigate mirvane://content/p1.htm" "script javascript:lastpage")")
done

# Memory: the tree 6 s after the start, with the movie page and with a plain page.
memory() {  # folder
  scripts/with-display.sh 1280x800 bash -c "
    . scripts/lib.sh
    HOME='$root/home' QTWEBENGINE_CHROMIUM_FLAGS='${MIRVANE_BENCH_FLAGS:-}' '$1/mirvane' > /dev/null 2>&1 & pid=\$!
    sleep 8; pss_tree \$pid; kill \$pid; wait \$pid 2>/dev/null || true"
}
echo '<html><body><p>A page without a movie.</p></body></html>' > "$root/bare/course.htm"
mem_movie=(); mem_plain=()
for i in $(seq 1 3); do
  mem_movie+=("$(memory "$root/movie")")
  mem_plain+=("$(memory "$root/bare")")
done

# What the page scripts add to a page's load, 100 loads of each variant in turn.
pages=()
for page in "bench/flash/pages quirks.htm" "examples/course l1/o1/p1.htm"; do
  # shellcheck disable=SC2086
  pages+=("$(scripts/with-display.sh 1280x800 build/release/mirvane-page-bench $page 100 2>/dev/null | sed "s|^|${page#* }: |")")
done

echo "runs: $runs (load average at the end: $(cut -d' ' -f1-3 /proc/loadavg))"
echo "navigation to the movie's first frame, ms: ${frame[*]} (median $(printf '%s\n' "${frame[@]}" | median))"
echo "navigation to the movie's first command, ms: ${command[*]} (median $(printf '%s\n' "${command[@]}" | median))"
echo "navigation to the first frame of a movie written by the page's script, ms: ${written[*]} (median $(printf '%s\n' "${written[@]}" | median))"
echo "20 pages without a movie, emulator installed, ms: ${plain[*]} (median $(printf '%s\n' "${plain[@]}" | median))"
echo "20 pages without a movie, no emulator, ms: ${bare[*]} (median $(printf '%s\n' "${bare[@]}" | median))"
echo "process tree PSS with the movie page, KiB: ${mem_movie[*]} (median $(printf '%s\n' "${mem_movie[@]}" | median))"
echo "process tree PSS with a plain page, KiB: ${mem_plain[*]} (median $(printf '%s\n' "${mem_plain[@]}" | median))"
echo "page loads, median and 90th percentile, ms (load: navigation to the end of the load event; dom: to DOMContentLoaded; cpu: processor time of the renderer's main thread):"
printf '%s\n' "${pages[@]}"
