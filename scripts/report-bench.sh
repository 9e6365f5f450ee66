#!/usr/bin/env bash
# The report's scale benchmark: data folders of 2,500, 5,000 and 10,000
# learners (or the counts given) of a 20 x 20 course, every status and a
# score for every object in each record, reported by the optimised
# mirvane-report into CSV, HTML and JSON at once, and as a summary alone.
# Prints the wall time and the peak resident size of each run; the target
# is under 2 s for 10,000 learners on this 2-core machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh time
cmake --preset bench >/dev/null
cmake --build --preset bench --target mirvane-report mirvane_report_data >/dev/null
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(2500 5000 10000)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf '%-9s %-22s %9s %12s\n' learners outputs seconds "peak RSS"
for n in "${counts[@]}"; do
  data="$work/$n/BENCH.coursedata"
  build/bench/bench/mirvane_report_data "$data" "$n"
  # Once to bring the files into the page cache, as a report run twice finds them.
  build/bench/mirvane-report "$data" --text >/dev/null
  for outputs in "summary" "csv html json"; do
    args=(--text)
    [ "$outputs" = "summary" ] || args=(--csv "$work/r.csv" --html "$work/r.html" --json "$work/r.json")
    /usr/bin/time -f '%e %M' -o "$work/time" build/bench/mirvane-report "$data" "${args[@]}" >/dev/null
    read -r seconds kib <"$work/time"
    printf '%-9s %-22s %9s %9s KiB\n' "$n" "$outputs" "$seconds" "$kib"
  done
  du -sh "$data/tracking" | awk '{print "          (records: " $1 ")"}'
  rm -rf "$work/$n"
done
