#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# One scripted round of the real game, built with AddressSanitizer + UndefinedBehaviorSanitizer,
# under an Xvfb of its own with LeakSanitizer on: title, Enter, some seconds of moving, scrolling,
# clicking and typing, Esc (the aborted round's end screen and score file), Enter to leave.
# Any invalid access or undefined behaviour stops the game with a report; at the exit
# LeakSanitizer lists what was never freed. Leaks that belong to a system library (today one
# D-Bus block from SDL's start-up) are suppressed by lsan.supp next to this script, by library,
# never by a function of ours; what was suppressed is printed too.
# Not part of `make test` (it takes a minute or two); run it by hand:
#   make build-asan && tests/memcheck/leak_round.sh build-asan [PLAY_SECONDS]
# Exit 0 when the game ended by itself with status 0 and the sanitizers found nothing.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/xvfb.sh"
build=$(cd "${1:-$here/../../build-asan}" && pwd) || exit 2
play_seconds=${2:-15}
# Enter is typed while playing too (it changes nothing there); the minute must not run out.
[ "$play_seconds" -le 45 ] || { echo "leak_round: PLAY_SECONDS at most 45"; exit 2; }
for f in Vorlan hintergrund.mid; do
    [ -f "$build/$f" ] || { echo "leak_round: no $build/$f"; exit 2; }
done
if ! nm -C "$build/Vorlan" 2>/dev/null | grep -q __asan_init; then
    echo "leak_round: $build/Vorlan is not an AddressSanitizer build (make build-asan)"
    exit 2
fi
work=$(mktemp -d /tmp/vorlan-leaks-XXXXXX)
game="" xvfb=""
# SDL turns SIGTERM into a quit request, which a stuck game never reads: KILL after a while.
stop() {
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    kill -9 "$1" 2>/dev/null
}
cleanup() {
    [ -n "$game" ] && stop "$game"
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
started=$SECONDS

start_xvfb "$work" || exit 1

cp "$build/Vorlan" "$build/hintergrund.mid" "$work/"
# Libraries that SDL and Mesa load and unload on the way stay mapped, so that a leak report
# at the exit can still name the library an allocation came from.
printf 'int dlclose(void *handle) { (void)handle; return 0; }\n' >"$work/keep_mapped.c"
cc -shared -fPIC -o "$work/keep_mapped.so" "$work/keep_mapped.c" || exit 2
report=$work/sanitizer
(cd "$work" &&
    LD_PRELOAD="$work/keep_mapped.so" \
    ASAN_OPTIONS="detect_leaks=1:log_path=$report:abort_on_error=0:exitcode=86:verify_asan_link_order=0" \
    LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=1" \
    UBSAN_OPTIONS="print_stacktrace=1:log_path=$report" \
    SDL_AUDIODRIVER=dummy exec ./Vorlan) \
    >"$work/game.log" 2>&1 &
game=$!

fail() {
    echo "leak_round: $*"
    echo "work folder kept: $work"
    exit 1
}
alive() { kill -0 "$game" 2>/dev/null; }
for _ in $(seq 300); do
    alive || break
    xdotool search --name '^Vorlan$' >/dev/null 2>&1 && break
    sleep 0.1
done
alive || fail "the game ended before its window came: $(cat "$work/game.log")"
sleep 3 # the title and its tune

xdotool key Return
sleep 6 # the fade, the start sound, the landscape fading in
end=$((SECONDS + play_seconds))
i=0
while [ $SECONDS -lt $end ] && alive; do
    i=$((i + 1))
    case $((i % 7)) in
    0) xdotool mousemove 0 240 sleep 0.5 ;;   # scroll left
    3) xdotool mousemove 639 240 sleep 0.5 ;; # scroll right
    2 | 5) xdotool mousemove $((RANDOM % 600 + 20)) $((RANDOM % 440 + 20)) click 1 ;;
    *) xdotool mousemove $((RANDOM % 600 + 20)) $((RANDOM % 440 + 20)) ;;
    esac
    [ $((i % 5)) -eq 0 ] && xdotool key x Return
    sleep 0.3
done
alive || fail "the game ended while playing"
xdotool key Escape
# The clicks still waiting are handled first (each holds the game for a fifth of a second),
# then the abort's pause and fades: give it time.
for _ in $(seq 900); do [ -s "$work/Highscore.dat" ] && break; sleep 0.1; done
[ -s "$work/Highscore.dat" ] || fail "no end screen and no score file after Esc"
sleep 3
xdotool key Return
for _ in $(seq 900); do alive || break; sleep 0.1; done
alive && fail "the game did not leave after Enter on the end screen"
wait "$game"
status=$?
game=""
elapsed=$((SECONDS - started))

# What the sanitizers wrote: one log per process, named with the pid.
cat "$report".* >"$work/report.txt" 2>/dev/null || : >"$work/report.txt"
errors=$(grep -c -E '^(==[0-9]+==ERROR: AddressSanitizer|.*runtime error:)' "$work/report.txt")
direct=$(awk '/^Direct leak of/ {n += $4} END {print n + 0}' "$work/report.txt")
indirect=$(awk '/^Indirect leak of/ {n += $4} END {print n + 0}' "$work/report.txt")
suppressed=$(awk '/^Suppressions used:/ {on = 1; next} on && NF == 3 && $1 ~ /^[0-9]+$/ {
    printf "%s%s: %s bytes in %s", sep, $3, $2, $1; sep = "; "} END {print ""}' "$work/report.txt")
echo "leak round: ${elapsed}s, the game's exit status $status"
echo "  sanitizer errors (invalid access, undefined behaviour): $errors"
echo "  leaks not suppressed: direct $direct bytes, indirect $indirect bytes"
echo "  suppressed (system libraries): ${suppressed:-none}"
if [ "$status" -ne 0 ] || [ "$errors" -ne 0 ] || [ "$direct" -ne 0 ] || [ "$indirect" -ne 0 ]; then
    echo "--- the report:"
    cat "$work/report.txt"
    fail "the round is not clean"
fi
rm -rf "$work"
