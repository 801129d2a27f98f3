#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The real program under Xvfb, started as the play command starts it: its title screen must be
# image 0 of its library through the palette, and a close request must end it cleanly.
# Arguments: BUILD_DIR PLAY_COMPARE PLAY_CLOSE
set -u
source "$(dirname "$0")/../support/xvfb.sh"
build=$1 compare=$2 closer=$3
work=$(mktemp -d)
game=""
xvfb=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display number of our own, picked by the server.
start_xvfb "$work" || exit 1

(cd "$build" && exec ./Vorlan) >"$work/game.log" 2>&1 &
game=$!
if ! xdotool search --sync --limit 1 --name '^Vorlan$' >/dev/null 2>&1 & wait_pid=$!; then :; fi
for _ in $(seq 100); do kill -0 $wait_pid 2>/dev/null || break; sleep 0.1; done
kill $wait_pid 2>/dev/null
# The title comes once the game's start is done: a few dozen frames on an idle machine, longer
# when the tests beside this one load it.
title_shown() {
    kill -0 "$game" 2>/dev/null || { echo "the game ended early:"; cat "$work/game.log"; exit 1; }
    import -window root -depth 8 "rgb:$work/shot.rgb" || exit 1
    "$compare" "$build/data/Vorlan.iml" "$work/shot.rgb" 0 >"$work/compare.log" 2>&1
}
if ! within 10 title_shown; then
    cat "$work/compare.log"
    echo "the title screen is not image 0"
    exit 1
fi
echo "title screen equals image 0"

"$closer" Vorlan || { echo "close request failed"; cat "$work/game.log"; exit 1; }
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game" 2>/dev/null; then
    echo "the game did not end after the close request"; exit 1
fi
wait "$game"
status=$?
game=""
echo "the game ended with status $status"
[ "$status" -eq 0 ] || { cat "$work/game.log"; exit 1; }
