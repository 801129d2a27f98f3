#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The real game under tight limits and with odd files in the player's folders, under an Xvfb of
# its own: no threads to be had (ulimit -u 1, as a user the limit binds: root is let past it),
# little address space (ulimit -v, from too small to start up to enough), and a named pipe with
# a writer that never writes as user-dirs.dirs. Each case ends with a status of the game's own
# (never a signal, never std::terminate) and at most one line on stderr, or plays on: then F12
# writes a whole picture and Esc on the title ends the game with status 0. Every step waits for
# what it needs (a window, a line, the end) under a deadline that catches a hang.
# Arguments: BUILD_DIR normal|sanitizer [SLOW]. The sanitizer build skips the address space
# cases: AddressSanitizer reserves terabytes of address space for its shadow memory.
set -u
source "$(dirname "$0")/../support/xvfb.sh"
build=$(realpath "$1") kind=$2 slow=${3:-1}
music=$(realpath "$(dirname "$0")/../../data/music/hintergrund.mid")
work=$(mktemp -d)
chmod 711 "$work"
game="" xvfb="" failures=0 holder=""
cleanup() {
    [ -n "$game" ] && kill -9 "$game" 2>/dev/null
    [ -n "$holder" ] && kill "$holder" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work" || exit 1
export SDL_AUDIODRIVER=dummy
# The leak check at the end makes a thread of its own, which ulimit -u refuses.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

window_there() { xdotool search --name '^Vorlan$' >/dev/null 2>&1; }
# The error box: titled as the game, or "Error" for what went wrong before the game's own start,
# in a UTF-8 name xdotool's search does not read.
box() { xwininfo -root -tree | awk '/ "(Vorlan|Error)": / {print $1; exit}'; }
box_only() { [ -n "$(box)" ] && ! window_there; }
gone() { ! kill -0 "$game" 2>/dev/null; }
said() { grep -qF -- "$1" "$err"; }

fail() {
    echo "FAILED $name: $1"
    head -c 600 "$err" 2>/dev/null | sed 's/^/  stderr: /'
    failures=$((failures + 1))
}

# start NAME AS_USER PREFIX [OPTION...]: the game in its own home and settings folder, through
# the shell line PREFIX (ulimits) run as AS_USER ("" for this user), with the options given.
start() {
    name=$1
    local as=$2 prefix=$3
    shift 3
    dir=$work/$name err=$work/$name.err
    mkdir -p "$dir/home" "$dir/config"
    : >"$err"
    local run=(bash -c "$prefix; exec \"\$0\" --window --music \"\$@\"" "$build/Vorlan" "$music" "$@")
    if [ -n "$as" ]; then
        chown -R "$as:$as" "$dir"
        run=(setpriv --reuid="$as" --regid="$as" --clear-groups "${run[@]}")
    fi
    (cd "$dir" && HOME=$dir/home XDG_CONFIG_HOME=$dir/config exec "${run[@]}") \
        >"$dir/out" 2>"$err" &
    game=$!
}

# The status the game ended with ("hung" and killed past the deadline).
finish() {
    if within $((20 * slow)) gone; then
        wait "$game"
        status=$?
    else
        kill -9 "$game" 2>/dev/null
        wait "$game" 2>/dev/null
        status=hung
    fi
    game=""
}

# The game refuses to start in one line: its status 1, no fault, no abort.
expect_refusal() {
    local text=$1
    finish
    if [ "$status" != 1 ]; then
        fail "exit $status, not 1"
    elif [ "$(grep -c . "$err")" -ne 1 ]; then
        fail "$(grep -c . "$err") lines on stderr, not one"
    elif ! said "$text"; then
        fail "stderr does not say: $text"
    else
        echo "ok     $name"
    fi
}

# The game plays: F12 keeps a whole picture in FOLDER (or, with a LINE given, says that line and
# keeps none), Esc on the title ends it with status 0.
expect_play() {
    local folder=$1 line=${2:-} shot
    if ! within $((30 * slow)) window_there; then
        fail "no window within $((30 * slow)) s"
        finish
        return
    fi
    xdotool search --name '^Vorlan$' windowfocus --sync key F12 2>/dev/null
    if [ -n "$line" ]; then
        within $((20 * slow)) said "$line" || fail "F12 did not say: $line"
        [ -z "$(ls -A "$folder" 2>/dev/null)" ] || fail "a picture after all in $folder"
    elif ! within $((20 * slow)) said "vorlan: screenshot "; then
        fail "F12 told nothing"
    else
        shot=$(sed -n 's/^vorlan: screenshot //p' "$err" | head -1)
        [ "${shot%/*}" = "$folder" ] || fail "the picture went to $shot, not into $folder"
        # Whole: the PNG signature at its start and the IEND chunk at its end.
        if [ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ] ||
            [ "$(tail -c 8 "$shot" | head -c 4)" != IEND ]; then
            fail "$shot is no whole PNG"
        fi
    fi
    xdotool search --name '^Vorlan$' windowfocus --sync key Escape 2>/dev/null
    finish
    if [ "$status" != 0 ]; then
        fail "exit $status after Esc"
    # (A beep without a sound device is the terminal's bell, on stderr before its line.)
    elif tr -d '\a' <"$err" | grep -qvi '^vorlan: '; then
        fail "a line on stderr does not name the program"
    elif [ -n "$(find "$folder" -name '.*' 2>/dev/null)" ]; then
        fail "a temporary was left in $folder"
    else
        echo "ok     $name"
    fi
}

# No thread to be had: the game cannot start, in one line, or plays on without what needs a
# thread, as its SDL has it (below).
# Root is not held by the limit: the case runs as a user id nobody on this machine has, one of
# this script's own (its process id is no other running script's), as the limit counts every
# process of the user.
unprivileged=""
if [ "$(id -u)" = 0 ]; then
    for uid in $((200000000 + $$)) $((300000000 + $$)); do
        getent passwd "$uid" >/dev/null || pgrep -u "$uid" >/dev/null || {
            unprivileged=$uid
            break
        }
    done
    [ -n "$unprivileged" ] && setpriv --reuid="$unprivileged" --regid="$unprivileged" \
        --clear-groups test -x "$build/Vorlan" 2>/dev/null || unprivileged=none
fi
if [ "$unprivileged" = none ]; then
    echo "SKIPPED: threads (no user but root can run $build/Vorlan here)"
else
    start threads "$unprivileged" "ulimit -u 1"
    # Which threads an SDL makes at its start is its own business: SDL 2's event queue takes its
    # timer thread there, and the game cannot start (one line, its error box, status 1 once the
    # box is answered); SDL 3 (under sdl2-compat) makes none there, and the game plays on as
    # with one thread to spare below. Either is fine; a hang, a signal or an abort is not.
    box_or_gone_or_window() { gone || box_only || window_there; }
    within $((30 * slow)) box_or_gone_or_window
    if ! gone && window_there; then
        expect_play "$work/threads/home/Pictures/Vorlan" \
            "vorlan: no screenshot: no thread to write it on: "
    else
        if ! gone && [ -n "$(box)" ]; then
            xdotool windowfocus --sync "$(box)" key Return 2>/dev/null
        fi
        finish
        if [ "$status" = hung ]; then
            fail "hung"
        elif [ "$status" -ge 128 ] || said "terminate called"; then
            fail "exit $status: ended by a signal"
        elif [ "$status" != 1 ]; then
            fail "exit $status, not 1"
        elif [ "$(grep -c . "$err")" -gt 1 ]; then
            fail "$(grep -c . "$err") lines on stderr, more than one"
        else
            echo "ok     threads (ulimit -u 1: $(head -1 "$err"))"
        fi
    fi
    # One thread beside the game's own, which SDL's timer takes at the start and keeps: the game
    # plays on without what needs one more (its sound, the screenshots' writer), and F12 says
    # so in one line.
    start one-thread "$unprivileged" "ulimit -u 2"
    expect_play "$work/one-thread/home/Pictures/Vorlan" \
        "vorlan: no screenshot: no thread to write it on: "
    # Nor is there one for the sound's output: a round is played without sound, and that is
    # told once. Enter starts the round and the Esc typed with it ends it (the keys wait while
    # the round starts): the end screen writes the count, and Esc there leaves with status 0.
    start one-thread-round "$unprivileged" "ulimit -u 2" --score-file "$work/one-thread-round/count"
    counted() { [ -s "$work/one-thread-round/count" ]; }
    if ! within $((30 * slow)) window_there; then
        fail "no window within $((30 * slow)) s"
        finish
    else
        xdotool search --name '^Vorlan$' windowfocus --sync key Return Escape 2>/dev/null
        within $((40 * slow)) counted || fail "no count written: the round did not start and end"
        xdotool search --name '^Vorlan$' windowfocus --sync key Escape 2>/dev/null
        finish
        told=$(grep -c 'Failed to Create DirectSound' "$err")
        if [ "$status" != 0 ]; then
            fail "exit $status after Esc on the end screen"
        elif [ "$told" != 1 ]; then
            fail "the sound's failure told $told times, not once"
        elif tr -d '\a' <"$err" | grep -qvx 'vorlan: Failed to Create DirectSound\.\?'; then
            fail "more on stderr than the sound's failure"
        elif counted; then
            echo "ok     $name"
        fi
    fi
fi

# Little address space: below what a run needs the game says so, at once (fontconfig and
# FluidSynth would fault later, an OpenGL driver print Xlib's lines); with enough it plays, its
# picture made on the processor.
if [ "$kind" = sanitizer ]; then
    echo "SKIPPED: address space (AddressSanitizer's shadow memory takes more than any limit)"
else
    for kib in 60000 120000 250000; do
        start "address-space-$kib" "" "ulimit -v $kib"
        expect_refusal "vorlan: the address space limit (ulimit -v) leaves "
    done
    start address-space-enough "" "ulimit -v 1000000"
    expect_play "$work/address-space-enough/home/Pictures/Vorlan"
fi

# user-dirs.dirs a named pipe with a writer that never writes: it counts as no file, so F12
# writes into ~/Pictures at once, and Esc ends the game.
mkdir -p "$work/fifo-user-dirs/config"
mkfifo "$work/fifo-user-dirs/config/user-dirs.dirs"
sleep infinity <>"$work/fifo-user-dirs/config/user-dirs.dirs" &
holder=$!
start fifo-user-dirs "" ":"
expect_play "$work/fifo-user-dirs/home/Pictures/Vorlan"

[ "$failures" -eq 0 ] || exit 1
