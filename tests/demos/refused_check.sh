#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Bad demo files given to the real program: each gives one line naming the file and what is
# wrong, status 1, and the score file is not touched. Crafted ones whose clock leaps by ages or
# goes back neither hang nor crash it.
#   refused_check.sh VORLAN GOOD_DEMO MUSIC MAKE_DEMO
set -u
vorlan=$1 good=$2 music=$3 make_demo=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
size=$(stat -c %s "$good")

printf 'hello\n' >text.vdm
# The format version, little-endian after the 8-byte signature.
{ head -c 8 "$good"; printf '\x03\x00'; tail -c +11 "$good"; } >newer.vdm
# The last byte of the data digest (the header: signature, version, the game's version as a
# counted text, then 8 bytes of digest).
vlen=$(od -An -tu1 -j10 -N1 "$good" | tr -d ' ')
at=$((11 + vlen + 7))
{ head -c "$at" "$good"; printf '\xAA'; tail -c +$((at + 2)) "$good"; } >otherdata.vdm
head -c $((size / 2)) "$good" >cut.vdm
mkfifo pipe.vdm
mkdir folder.vdm
"$make_demo" clock-leap "$good" leap.vdm && "$make_demo" clock-back "$good" back.vdm || exit 1

failed=0
while IFS='|' read -r file expected; do
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 120 "$vorlan" --window \
        --music "$music" --score-file "$work/score.dat" --timedemo "$file" >out 2>err
    status=$?
    line=$(cat err)
    if [ "$status" -ne 1 ] || [ "$(wc -l <err)" -ne 1 ] || [ -s out ] ||
        ! [[ "$line" =~ ^$file:\ $expected$ ]]; then
        echo "FAILED $file: status $status, stdout '$(cat out)', stderr '$line'"
        failed=1
    elif [ -e score.dat ]; then
        echo "FAILED $file: the score file was written"
        failed=1
    else
        echo "ok $file: $line"
    fi
done <<'TABLE'
text.vdm|not a Vorlan demo
newer.vdm|a demo of a newer format \(version 3; this game plays version 2\)
otherdata.vdm|made with other game data \(vorlan .*\)
cut.vdm|the demo ends early at [0-9]+\.[0-9] s
missing.vdm|No such file or directory
pipe.vdm|not a file \(a folder, a pipe or a device\)
folder.vdm|not a file \(a folder, a pipe or a device\)
leap.vdm|out of step at frame [0-9]+ \([0-9.]+ s\): .*
TABLE

# A clock reading back before the first stands still for that reading, and the round plays on
# to the demo's end.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 120 "$vorlan" --window --nomusic \
    --score-file "$work/score.dat" --timedemo back.vdm >out 2>err
status=$?
if [ "$status" -ne 0 ] || [ -s err ] || ! [[ "$(cat out)" =~ ^back.vdm:\ [0-9]+\ frames ]] ||
    [ -e score.dat ]; then
    echo "FAILED back.vdm: status $status, stdout '$(cat out)', stderr '$(cat err)'"
    failed=1
else
    echo "ok back.vdm: $(cat out)"
fi

# Played in real time, the leap is a wait of ages: the player's end of it (the window's close,
# here a SIGTERM) is heard during the wait, and the playback ends as stopped.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout --preserve-status -k 10 6 "$vorlan" \
    --window --nomusic --score-file "$work/score.dat" --playdemo leap.vdm >out 2>err
status=$?
if [ "$status" -ne 0 ] || ! [[ "$(cat out)" =~ ^leap.vdm:\ [0-9]+\ hits\ \(stopped\ by\ the\ player\)$ ]] ||
    [ -e score.dat ]; then
    echo "FAILED --playdemo leap.vdm: status $status, stdout '$(cat out)', stderr '$(cat err)'"
    failed=1
else
    echo "ok --playdemo leap.vdm: $(cat out)"
fi

# A named pipe with nobody at its other end to record into: refused at the start, one line.
mkfifo record.vdm
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 60 "$vorlan" --window --nomusic \
    --score-file "$work/score.dat" --record record.vdm >out 2>err
status=$?
if [ "$status" -ne 1 ] || [ "$(cat err)" != "record.vdm: cannot be written: No such device or address" ]; then
    echo "FAILED --record into a pipe without a reader: status $status, stderr '$(cat err)'"
    failed=1
else
    echo "ok --record into a pipe without a reader: $(cat err)"
fi

# A good demo whose timing line cannot be written: one line on stderr, status 1, no score.
while IFS='|' read -r name redirect expected; do
    eval "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 120 \"\$vorlan\" --window \
        --music \"\$music\" --score-file \"\$work/score.dat\" --timedemo \"\$good\" $redirect 2>err"
    status=$?
    line=$(cat err)
    if [ "$status" -ne 1 ] || [ "$(wc -l <err)" -ne 1 ] || [ "$line" != "vorlan: standard output: $expected" ]; then
        echo "FAILED $name: status $status, stderr '$line'"
        failed=1
    elif [ -e score.dat ]; then
        echo "FAILED $name: the score file was written"
        failed=1
    else
        echo "ok $name: $line"
    fi
done <<'TABLE'
a full standard output|>/dev/full|No space left on device
a closed standard output|>&-|Bad file descriptor
TABLE
exit $failed
