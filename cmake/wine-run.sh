#!/usr/bin/env bash
# Runs a Windows program under wine: wine-run.sh WINE PREFIX PROGRAM [ARGS...]
# The prefix (wine's C: drive and registry) is the build folder's own; the
# first run makes it, which takes a while, once, whichever run comes first.
set -euo pipefail
wine=$1
export WINEPREFIX=$2
shift 2
export WINEDEBUG=-all
# No offer to install wine's .NET and HTML engines when the prefix is made,
# and no window for a console program.
export WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$wine" wineboot --init > /dev/null 2>&1 || true
      for server in "$(dirname "$wine")/wineserver" /usr/lib/wine/wineserver; do
        if [ -x "$server" ]; then "$server" -w 2> /dev/null || true; break; fi
      done
    fi
  ) 9> "$WINEPREFIX.lock"
fi
exec "$wine" "$@"
