#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The sanitizer build of the game under X from its start to its quit, as a player runs it: no
# suppression file, no options of ours. The title, Enter, a few seconds of the round with the
# music, Esc, the end screen and its score file, Enter to leave. The game must end by itself
# with status 0 and no report of AddressSanitizer, UndefinedBehaviorSanitizer or
# LeakSanitizer; a leak the game adds, or a system library's that is not suppressed where the
# game is built, shows up here.
# Arguments: BUILD_DIR
set -u
source "$(dirname "$0")/../support/xvfb.sh"
build=$(realpath "$1")
work=$(mktemp -d)
game="" xvfb="" keep=""
cleanup() {
    [ -n "$game" ] && kill -9 "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    [ -z "$keep" ] && rm -rf "$work"
}
trap cleanup EXIT
fail() {
    keep=1
    echo "FAILED: $*"
    echo "--- the game's output (work folder kept: $work):"
    head -c 20000 "$work/game.log"
    exit 1
}
start_xvfb "$work" || exit 1
cp "$build/Vorlan" "$build/hintergrund.mid" "$work/" || fail "no game in $build"
(cd "$work" && SDL_AUDIODRIVER=dummy exec ./Vorlan --window) >"$work/game.log" 2>&1 &
game=$!
window_there() { xdotool search --name '^Vorlan$' >/dev/null 2>&1; }
gone() { ! kill -0 "$game" 2>/dev/null; }
score_there() { [ -s "$work/Highscore.dat" ]; }
within 60 window_there || fail "no window within 60 s"
sleep 3
xdotool key Return
sleep 8
gone && fail "the game ended during the round"
xdotool key Escape
within 60 score_there || fail "no score file after Esc"
sleep 3
xdotool key Return
within 60 gone || fail "the game did not leave after Enter"
wait "$game"
status=$?
game=""
grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$work/game.log" &&
    fail "a sanitizer report"
[ "$status" = 0 ] || fail "exit status $status"
echo "the sanitizer game from start to quit: exit 0, no report"
