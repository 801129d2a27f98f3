#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Plays a checked-in demo as fast as it goes: it must stay in step to its last check (status 0)
# and end with the hits the round had.
#   timedemo_check.sh VORLAN DEMO HITS MUSIC
set -u
vorlan=$1 demo=$2 hits=$3 music=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
line=$(cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$vorlan" --window \
    --music "$music" --score-file "$work/score.dat" --timedemo "$demo" 2>"$work/err")
status=$?
echo "$line"
cat "$work/err" >&2
[ "$status" -eq 0 ] || { echo "FAILED: status $status"; exit 1; }
[[ "$line" =~ ^.*:\ [0-9]+\ frames,\ .*\ frames/s,\ .*\;\ ${hits}\ hits$ ]] ||
    { echo "FAILED: not the line of a run with $hits hits"; exit 1; }
[ ! -e "$work/score.dat" ] || { echo "FAILED: a played demo wrote the score file"; exit 1; }
echo "in step to the end, $hits hits"
