#!/usr/bin/env bash
# The Debian package's test (scripts/test.sh runs it last):
#
#   1. builds the package (scripts/package.sh) and checks it: its files, its
#      Depends (computed from the binaries, on Debian's own Qt 6 packages), its
#      machine-readable copyright, the desktop entry (desktop-file-validate),
#      the AppStream metainfo (appstreamcli validate) and lintian (no error);
#   2. installs it with apt-get, as a learner's machine would;
#   3. plays a copy of the sample course placed outside the repository with the
#      installed player, in a virtual display, from the login through the
#      walk-through to the certificate (scripts/show-headless.sh): once from a
#      writable folder, once from a read-only bind mount in a mount namespace
#      of its own (skipped, with a message, where mounting is not permitted);
#      the learners' data is reported with the installed mirvane-report;
#   4. removes the package with apt-get purge and checks that no file of it is
#      left behind.
#
# It installs and removes the package "mirvane" on this machine: it runs as
# root, as CI does (or through sudo). One run at a time on a machine.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$(pwd)
scripts/install-deps.sh

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
checks=0
fail() {
  echo "package test: FAILED: $*" >&2
  exit 1
}
pass() {
  checks=$((checks + 1))
  echo "package test: ok: $*"
}

# Two runs on one machine would install and remove the same package under
# each other.
exec 9> /tmp/mirvane-package-test.lock
flock 9

# --- 1. The package and its contents ----------------------------------------
deb=$(scripts/package.sh | tail -n 1)
[ -f "$deb" ] || fail "scripts/package.sh made no package"
work=$(mktemp -d /tmp/mirvane-package-test.XXXXXX)
chmod 755 "$work"  # apt reads the package as its own user
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
cp "$deb" "$work/"
deb="$work/$(basename "$deb")"
chmod 644 "$deb"

version=$(sed -n 's/^project(mirvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
[ "$(basename "$deb")" = "mirvane_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "the package's file name: $(basename "$deb")"
pass "package $(basename "$deb")"

files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
expected=(
  /usr/bin/mirvane /usr/bin/mirvane-report /usr/bin/mirvane-scenario /usr/bin/mirvane-swf
  /usr/share/mirvane/ruffle/ruffle.js
  /usr/share/applications/org.mirvane.Mirvane.desktop
  /usr/share/metainfo/org.mirvane.Mirvane.metainfo.xml
  /usr/share/mime/packages/mirvane.xml
  /usr/share/icons/hicolor/scalable/apps/org.mirvane.Mirvane.svg
  /usr/share/doc/mirvane/copyright /usr/share/doc/mirvane/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/org.mirvane.Mirvane.png")
done
for program in mirvane mirvane-report mirvane-scenario mirvane-swf; do
  expected+=("/usr/share/man/man1/$program.1.gz")
done
for f in "${expected[@]}"; do
  grep -qxF "$f" <<< "$files" || fail "the package lacks $f"
done
[ "$(grep -c '^/usr/share/mirvane/ruffle/core\.ruffle\..*\.js$' <<< "$files")" -ge 1 ] &&
  [ "$(grep -c '^/usr/share/mirvane/ruffle/.*\.wasm$' <<< "$files")" -eq 2 ] ||
  fail "the Flash emulator's scripts and both WebAssembly builds are not all in the package"
pass "files: the four programs, the Flash emulator, desktop entry, metainfo, file type, icons, manual pages"

extracted="$work/extracted"
dpkg-deb -x "$deb" "$extracted"
for program in mirvane mirvane-report mirvane-scenario mirvane-swf; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$extracted/usr/share/man/man1/$program.1.gz" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "manual page of $program: $warnings"
done
pass "manual pages read without warnings"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(tr ',|' '\n\n' <<< "$depends" | sed 's/(.*//; s/[[:space:]]//g')
for p in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6webenginecore6 \
  libqt6webenginewidgets6 qt6-qpa-plugins; do
  grep -qxF "$p" <<< "$names" || fail "Depends lacks $p"
done
for name in $names; do
  if ! dpkg-query -W "$name" > /dev/null 2>&1 && ! apt-cache show "$name" > /dev/null 2>&1; then
    fail "Depends names $name, which is no Debian package"
  fi
done
pass "Depends computed from the binaries, on Debian's own packages"

python3 - "$extracted/usr/share/doc/mirvane/copyright" << 'EOF' || fail "copyright: see above"
# The copyright file is machine-readable (DEP-5): every licence a Files
# paragraph names has its text, and the licences the package ships are all
# named.
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
paragraphs = [p for p in re.split(r"\n\s*\n", text) if p.strip()]
def field(p, name):
    m = re.search(r"^" + name + r":[ \t]*(.*)$", p, re.M)
    return m.group(1).strip() if m else None
if not paragraphs[0].startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"):
    sys.exit("copyright: no DEP-5 Format line")
# A licence's text: the lines that continue its License field, in a
# paragraph of its own or in the Files paragraph that names it.
texts = {m.group(1).strip() for p in paragraphs for m in re.finditer(r"^License:[ \t]*(.*)\n[ \t]", p, re.M)}
named = set()
for p in paragraphs:
    if field(p, "Files") is None:
        continue
    if not field(p, "Copyright"):
        sys.exit("copyright: Files: %s has no Copyright" % field(p, "Files"))
    for name in re.split(r",? and |,? or ", field(p, "License")):
        named.add(name.strip())
missing = named - texts
if missing:
    sys.exit("copyright: no licence text for " + ", ".join(sorted(missing)))
for name in ("MIT", "Apache-2.0", "OFL-1.1"):
    if name not in named:
        sys.exit("copyright: the shipped licence %s is not named" % name)
print("copyright: licences named: " + ", ".join(sorted(named)))
EOF
pass "copyright: machine-readable, every shipped licence named with its text"

desktop-file-validate "$extracted/usr/share/applications/org.mirvane.Mirvane.desktop" ||
  fail "desktop-file-validate"
pass "desktop-file-validate"
appstreamcli validate --no-net "$extracted/usr/share/metainfo/org.mirvane.Mirvane.metainfo.xml" ||
  fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$extracted/usr/share/metainfo/org.mirvane.Mirvane.metainfo.xml" ||
  fail "the metainfo's newest release is not $version"
pass "appstreamcli validate"

lintian_out=$(lintian --fail-on error "$deb" 2>&1) || {
  echo "$lintian_out"
  fail "lintian reports errors"
}
echo "$lintian_out" | grep -v 'running with root privileges' || true
pass "lintian: no errors"

# --- 2. Installed with apt --------------------------------------------------
apt_get() {
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -q "$@"
}
if dpkg-query -W -f='${Status}' mirvane 2> /dev/null | grep -q 'install ok installed'; then
  echo "package test: the package mirvane is installed already: it is removed first"
  apt_get purge mirvane > /dev/null
fi
apt_get install "$deb" > "$work/apt-install.log" 2>&1 || {
  cat "$work/apt-install.log"
  fail "apt-get install $deb"
}
trap 'apt_get purge mirvane > /dev/null 2>&1 || true; cleanup' EXIT
[ "$(command -v mirvane)" = /usr/bin/mirvane ] || fail "mirvane is not /usr/bin/mirvane"
grep -q 'mirvane\.ini' /usr/share/mime/globs2 && [ -f /usr/share/mime/application/x-mirvane-course.xml ] ||
  fail "the course file type is not in the MIME database"
grep -q '^application/x-mirvane-course=.*org\.mirvane\.Mirvane\.desktop' /usr/share/applications/mimeinfo.cache ||
  fail "the player is not the application for a course's mirvane.ini"
pass "installed with apt-get; mirvane.ini opens with the player"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY mirvane --help > "$work/help.txt" || status=$?
[ "$status" -eq 0 ] && grep -q 'COURSE-FOLDER' "$work/help.txt" || fail "mirvane --help"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY mirvane one two 2> /dev/null || status=$?
[ "$status" -eq 2 ] || fail "mirvane with two folders ended with status $status, not 2"
pass "mirvane --help; two folders refused with status 2"

# --- 3. The installed player on courses outside the repository --------------
home="$work/home"
course="$work/courses/Saludos"
mkdir -p "$home" "$course"
cp -r examples/course/. "$course/"
# The course's movies, written by the installed movie writer.
while IFS= read -r -d '' text; do
  mirvane-swf "$text" "${text%.txt}" || fail "mirvane-swf $text"
  rm "$text"
done < <(find "$course" -name '*.swf.txt' -print0)
[ -f "$course/certificate.swf" ] || fail "mirvane-swf wrote no certificate movie"
pass "the sample course copied to $course, its movies written by mirvane-swf"

snapshot() { (cd "$1" && find . -printf '%p %s %T@\n' | LC_ALL=C sort); }
data="$home/e-Learning/SAMPLE.coursedata"

# A course folder that holds no course: the message, then status 2.
mkdir -p "$work/not-a-course"
status=0
env HOME="$home" timeout 120 scripts/with-display.sh 1280x800 bash -c '
  mirvane "$1" > "$2" 2>&1 & pid=$!
  box=$(timeout 60 xdotool search --sync --onlyvisible --name "^Mirvane\$" | head -n 1) || { kill "$pid"; exit 90; }
  sleep 1
  import -window root "$3"
  xdotool windowfocus --sync "$box" key Return
  wait "$pid"' _ "$work/not-a-course" "$work/not-a-course.log" "$work/not-a-course.png" || status=$?
[ "$status" -eq 2 ] || fail "mirvane on a folder without a course ended with status $status, not 2"
[ -z "$(ls -A "$work/not-a-course")" ] || fail "something was written into the folder without a course"
pass "a folder without a course: a message, status 2, nothing written"

# The walk-through with the installed player, its screenshots and log kept
# in build/package-test/NAME/; the emulator's files it opens are watched, to
# see that the installed player finds them. A PREFIX runs the walk (in a
# mount namespace); the walk's status is returned.
shots_root="$source/build/package-test"
rm -rf "$shots_root"
# The command of the menu entry, as the desktop runs it: its %f is the file
# or folder a file manager opens with it, and nothing from the menu.
read -ra entry <<< "$(sed -n 's/^Exec=//p' /usr/share/applications/org.mirvane.Mirvane.desktop)"
[ "${entry[0]}" = mirvane ] && [ "${entry[-1]}" = %f ] || fail "the menu entry's command: ${entry[*]}"
entry_program=$(command -v "${entry[0]}")
entry_options=("${entry[@]:1:${#entry[@]}-2}")
walk() {  # NAME LEARNER COURSE-FOLDER-OR-FILE [PREFIX...]
  local shots="$shots_root/$1" status=0
  mkdir -p "$shots"
  inotifywait -m -q -e open --format '%f' /usr/share/mirvane/ruffle > "$shots/emulator-files" 2>&1 &
  local watch=$!
  sleep 1
  "${@:4}" env HOME="$home" MIRVANE_TRACE_BROWSER=1 timeout 300 scripts/with-display.sh 1280x800 \
    scripts/show-headless.sh "$entry_program" "$shots" "$2" "${entry_options[@]}" "$3" > "$shots/walk.log" 2>&1 ||
    status=$?
  kill "$watch" 2> /dev/null || true
  return "$status"
}
# The learner's record and report: passed with 100, the certificate page shown.
check_walk() {  # NAME LEARNER
  local shots="$shots_root/$1"
  [ -f "$data/tracking/$2.tracking" ] || fail "$1: no record of $2 in $data"
  grep -q 'complete mirvane://content/certificateqx\.htm' "$shots/player.log" ||
    fail "$1: the certificate page was not shown ($shots/player.log)"
  grep -qx 'ruffle.js' "$shots/emulator-files" ||
    fail "$1: the installed player did not open the Flash emulator in /usr/share/mirvane/ruffle"
  mirvane-report "$data" --csv "$shots/report.csv" > /dev/null || fail "$1: mirvane-report ended with status $?"
  python3 - "$shots/report.csv" "$2" << 'EOF' || fail "$1: the report ($shots/report.csv)"
import csv, sys
rows = [r for r in csv.DictReader(open(sys.argv[1], encoding="utf-8-sig")) if r["id"] == sys.argv[2]]
if len(rows) != 1:
    sys.exit("the report has %d rows of %s" % (len(rows), sys.argv[2]))
r = rows[0]
if (r["course"], r["result"], r["course_score"]) != ("SAMPLE", "passed", "100"):
    sys.exit("the report says course %s, result %s, score %s" % (r["course"], r["result"], r["course_score"]))
EOF
}

before=$(snapshot "$course")
# From a file manager: the course's mirvane.ini opened with the player.
walk writable ana "$course/mirvane.ini" || {
  cat "$shots_root/writable/walk.log" "$shots_root/writable/player.log"
  fail "the walk-through on $course"
}
check_walk writable ana
[ "$(snapshot "$course")" = "$before" ] || fail "the player wrote into the course folder"
pass "installed player on $course: login, walk-through, certificate; mirvane-report: ana passed, 100; nothing written beside the content"

# The same course on a read-only bind mount, made in a mount namespace of the
# walk's own (status 77: mounting is not permitted here).
readonly_course="$work/read-only/Saludos"
mkdir -p "$readonly_course"
status=0
walk read-only bea "$readonly_course" $SUDO unshare --mount --propagation private bash -c '
  mount --bind "$1" "$2" 2> /dev/null && mount -o remount,bind,ro "$2" 2> /dev/null || exit 77
  if touch "$2/probe" 2> /dev/null; then echo "the bind mount is not read-only" >&2; exit 1; fi
  shift 2
  exec "$@"' _ "$course" "$readonly_course" || status=$?
if [ "$status" -eq 77 ]; then
  echo "package test: SKIPPED the read-only course folder: mounting is not permitted here"
elif [ "$status" -ne 0 ]; then
  cat "$shots_root/read-only/walk.log" "$shots_root/read-only/player.log"
  fail "the walk-through on the read-only course folder"
else
  check_walk read-only bea
  [ "$(snapshot "$course")" = "$before" ] || fail "the course folder changed"
  pass "installed player on a read-only course folder: login, walk-through, certificate; mirvane-report: bea passed, 100"
fi

# The installed viewer without a folder reports ~/e-Learning/, where the
# course's data folder lies.
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" mirvane-report --text > "$work/summary.txt" ||
  fail "mirvane-report without a folder ended with status $?"
grep -q 'SAMPLE' "$work/summary.txt" || fail "mirvane-report without a folder did not report ~/e-Learning/"
pass "mirvane-report without a folder reports ~/e-Learning/"

# From the menu: the player asks for a course folder, and plays the one chosen.
menu_home="$work/menu-home"
mkdir -p "$menu_home"
status=0
env HOME="$menu_home" timeout 120 scripts/with-display.sh 1280x800 bash -c '
  "$1" "${@:3}" > /dev/null 2>&1 & pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "choose a course folder" | head -n 1) ||
    { kill "$pid"; exit 90; }
  xdotool windowfocus --sync "$window" type --delay 20 "$2"
  xdotool key Return
  for i in $(seq 60); do [ -f "$HOME/e-Learning/SAMPLE.coursedata/mirvane.ini" ] && break; sleep 1; done
  sleep 2
  import -window root "$HOME/menu.png"
  kill "$pid"' _ "$entry_program" "$course" "${entry_options[@]}" || status=$?
[ -f "$menu_home/e-Learning/SAMPLE.coursedata/mirvane.ini" ] ||
  fail "the menu entry's command did not play the course folder chosen (status $status)"
cp "$menu_home/menu.png" "$shots_root/menu-entry.png"
pass "the menu entry asks for a course folder and plays the one chosen"

# --- 4. Removed, nothing left -----------------------------------------------
apt_get purge mirvane > "$work/apt-purge.log" 2>&1 || {
  cat "$work/apt-purge.log"
  fail "apt-get purge mirvane"
}
trap cleanup EXIT
! dpkg-query -W -f='${Status}' mirvane 2> /dev/null | grep -q 'ok installed' || fail "mirvane is still installed"
left=()
while IFS= read -r f; do
  [ -n "$f" ] || continue
  case "$f" in
    */) ;;  # folders shared with other packages stay
    *) [ ! -e "$f" ] || left+=("$f") ;;
  esac
done <<< "$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')"
for f in /usr/share/mirvane /usr/share/doc/mirvane /usr/share/mime/application/x-mirvane-course.xml; do
  [ ! -e "$f" ] || left+=("$f")
done
grep -q 'mirvane' /usr/share/mime/globs2 && left+=("the course file type in /usr/share/mime/globs2")
grep -q 'org\.mirvane\.Mirvane' /usr/share/applications/mimeinfo.cache 2> /dev/null &&
  left+=("the player in /usr/share/applications/mimeinfo.cache")
[ ${#left[@]} -eq 0 ] || fail "left behind after apt-get purge: ${left[*]}"
pass "apt-get purge: no file of the package left"

echo "package test: passed ($checks checks); screenshots in $shots_root/"
