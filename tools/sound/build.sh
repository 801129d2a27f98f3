#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Remakes the game's sounds (data/sounds/) and its background music (data/music/) from the
# scripts in this folder. Needs espeak-ng, sox, fluidsynth and Python 3 with numpy
# (scripts/install-art-tools). Intermediate renders go to $WORK, never into the repository.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
work=${WORK:-/tmp/vorlan-sound}
py=${PYTHON:-/usr/bin/python3}
soundfont=${SOUNDFONT:-/usr/share/sounds/sf2/FluidR3_GM.sf2}
rate=11025
export PYTHONDONTWRITEBYTECODE=1  # keep __pycache__ out of the repository
# every sox call below runs with -D (no dither: silence stays silent) and -R (repeatable)

rm -rf "$work/mid" "$work/render" "$work/final"
mkdir -p "$work/mid" "$work/render" "$work/final"

"$py" "$here/tunes.py" "$work/mid"
mkdir -p "$repo/data/music"
cp "$work/mid/hintergrund.mid" "$repo/data/music/hintergrund.mid"

# FluidSynth at 44.1 kHz, then one mono 16-bit channel at the game's rate.
render() {
  fluidsynth -ni -q -F "$work/render/$1-44k.wav" -r 44100 "$soundfont" "$work/mid/$1.mid" \
    >/dev/null
  sox -V1 -D -R "$work/render/$1-44k.wav" -b 16 "$work/render/$1.wav" remix - rate -v "$rate"
}
render title
render ende
render stab

# Title loop: whole bars fill its 231,160 samples; what rings on past the end is laid back
# over the start.
"$py" "$here/loopfold.py" "$work/render/title.wav" "$work/final/0-start.wav" 231160

# End tune: the held chord dies away in the last 0.7 s.
sox -V1 -D -R "$work/render/ende.wav" "$work/final/8-ende.wav" pad 0 2 trim 0 113390s \
  fade t 0.004 113390s 0.7 gain -n -1

"$py" "$here/voices.py" "$work/final" "$work/render"

# Start of a round: the brass hit, and the call coming in on its heels.
sox -V1 -D -R -m -v 0.55 "$work/render/stab.wav" \
  "|sox -V1 -D -R $work/final/1-setzen-voice.wav -p pad 0.16" \
  "$work/final/1-setzen.wav" pad 0 1 trim 0 8810s fade t 0.003 8810s 0.05 gain -n -1

"$py" "$here/makewav.py" "$work/final" "$repo/data/sounds"
