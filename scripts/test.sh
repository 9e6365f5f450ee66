#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit tests and the desktop
# program's end-to-end tests, which run in a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset debug
cmake --build --preset debug
scripts/with-display.sh 1280x800 ctest --preset debug
echo "screenshots of the desktop tests: $(pwd)/build/debug/artifacts/"

# --- Sanitizers: the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer (preset "asan"); the first error fails the run.
cmake --preset asan
cmake --build --preset asan
ctest --preset asan

# --- The Debian package: built, checked, installed with apt, the installed
# player on the sample course outside the repository (a read-only copy too),
# removed again (scripts/test-package.sh).
scripts/test-package.sh
