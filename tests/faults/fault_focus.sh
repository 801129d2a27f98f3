#!/bin/bash
# The game's window loses the focus during a round (another window of ours takes it, as
# xdotool gives it) and gets it back: no frames while away (the game's main thread, which draws
# every frame, takes next to no processor time then), the landscape in its own colours on
# return, and the round going on to its end screen.
# Arguments: BUILD_DIR PLAY_LOOK FAULT_WINDOW
set -u
build=$1 look=$2 other=$3
library=$build/data/Vorlan.iml
source "$(dirname "$0")/faults_lib.sh"
start_game_xvfb
shot=$work/shot.rgb

screen_is() { # INDEX SCROLLX Y0 Y1: rows of a library image, every pixel as drawn
    import -window root -depth 8 "rgb:$shot" 2>/dev/null || return 1
    local fraction
    fraction=$("$look" match "$library" "$shot" "$@")
    awk "BEGIN{exit !(${fraction:-0} >= 0.999)}"
}
# Processor time of the game's main thread so far, in clock ticks.
main_thread_ticks() { awk '{print $14 + $15}' "/proc/$game/task/$game/stat"; }
ticks_over() { # SECONDS
    local before
    before=$(main_thread_ticks)
    sleep "$1"
    echo $(($(main_thread_ticks) - before))
}

(cd "$build" && SDL_AUDIODRIVER=dummy exec ./Vorlan) >/dev/null 2>"$work/game.log" &
game=$!
within 15 window_there || fail "no game window"
within 10 screen_is 0 0 0 479 || fail "no title screen"
xdotool key Return
within 15 screen_is 1 0 0 120 || fail "the round did not start"
playing=$(ticks_over 2)

"$other" Other 2>"$work/other.log" &
helpers+=($!)
within 5 xdotool search --name '^Other$' >/dev/null 2>&1 || fail "no second window"
xdotool search --name '^Other$' windowfocus --sync || fail "the second window takes no focus"
sleep 0.5 # the game hears of it
away=$(ticks_over 2)
echo "main thread: $playing ticks in 2 s of play, $away ticks in 2 s away"
running || fail "the game ended while away"
[ "$playing" -ge 5 ] || fail "too little work while playing to tell ($playing ticks)"
[ $((away * 5)) -lt "$playing" ] || fail "frames go on while away ($away ticks against $playing)"

kill "${helpers[0]}"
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
