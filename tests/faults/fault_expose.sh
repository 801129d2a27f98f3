#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A still picture is not presented again every frame; but when another window covered part of
# the game's and goes away, the game shows the whole picture again at once: a small window of
# our own is mapped over the title screen and taken away, and the screen is the title, every
# pixel, again.
# Arguments: BUILD_DIR PLAY_LOOK FAULT_WINDOW
set -u
build=$1 look=$2 other=$3
library=$build/data/Vorlan.iml
source "$(dirname "$0")/faults_lib.sh"
start_game_xvfb
shot=$work/shot.rgb

title_whole() { screen_is 0 0 0 479 1; }
title_covered() { ! title_whole; }

(cd "$build" && SDL_AUDIODRIVER=dummy exec ./Vorlan) >/dev/null 2>"$work/game.log" &
game=$!
within 15 window_there || fail "no game window"
within 10 title_whole || fail "no title screen"
sleep 0.5 # long enough for the game to have stopped presenting the unchanged title

"$other" Cover 2>"$work/other.log" &
cover=$!
helpers+=($cover)
within 5 xdotool search --name '^Cover$' >/dev/null 2>&1 || fail "no covering window"
within 5 title_covered || fail "the covering window does not show"
echo "covered: part of the title is hidden"

kill "$cover"
wait "$cover" 2>/dev/null
# The next frame after the expose shows everything: well within this second.
within 1 title_whole || fail "the title is not whole again after the cover went"
echo "uncovered: the title is whole again"
xdotool key Escape
within 10 gone || fail "the game did not end after Esc"
game=""
