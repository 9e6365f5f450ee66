# Shared by the project's scripts; source it from the repository's root:
#   . scripts/lib.sh
# It defines functions only. A virtual display of its own is
# scripts/with-display.sh, a command.

# lay_out_course DEST BUILD CONTENT...
# A course installation in DEST as learners get it: the content folders in
# order (a later one's files over an earlier one's), the movies built from
# their descriptions (BUILD/movies/<content folder>/) beside them and the
# descriptions (*.swf.txt) left out, the program BUILD/mirvane, the Flash
# emulator BUILD/ruffle when the build has it (and MIRVANE_NO_FLASH is not
# set), and the report viewer under the name start-up copies ("brevant",
# without ".exe" on this host) with its brevant.ini, when it was built.
lay_out_course() {
  local dest=$1 build=$2 content
  shift 2
  mkdir -p "$dest"
  for content in "$@"; do
    cp -r "$content/." "$dest/"
    if [ -d "$build/movies/$content" ]; then cp -r "$build/movies/$content/." "$dest/"; fi
  done
  find "$dest" -name '*.swf.txt' -delete
  cp "$build/mirvane" "$dest/mirvane"
  if [ -d "$build/ruffle" ] && [ -z "${MIRVANE_NO_FLASH:-}" ]; then
    rm -rf "$dest/ruffle"
    cp -r "$build/ruffle" "$dest/ruffle"
  fi
  if [ -x "$build/mirvane-report" ]; then
    cp "$build/mirvane-report" "$dest/brevant"
    cp src/report/brevant.ini "$dest/brevant.ini"
  fi
}

# process_tree PID: PID and every process below it, one a line.
process_tree() {
  local child
  echo "$1"
  for child in $(pgrep -P "$1" || true); do process_tree "$child"; done
}

# tree_sum PID AWK: the sum over PID's process tree of what the awk program
# AWK prints from each process's /proc/PID/smaps_rollup (0 for a process
# gone meanwhile).
tree_sum() {
  local total=0 p v
  for p in $(process_tree "$1"); do
    v=$(awk "$2" "/proc/$p/smaps_rollup" 2>/dev/null || echo 0)
    total=$((total + ${v:-0}))
  done
  echo "$total"
}

# pss_tree PID: the proportional memory (the summed Pss) of PID's process
# tree, in KiB. PSS shares the pages that processes share between them, so
# the figure of a tree is what it costs the machine.
pss_tree() { tree_sum "$1" '/^Pss:/ {print $2}'; }

# uss_tree PID: the memory the process tree holds alone (the summed
# Private_Clean and Private_Dirty), in KiB: unlike PSS it does not move when
# other programs start or end that share pages with the tree.
uss_tree() { tree_sum "$1" '/^Private_(Clean|Dirty):/ {s += $2} END {print s + 0}'; }

# median: the median of the numbers on standard input, one a line; "-" for none.
median() { sort -n | awk '{a[NR]=$1} END {if (NR == 0) print "-"; else print a[int((NR + 1) / 2)]}'; }
