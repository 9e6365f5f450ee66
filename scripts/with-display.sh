#!/usr/bin/env bash
# Runs a command in a virtual display of its own:
#   scripts/with-display.sh [WIDTHxHEIGHT] COMMAND [ARGUMENTS...]
# The X server picks a free display number itself (-displayfd), so runs that
# start at the same time never share or steal a display, as picking a number
# by its lock file can.
set -euo pipefail
size=1280x800
if [[ "${1:-}" =~ ^[0-9]+x[0-9]+$ ]]; then size=$1; shift; fi
fifo=$(mktemp -u)
mkfifo "$fifo"
# -noreset: by default the server resets when its last client leaves, and a
# program that connects during the reset fails to start ("could not load the
# Qt platform plugin"); runs of one program after another hit that.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3> "$fifo" 2> /dev/null &
server=$!
trap 'kill "$server" 2> /dev/null || true; wait "$server" 2> /dev/null || true; rm -f "$fifo"' EXIT
read -r -t 30 number < "$fifo"
export DISPLAY=":$number"
unset XAUTHORITY
"$@"
