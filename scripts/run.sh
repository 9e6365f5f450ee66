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
course="$(pwd)/build/course-installation"
rm -rf "$course"
mkdir -p "$course"
cp -r examples/course/. "$course/"
# The course's movies, built from their descriptions (*.swf.txt).
cp -r build/release/movies/examples/course/. "$course/"
find "$course" -name '*.swf.txt' -delete
cp build/release/mirvane "$course/mirvane"
# The Flash emulator beside the program, when the build has it.
if [ -d build/release/ruffle ]; then cp -r build/release/ruffle "$course/ruffle"; fi
# The report viewer under the name start-up copies beside the data folders
# (without ".exe", as the player names programs on this host).
cp build/release/mirvane-report "$course/brevant"
cp src/report/brevant.ini "$course/brevant.ini"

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
xvfb-run -a -s "-screen 0 1280x800x24" scripts/show-headless.sh "$course/mirvane" "$shots" "$learner"
