#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A game whose hit counts twice plays a demo with hits: out of step, at a check after the first
# hit, with one line and status 1.
#   changed_rule_check.sh VORLAN_DOUBLE_HIT DEMO MUSIC
set -u
vorlan=$1 demo=$2 music=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$vorlan" --window --music "$music" --score-file "$work/score.dat" \
    --timedemo "$demo" >"$work/out" 2>"$work/err"
status=$?
cat "$work/out" "$work/err"
[ "$status" -eq 1 ] || { echo "FAILED: status $status, not 1"; exit 1; }
grep -qE "^.*: out of step at frame [0-9]+ \([0-9.]+ s\): the (page|round's state) differs$" \
    "$work/err" || { echo "FAILED: no out-of-step line"; exit 1; }
[ "$(wc -l <"$work/err")" -eq 1 ] || { echo "FAILED: more than one line"; exit 1; }
