#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The game's window loses the focus during a round (another window of ours takes it, as
# xdotool gives it) and gets it back: no frames while away (the game's own count of frames,
# VORLAN_STATS=1, stands still then), the landscape in its own colours on return, and the round
# going on to its end screen.
# Arguments: BUILD_DIR PLAY_LOOK FAULT_WINDOW
set -u
build=$1 look=$2 other=$3
library=$build/data/Vorlan.iml
source "$(dirname "$0")/faults_lib.sh"
start_game_xvfb
shot=$work/shot.rgb

# The game's frames so far: the last of its once-a-second count lines. While no frame is drawn
# no line comes, so the count stands still.
frames_so_far() {
    grep '^vorlan-stats: frames' "$work/game.log" | tail -1 | sed 's/.*presents=\([0-9]*\).*/\1/'
}
frames_over() { # SECONDS
    local before
    before=$(frames_so_far)
    sleep "$1"
    echo $(($(frames_so_far) - ${before:-0}))
}
frames_since() { # COUNT: the count has grown by COUNT since $base
    [ $(($(frames_so_far) - ${base:-0})) -ge "$1" ]
}

(cd "$build" && VORLAN_STATS=1 SDL_AUDIODRIVER=dummy exec ./Vorlan) >/dev/null 2>"$work/game.log" &
game=$!
within 15 window_there || fail "no game window"
within 10 screen_is 0 0 0 479 || fail "no title screen"
xdotool key Return
within 15 screen_is 1 0 0 120 || fail "the round did not start"
# While playing the count grows: 60 frames, however long a busy machine takes for them.
base=$(frames_so_far)
began=$(now_us)
within 30 frames_since 60 || fail "too few frames while playing to tell ($(($(frames_so_far) - ${base:-0})))"
# Away, the same time (two seconds at the least) must bring fewer than a fifth of that.
span=$((($(now_us) - began + 999999) / 1000000))
[ "$span" -ge 2 ] || span=2

"$other" Other 2>"$work/other.log" &
otherpid=$!
helpers+=($otherpid)
within 5 xdotool search --name '^Other$' >/dev/null 2>&1 || fail "no second window"
xdotool search --name '^Other$' windowfocus --sync || fail "the second window takes no focus"
sleep 0.5 # the game hears of it
away=$(frames_over "$span")
echo "frames: 60 in at most $span s of play, $away in $span s away"
running || fail "the game ended while away"
[ $((away * 5)) -lt 60 ] || fail "frames go on while away ($away against 60)"

kill "$otherpid"
xdotool search --name '^Vorlan$' windowfocus --sync || fail "the game window takes no focus"
within 5 screen_is 1 0 0 120 || fail "the landscape is not back in its colours"
echo "back: the landscape in its colours"
xdotool key Escape
within 15 screen_is 8 0 0 215 || fail "the round did not go on to its end screen"
echo "the round went on to its end screen"
xdotool key Return
within 10 gone || fail "the game did not end after Enter"
wait "$game"
status=$?
game=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "the game ended with status 0"
