#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A player who asks for silence gets it without a word: with --nosound and --nomusic (and a
# music file that does not exist) the game shows its title, writes nothing on stderr, and
# nothing reaches the sound output (SDL's disk driver would write what is heard to a file), while
# the game runs its title for a second of frames by its own count (VORLAN_STATS=1).
# Arguments: BUILD_DIR PLAY_LOOK
set -u
build=$1 look=$2
library=$build/data/Vorlan.iml
source "$(dirname "$0")/faults_lib.sh"
start_game_xvfb
shot=$work/shot.rgb

(cd "$build" && VORLAN_STATS=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/heard.raw" \
    exec ./Vorlan --nosound --nomusic --music "$work/no-such-tune.mid") >/dev/null \
    2>"$work/game.log" &
game=$!
within 15 window_there || fail "no game window"
within 10 screen_is 0 0 0 479 || fail "no title screen"
# The title sound starts before the first frame: after 60 frames it would be heard.
title_second() {
    grep '^vorlan-stats: frames' "$work/game.log" | tail -1 |
        awk -F'presents=' '{ exit !($2 + 0 >= 60) }'
}
within 30 title_second || fail "the title ran no second of frames"
[ ! -s "$work/heard.raw" ] || fail "something reached the sound output"
! grep -v '^vorlan-stats:' "$work/game.log" | grep -q . || fail "the game said something"
echo "the title, silent, and not a word on stderr"
xdotool key Escape
within 10 gone || fail "the game did not end after Esc"
game=""
