#!/usr/bin/env bash
# Builds the Debian package of the player:
#
#     scripts/package.sh            -> build/mirvane_<version>_<arch>.deb
#
# An optimised build with Debian's hardening flags (dpkg-buildflags) in
# build/package/, installed by the CMake install rules (cmake/install.cmake)
# into a staging tree under /usr, and packed with Debian's own tools:
# dpkg-shlibdeps computes Depends from the binaries, dpkg-gencontrol writes
# the control file from packaging/debian/, dpkg-deb builds the archive owned
# by root. Prints the package's path last. See docs/packaging.md.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# One version for the program and the package.
version=$(sed -n 's/^project(mirvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
changelog_version=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)
if [ "$version" != "$changelog_version" ]; then
  echo "package.sh: CMakeLists.txt says $version, packaging/debian/changelog $changelog_version" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
export SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/debian/changelog -S Timestamp)

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags=$(dpkg-buildflags --get CXXFLAGS)
ldflags="$(dpkg-buildflags --get LDFLAGS) -Wl,--as-needed"

build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DMIRVANE_BUILD_TESTS=OFF -DMIRVANE_BUILD_BENCH=OFF -DMIRVANE_BUILD_FUZZ=OFF \
  -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" > /dev/null
if [ ! -f node_modules/@ruffle-rs/ruffle/ruffle.js ]; then
  echo "package.sh: the Flash emulator is missing from node_modules (scripts/install-flash.sh)" >&2
  exit 1
fi
cmake --build "$build" --target mirvane mirvane-report mirvane-scenario mirvane-swf \
  mirvane_flash_files mirvane_icons

# The staging tree, laid out as debhelper lays it: debian/<package>/.
work=build/deb
rm -rf "$work"
mkdir -p "$work/debian"
cp packaging/debian/control packaging/debian/changelog "$work/debian/"
root="$work/debian/mirvane"
DESTDIR="$root" cmake --install "$build" > /dev/null
# Stripped as dh_strip strips (the build keeps its symbols in build/package/).
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$root"/usr/bin/*
docs="$root/usr/share/doc/mirvane"
install -d "$docs"
install -m 644 packaging/debian/copyright "$docs/copyright"
gzip -9n -c packaging/debian/changelog > "$docs/changelog.gz"
gzip -9n "$root"/usr/share/man/man1/*.1
find "$root" -type d -exec chmod 755 {} +
find "$root" -type f -exec chmod 644 {} +
chmod 755 "$root"/usr/bin/*

(
  cd "$work"
  mkdir -p debian/mirvane/DEBIAN
  dpkg-shlibdeps -Tdebian/mirvane.substvars debian/mirvane/usr/bin/*
  dpkg-gencontrol -pmirvane -Tdebian/mirvane.substvars -Pdebian/mirvane
  cd debian/mirvane
  find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum > DEBIAN/md5sums
  chmod 644 DEBIAN/control DEBIAN/md5sums
)
deb="build/mirvane_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" > /dev/null
echo "$(pwd)/$deb"
