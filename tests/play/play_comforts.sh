#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The volumes and the screenshot key in the real program under Xvfb: 9 and - turn the music and
# the sounds down, each told in one line and kept in vorlan.conf (but not by a demo played back,
# which turns them as its recording did); F12 writes an indexed PNG of
# 640x480 into the pictures folder that user-dirs.dirs names, told in one line; a pictures folder
# that cannot be made is one line and the game plays on; a volume out of range on the command
# line is one line and status 2.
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

start_xvfb "$work" || exit 1
export HOME=$work/home
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
printf 'XDG_PICTURES_DIR="$HOME/Bilder"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"

title_shown() {
    import -window root -depth 8 "rgb:$work/shot.rgb" 2>/dev/null || return 1
    local fraction
    fraction=$("$look" match "$library" "$work/shot.rgb" 0 0 0 479)
    awk "BEGIN{exit !(${fraction:-0} >= 0.999)}"
}
logged() { grep -q "$1" "$work/game.log"; }
start_game() {
    (cd "$build" && SDL_AUDIODRIVER=dummy exec ./Vorlan "$@") >"$work/game.log" 2>&1 &
    game=$!
    within 15 title_shown || fail "no title screen"
}
leave_game() {
    xdotool key Escape
    within 10 bash -c "! kill -0 $game 2>/dev/null" || fail "the game did not leave on Esc"
    game=""
}

line=$(cd "$build" && ./Vorlan --music-volume 101 2>&1)
status=$?
[ "$status" -eq 2 ] || fail "--music-volume 101 ended with status $status"
[ "$line" = 'vorlan: option "--music-volume" takes a whole number from 0 to 100 (see "vorlan --help")' ] ||
    fail "--music-volume 101 said: $line"
echo "a volume out of range: one line, status 2"

start_game --sound-volume 50
xdotool key 9
within 5 logged "vorlan: music volume 90, sound volume 50" || fail "9 did not turn the music down"
xdotool key minus
within 5 logged "vorlan: music volume 90, sound volume 40" || fail "- did not turn the sounds down"
conf=$XDG_CONFIG_HOME/vorlan/vorlan.conf
# The line comes first, the file right after it.
within 5 grep -qx "sound-volume = 40" "$conf" || fail "the sound volume was not kept: $(cat "$conf")"
grep -qx "music-volume = 90" "$conf" || fail "the music volume was not kept: $(cat "$conf")"
echo "9 and -: the volumes turned down, told and kept"

xdotool key F12
within 10 logged "vorlan: screenshot $HOME/Bilder/Vorlan/vorlan-" || fail "F12 wrote no screenshot"
shot=$(ls "$HOME"/Bilder/Vorlan/vorlan-*.png)
[ "$(echo "$shot" | wc -l)" -eq 1 ] || fail "not one screenshot: $shot"
# The PNG's header: 640x480, 8 bits a pixel, colour type 3 (a palette).
header=$(od -An -tx1 -j16 -N10 "$shot" | tr -d ' \n')
[ "$header" = "00000280000001e00803" ] || fail "not an indexed 640x480 PNG: $header"
title_shown || fail "the title screen went after F12"
leave_game
echo "F12: $(basename "$shot"), indexed, in the pictures folder of user-dirs.dirs"

# A pictures folder that cannot be made (a file is in its way): one line, and play goes on.
rm -rf "$HOME/Bilder"
echo "in the way" >"$HOME/Bilder"
start_game
xdotool key F12
within 10 logged "vorlan: no screenshot: $HOME/Bilder/Vorlan: " || fail "no line for the failed screenshot"
[ "$(grep -c "screenshot" "$work/game.log")" -eq 1 ] || fail "more than one line for one press"
title_shown || fail "the game did not go on after a failed screenshot"
leave_game
# The keys turned nothing this time: the file keeps what the first run chose.
grep -qx "music-volume = 90" "$conf" || fail "the second run changed the kept volume"
echo "a pictures folder that cannot be made: one line, play goes on"

# A demo recorded with a volume key: played back, the key turns the volume again, and the
# player's file keeps what it held.
rm -f "$HOME/Bilder"
start_game --record "$work/keys.vdm"
xdotool key 9
within 5 logged "vorlan: music volume 80" || fail "9 did not turn the music down while recording"
leave_game
echo "music-volume = 50" >"$conf"
(cd "$build" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./Vorlan --timedemo "$work/keys.vdm") \
    >"$work/game.log" 2>&1 || fail "the demo did not play back in step"
logged "vorlan: music volume 40" || fail "the demo's key did not turn the music down"
[ "$(cat "$conf")" = "music-volume = 50" ] || fail "a demo played back wrote vorlan.conf: $(cat "$conf")"
echo "a demo played back turns the volume as recorded and keeps nothing"
