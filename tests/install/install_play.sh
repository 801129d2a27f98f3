#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The installed game, played. The installed tree (stage_tree.sh: the package of VORLAN_PACKAGE
# unpacked, or `cmake --install` into a staging folder with the prefix /usr); the game started
# from that tree, from another folder, with HOME and XDG_DATA_HOME of this
# test: its title shows, no line about the music on stderr (it found the installed
# hintergrund.mid), a round played to its end (Enter, Esc, Enter), and the score written to
# $XDG_DATA_HOME/vorlan/Highscore.dat, read back by the installed vorlan-score. Then a copy of
# the build folder's game: its score still lands beside it.
#
# The staged game is not where the build's prefix says (/usr/local/games, say): it counts as
# installed because the install tree's data folder lies beside it (../share/games/vorlan),
# the same rule that serves a package unpacked anywhere.
# Arguments: BUILD_DIR PLAY_COMPARE PLAY_LOOK
set -u
source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/stage_tree.sh"
build=$1 compare=$2 look=$3
library=$build/data/Vorlan.iml
work=$(mktemp -d)
shot=$work/shot.rgb
game=""
xvfb=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    for log in "$work"/*.log "$work"/game.err; do
        [ -s "$log" ] && { echo "--- $(basename "$log"):"; cat "$log"; }
    done
    exit 1
}

root=$work/root
stage_tree "$build" "$root" "$work/install.log" || fail "installing failed"
start_xvfb "$work" || fail "Xvfb did not start"

running() { [ -n "$game" ] && kill -0 "$game" 2>/dev/null; }
gone() { ! running; }
window_there() {
    running || fail "the game ended before its window came"
    xdotool search --name '^Vorlan$' >/dev/null 2>&1
}
title_shown() {
    import -window root -depth 8 "rgb:$shot" 2>/dev/null && "$compare" "$library" "$shot" 0 >/dev/null 2>&1
}
shows() { # INDEX Y0 Y1: those rows of a library image on the screen, at scroll 0
    import -window root -depth 8 "rgb:$shot" 2>/dev/null || return 1
    local fraction
    fraction=$("$look" match "$library" "$shot" "$1" 0 "$2" "$3")
    awk "BEGIN{exit !(${fraction:-0} >= 0.999)}"
}

# One round from the title to leaving: FOLDER PROGRAM [VAR=VALUE...]. The mouse waits in a
# corner, away from the rows looked at.
play_round() {
    local from=$1 program=$2
    shift 2
    xdotool mousemove 625 472
    (cd "$from" && exec env "$@" SDL_AUDIODRIVER=dummy "$program") >/dev/null 2>"$work/game.err" &
    game=$!
    within 15 window_there || fail "$program: no game window"
    within 10 title_shown || fail "$program: the title screen is not image 0"
    xdotool key Return
    within 15 shows 1 0 120 || fail "$program: the landscape did not come after Enter"
    xdotool key Escape
    within 15 shows 8 0 200 || fail "$program: no end screen after Esc"
    xdotool key Return
    within 15 gone || fail "$program: the game did not leave after Enter on the end screen"
    wait "$game"
    local status=$?
    game=""
    [ "$status" -eq 0 ] || fail "$program: the game ended with status $status"
}

# ---- the installed game ----
mkdir -p "$work/home" "$work/elsewhere"
xdg=$work/xdg
play_round "$work/elsewhere" "$root/usr/games/vorlan" HOME="$work/home" XDG_DATA_HOME="$xdg"
echo "installed game: title shown, round played, status 0"
if grep -qi 'hintergrund\|midi' "$work/game.err"; then
    fail "the installed game did not find its music"
fi
echo "no music error on stderr"
[ -f "$xdg/vorlan/Highscore.dat" ] || fail "no score file in \$XDG_DATA_HOME/vorlan"
found=$(cd "$root" && find . -name Highscore.dat)
[ -z "$found" ] || fail "a score file in the installed tree: $found"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "files in the current folder: $(ls -A "$work/elsewhere")"
# The installed vorlan-score, without an argument, reads the file the installed game wrote.
stored=$(cd "$work/elsewhere" && HOME="$work/home" XDG_DATA_HOME="$xdg" "$root/usr/bin/vorlan-score") ||
    fail "vorlan-score cannot read the score file"
[ "$stored" = 0 ] || fail "the score file holds $stored, the round had no hit"
echo "score written to \$XDG_DATA_HOME/vorlan/Highscore.dat, vorlan-score reads $stored"

# Without HOME (nor XDG_DATA_HOME) the installed game has no home for its score: it says where
# the score goes instead, before anything else (here the missing display ends it).
(cd "$work/elsewhere" && env -u HOME -u XDG_DATA_HOME -u DISPLAY -u WAYLAND_DISPLAY \
    timeout -k 5 30 "$root/usr/games/vorlan") >/dev/null 2>"$work/homeless.err"
grep -qxF "vorlan: HOME is not set: the score is kept in ./Highscore.dat" "$work/homeless.err" ||
    fail "without HOME, no word of where the score goes: $(cat "$work/homeless.err")"
echo "without HOME: says the score is kept in ./Highscore.dat"

# ---- the game of the build folder, copied with its music as the build leaves them ----
mkdir -p "$work/copy"
cp "$build/Vorlan" "$build/hintergrund.mid" "$work/copy/" || fail "cannot copy the game"
rm -rf "$xdg"
play_round "$work/copy" ./Vorlan HOME="$work/home" XDG_DATA_HOME="$xdg"
[ -f "$work/copy/Highscore.dat" ] || fail "the build folder's game wrote no score beside itself"
[ ! -e "$xdg" ] || fail "the build folder's game wrote into \$XDG_DATA_HOME"
echo "build folder's game: score beside itself"
