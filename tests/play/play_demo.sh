#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A round recorded while xdotool plays it under Xvfb, then played back in real time in a window
# on another desktop size and as fast as it goes: both in step to the end, with the hits the
# screen showed, and no score file written by either.
#   play_demo.sh BUILD_DIR PLAY_LOOK OTHER_WINDOW
set -u
source "$(dirname "$0")/../support/xvfb.sh"
here=$(cd "$(dirname "$0")" && pwd)
build=$1 look=$2 other=$3
work=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}

hits=$(bash "$here/../demos/record_demo.sh" "$build" "$look" "$other" short "$work/short.vdm") ||
    fail "the round could not be recorded"
echo "recorded a round with $hits hits ($(stat -c %s "$work/short.vdm") bytes)"
[ -s "$work/short.vdm" ] || fail "no demo written"

start_xvfb "$work" 1024x768 || fail "Xvfb did not start"
line=$(cd "$work" && SDL_AUDIODRIVER=dummy timeout -k 5 200 "$build/Vorlan" --window \
    --music "$build/hintergrund.mid" --playdemo short.vdm 2>"$work/err")
status=$?
echo "playdemo: $line $(cat "$work/err")"
[ "$status" -eq 0 ] || fail "playdemo ended with status $status"
[ "$line" = "short.vdm: $hits hits" ] || fail "playdemo did not end with $hits hits"

line=$(cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/Vorlan" \
    --music "$build/hintergrund.mid" --timedemo short.vdm 2>"$work/err")
status=$?
echo "timedemo: $line $(cat "$work/err")"
[ "$status" -eq 0 ] || fail "timedemo ended with status $status"
[[ "$line" == *"; $hits hits" ]] || fail "timedemo did not end with $hits hits"
[ ! -e "$work/Highscore.dat" ] || fail "a demo played back wrote the score file"
echo "the same round, twice, in step"
