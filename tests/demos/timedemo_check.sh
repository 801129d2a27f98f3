#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Plays a checked-in demo as fast as it goes: it must stay in step to its last check (status 0)
# and end with the hits the round had.
#   timedemo_check.sh VORLAN DEMO HITS MUSIC [FONT_FOLDER]
# With FONT_FOLDER the game sees only the fonts of that folder, as on a machine whose fonts draw
# the count's letters otherwise than the recording one's did.
set -u
vorlan=$1 demo=$2 hits=$3 music=$4 fonts=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "$fonts" ]; then
    [ -d "$fonts" ] || { echo "FAILED: no font folder $fonts"; exit 1; }
    cat >"$work/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$fonts</dir>
  <cachedir>$work/font-cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
EOF
    export FONTCONFIG_FILE=$work/fonts.conf
fi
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
