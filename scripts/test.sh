#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit tests and the desktop
# program's end-to-end tests, which run in a virtual display; the Windows
# build under wine; the unit tests under the sanitizers; the Debian package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset debug
cmake --build --preset debug
scripts/with-display.sh 1280x800 ctest --preset debug
echo "screenshots of the desktop tests: $(pwd)/build/debug/artifacts/"

# --- Windows: the core, its programs and the unit tests cross-built with
# mingw-w64 (preset "mingw", no desktop program), the tests run under wine,
# and the scenario runner under wine compared with the Linux one above.
if command -v x86_64-w64-mingw32-g++-posix > /dev/null && [ -x /usr/lib/wine/wine64 ]; then
  cmake --preset mingw
  cmake --build --preset mingw
  ctest --preset mingw
else
  echo "no mingw-w64 or wine: the Windows build is not tested (scripts/install-deps.sh installs them)"
fi

# --- Sanitizers: the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer (preset "asan"); the first error fails the run.
cmake --preset asan
cmake --build --preset asan
ctest --preset asan

# --- The Debian package: built, checked, installed with apt, the installed
# player on the sample course outside the repository (a read-only copy too),
# removed again (scripts/test-package.sh).
scripts/test-package.sh
