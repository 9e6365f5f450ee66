#!/usr/bin/env bash
# Inside a virtual display: starts the player, shows its login screen, logs a
# learner in by typing, shows the player and the course's Flash screen, takes
# the test and shows the certificate movie, and saves a screenshot of each.
# The places clicked are those of the sample course's pages in a 1280x800
# screen.
#   scripts/show-headless.sh PROGRAM SHOTS-FOLDER LEARNER [ARGUMENT...]
# The arguments go to the program (a course folder for the installed player).
set -euo pipefail
program="$1"
shots="$2"
learner="$3"  # an id without a record yet: the walk begins with a new account
shift 3
"$program" "$@" > "$shots/player.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
shoot() {
  import -window root "$shots/$1.png"
  echo "screenshot: $shots/$1.png"
}
sleep 6
shoot 1-login
# The id box has the focus; Enter presses the start button; a new learner is
# asked whether to create the account (Yes is the default button).
xdotool type --delay 60 "$learner"
xdotool key Tab
xdotool type --delay 60 "secret"
xdotool key Return
sleep 2
shoot 2-new-account-question
xdotool key Return
sleep 8
shoot 3-player
# Object 1 of lesson path 1 (its Start button on the menu), then Next twice:
# its third screen is a Flash screen, whose movie shows the phrases.
xdotool mousemove 643 380 click 1
sleep 3
xdotool mousemove 970 383 click 1
sleep 3
xdotool mousemove 970 383 click 1
sleep 5
shoot 4-flash-screen
# Finish: back to the menu; object 1 of lesson path 2 (Start), Next twice to
# the test.
xdotool mousemove 970 383 click 1
sleep 5
xdotool mousemove 643 408 click 1
sleep 3
xdotool mousemove 975 447 click 1
sleep 3
xdotool mousemove 975 352 click 1
sleep 3
# The right answers (good morning, my name is Ana, Hasta manana), then Submit:
# the pass opens the certificate window, whose movie shows the learner's id
# and score.
xdotool mousemove 68 192 click 1
xdotool mousemove 68 290 click 1
xdotool mousemove 68 475 click 1
sleep 1
shoot 5-test
xdotool mousemove 967 580 click 1
sleep 6
shoot 6-certificate
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
