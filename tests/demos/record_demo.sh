#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Records a demo by playing a real round of the real program under Xvfb, driven by xdotool, and
# prints the hits the screen showed at the end. Used to make the checked-in demos and by the
# play test that records a round and plays it back.
#   record_demo.sh BUILD_DIR PLAY_LOOK OTHER_WINDOW KIND OUT.vdm
# KIND:
#   round   hits, misses and edge scrolling, the minute runs out, Enter leaves
#   esc     a hit or two, then Esc ends the round early, Enter leaves
#   focus   Alt+Enter to a window and back, another window takes the focus for a while, a
#           stab, Esc, Enter
#   short   a stab or two and Esc soon after the start (the play test's own round)
set -u
source "$(dirname "$0")/../support/xvfb.sh"
build=$1 look=$2 other=$3 kind=$4 out=$5
library=$build/data/Vorlan.iml
work=$(mktemp -d)
shot=$work/shot.rgb
game="" xvfb="" otherpid=""
cleanup() {
    [ -n "$otherpid" ] && kill "$otherpid" 2>/dev/null
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "record_demo: $*" >&2
    cat "$work/game.log" >&2
    exit 1
}
size=640x480
start_xvfb "$work" "$size" || fail "Xvfb did not start"
case "$out" in /*) ;; *) out=$PWD/$out ;; esac

cp "$build/Vorlan" "$build/hintergrund.mid" "$work/" || fail "cannot copy the game"
(cd "$work" && SDL_AUDIODRIVER=dummy exec ./Vorlan --record "$out") >"$work/game.log" 2>&1 &
game=$!
window_there() { xdotool search --name '^Vorlan$' >/dev/null 2>&1; }
within 15 window_there || fail "no game window"

# What the screen shows, read as play_round reads it (640x480 desktops only).
take() { import -window root -depth 8 "rgb:$shot" 2>/dev/null; }
screen_is() { # INDEX SCROLL Y0 Y1
    take && at_least "$("$look" match "$library" "$shot" "$1" "$2" "$3" "$4")" 0.999
}
at_least() { awk "BEGIN{exit !($1 >= $2)}"; }
count() { take && "$look" count "$library" "$shot" "$1" 2>/dev/null; }
aim_x="" aim_y=""
figure_seen() {
    take || return 1
    local found x y
    found=$("$look" figure "$library" "$shot" 2>/dev/null)
    [ -n "$found" ] && [ "$found" != none ] || return 1
    read -r x y <<<"$found"
    aim_x=$((x + 37)) aim_y=$((y + 25))
    [ "$aim_x" -ge 1 ] && [ "$aim_x" -le 638 ] && [ "$aim_y" -ge 0 ] && [ "$aim_y" -le 479 ]
}
park() { xdotool mousemove 625 472; }
focus_game() { xdotool search --name '^Vorlan$' windowfocus --sync 2>/dev/null; }
edge() { # the mouse pushed against a side edge for a while
    xdotool mousemove "$1" 240
    sleep "$2"
    park
}
stab() { # at the figure when it is seen, else somewhere on the grass
    if figure_seen; then
        xdotool mousemove "$aim_x" "$aim_y"
    else
        xdotool mousemove 200 350
    fi
    sleep 0.15
    xdotool click 1
    sleep 0.4
    park
}

if [ "$size" = 640x480 ]; then
    sleep 2
    xdotool key Return
    within 30 screen_is 1 0 0 120 || fail "the round did not start"
else
    # The screenshots are not read at this size: time enough for a slow machine's fades.
    sleep 10
    xdotool key Return
    sleep 15
fi
park
case "$kind" in
round)
    xdotool mousemove 300 400 click 1 # a miss
    sleep 0.3
    for _ in 1 2 3 4 5 6; do stab; done
    edge 639 2
    for _ in 1 2 3; do stab; done
    edge 0 2
    for _ in 1 2 3; do stab; done
    # The minute runs out by itself.
    within 70 screen_is 8 0 0 215 || fail "the end screen did not come"
    ;;
esc | short)
    stab
    stab
    [ "$kind" = esc ] && edge 639 1 && stab
    xdotool key Escape
    within 15 screen_is 8 0 0 215 || fail "the end screen did not come"
    ;;
focus)
    stab
    xdotool key alt+Return
    sleep 3
    focus_game
    xdotool mousemove 300 300 click 1
    "$other" Other 2>/dev/null &
    otherpid=$!
    within 5 xdotool search --name '^Other$' >/dev/null 2>&1 || fail "no second window"
    xdotool search --name '^Other$' windowfocus --sync || fail "the second window takes no focus"
    sleep 2
    kill "$otherpid"
    otherpid=""
    xdotool search --name '^Vorlan$' windowfocus --sync || fail "the game takes no focus"
    sleep 2
    xdotool key alt+Return
    sleep 4
    # Without a window manager the keyboard focus may stay where the switch left it.
    focus_game
    stab
    xdotool key Escape
    within 30 screen_is 8 0 0 215 || fail "the end screen did not come"
    ;;
*) fail "no such kind of demo: $kind" ;;
esac
hits=""
[ "$size" = 640x480 ] && hits=$(count end)
sleep 3
xdotool key Return
gone() { ! kill -0 "$game" 2>/dev/null; }
within 30 gone || fail "the game did not end after Enter"
wait "$game"
status=$?
game=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "${hits:-?}"
