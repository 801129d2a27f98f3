#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The game in a window on a desktop larger than the picture: `--window` opens a window of the
# picture scaled by the largest whole factor that fits (1280x960 on 1920x1080), the pointer
# pushed against the window's right edge stays inside it and scrolls the landscape to its end,
# and Alt+Enter switches to the whole desktop and back without being taken as Enter.
# Arguments: BUILD_DIR PLAY_LOOK
set -u
source "$(dirname "$0")/../support/xvfb.sh"
build=$1 look=$2
library=$build/data/Vorlan.iml
work=$(mktemp -d)
game="" xvfb=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; cat "$work/game.log"; exit 1; }

start_xvfb "$work" 1920x1080 || exit 1

is_size() { [ "$(geometry | cut -d' ' -f2)" = "$1" ]; }
# The window's picture, brought back to 640x480 (the window shows each pixel as a square of
# whole pixels, so every n-th pixel is the picture's own).
shot_is() { # INDEX SCROLLX Y0 Y1
    local id fraction
    id=$(window_id)
    [ -n "$id" ] || return 1 # (import without a window would wait for a click)
    import -window "$id" png:- 2>/dev/null |
        convert - -sample '640x480!' -depth 8 "rgb:$work/shot.rgb" 2>/dev/null || return 1
    fraction=$("$look" match "$library" "$work/shot.rgb" "$@")
    awk "BEGIN{exit !(${fraction:-0} >= 0.999)}"
}

xdotool mousemove 960 540
(cd "$build" && SDL_AUDIODRIVER=dummy exec ./Vorlan --window) >"$work/game.log" 2>&1 &
game=$!
has_window() { [ -n "$(window_id)" ]; }
within 15 has_window || fail "no game window"
within 5 is_size 1280x960 || fail "the window is $(geometry), not 1280x960"
echo "window: 1280x960 on a 1920x1080 desktop"
within 10 shot_is 0 0 0 479 || fail "no title screen in the window"

xdotool key alt+Return
within 5 is_size 1920x1080 || fail "Alt+Enter did not make it full screen ($(geometry))"
xdotool key alt+Return
within 5 is_size 1280x960 || fail "the second Alt+Enter did not bring the window back"
within 5 shot_is 0 0 0 479 || fail "Alt+Enter was taken as Enter: the title screen went"
echo "Alt+Enter: full screen and back, the title screen stays"

xdotool key Return
within 15 shot_is 1 0 0 120 || fail "the round did not start"
# Far beyond the window's right edge (320..1599): the pointer stays at the edge and the
# landscape scrolls to its end.
xdotool mousemove 1919 300
pointer_x=$(xdotool getmouselocation | sed 's/x:\([0-9]*\).*/\1/')
[ "$pointer_x" -le 1599 ] || fail "the pointer left the window (x $pointer_x beyond 1599)"
within 10 shot_is 1 -640 0 120 || fail "the landscape did not scroll at the window's edge"
echo "the window's right edge scrolls the landscape to its end"

xdotool key q
within 10 bash -c "! kill -0 $game 2>/dev/null" || fail "the game did not end on q"
game=""
