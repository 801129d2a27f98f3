#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The window closed (a window manager's close request) while a sequence blocks the game's loop:
# the start's wait and fade after Enter, the abort's wait and fades after Esc. The program must
# end with status 0 through its normal close, its window gone and the desktop as it was.
# Arguments: BUILD_DIR PLAY_LOOK PLAY_CLOSE
set -u
build=$1 look=$2 closer=$3
library=$build/data/Vorlan.iml
source "$(dirname "$0")/faults_lib.sh"
start_game_xvfb
shot=$work/shot.rgb


import -window root -depth 8 "rgb:$work/desktop.rgb" || fail "no screenshot of the desktop"
# NAME | KEYS BEFORE (each waited for) | THE KEY WHOSE SEQUENCE THE CLOSE INTERRUPTS
cases=(
    "the start's wait and fade||Return"
    "the abort's wait and fades|Return|Escape"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name before key <<<"$entry"
    (cd "$build" && SDL_AUDIODRIVER=dummy exec ./Vorlan) >/dev/null 2>"$work/game.log" &
    game=$!
    within 15 window_there || fail "$name: no game window"
    within 10 screen_is 0 0 0 479 || fail "$name: no title screen"
    if [ -n "$before" ]; then
        xdotool key "$before"
        within 15 screen_is 1 0 0 120 || fail "$name: the round did not start"
    fi
    xdotool key "$key"
    sleep 0.3 # inside the second's wait that opens either sequence
    # play_close gives up waiting for the answer after 5 s, which the abort's sequences may
    # outlast on a busy machine: the game ending is what counts.
    "$closer" Vorlan >"$work/close.log" 2>&1
    within 20 gone || fail "$name: the game did not end"
    wait "$game"
    status=$?
    game=""
    [ "$status" -eq 0 ] || fail "$name: the game ended with status $status"
    window_there && fail "$name: the window is still there"
    import -window root -depth 8 "rgb:$work/after.rgb" || fail "no screenshot after the game"
    cmp -s "$work/desktop.rgb" "$work/after.rgb" || fail "$name: the desktop is not as it was"
    echo "closed during $name: status 0, window gone, desktop as it was"
done
