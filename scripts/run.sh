#!/usr/bin/env bash
# Sets up, builds and runs the player on the bundled sample course.
#
# The program reads its settings beside its own file, as an installed course
# does, so a course installation (program, settings, content) is laid out under
# build/course-installation/, with the report viewer. Learner records go to
# ~/e-Learning/ (scripts/report.sh makes their report).
# Without a display the player runs in a virtual one: screenshots of what it
# shows are saved to build/screenshots/ and their paths printed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh xdotool imagemagick
cmake --preset release -DMIRVANE_BUILD_TESTS=OFF
cmake --build --preset release --target mirvane mirvane-report mirvane_movies
. scripts/lib.sh
course="$(pwd)/build/course-installation"
rm -rf "$course"
# The content with its movies, the program, the Flash emulator and the report
# viewer, which start-up copies beside the data folders.
lay_out_course "$course" build/release examples/course

if [ -n "${DISPLAY:-}" ]; then
  exec "$course/mirvane"
fi

shots="$(pwd)/build/screenshots"
mkdir -p "$shots"
# The walk creates a new learner: "ana", or "ana2", "ana3", ... when earlier
# runs left that record.
records="$HOME/e-Learning/SAMPLE.coursedata/tracking"
learner=ana
n=1
while [ -e "$records/$learner.tracking" ]; do n=$((n + 1)); learner="ana$n"; done
echo "no display: running the player in a virtual one (learner $learner)"
scripts/with-display.sh 1280x800 scripts/show-headless.sh "$course/mirvane" "$shots" "$learner"
