#!/usr/bin/env bash
# Makes the report of the learner data that the sample course wrote
# (~/e-Learning/SAMPLE.coursedata/, after scripts/run.sh): a summary on the
# terminal, and learners.csv, learners.html and learners.json in
# build/report/. Another course data folder, or a folder of them, may be
# given:  scripts/report.sh /srv/learners/
# The exit status is the report program's (README, "The learners' report").
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release -DMIRVANE_BUILD_TESTS=OFF >/dev/null
cmake --build --preset release --target mirvane-report >/dev/null
folder="${1:-$HOME/e-Learning/SAMPLE.coursedata}"
if [ ! -d "$folder" ]; then
  echo "no data folder $folder: run the sample course first (scripts/run.sh)" >&2
  exit 2
fi
out="$(pwd)/build/report"
mkdir -p "$out"
status=0
build/release/mirvane-report "$folder" --text --csv "$out/learners.csv" \
  --html "$out/learners.html" --json "$out/learners.json" || status=$?
echo "written: $out/learners.csv $out/learners.html $out/learners.json"
exit "$status"
