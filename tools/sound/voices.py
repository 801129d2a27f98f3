# SPDX-License-Identifier: GPL-2.0-or-later
"""The spoken lines of the game: espeak-ng says the words, sox and a little numpy give each
speaker his character.

espeak's voice is too steady to pass for a person: its pitch holds dead level and its vowels
are pure buzz. So each line gets a tune of its own (sox bend), a slow waver of a few cents,
and breath: noise that follows the loudness of the voice.

Each line is then fitted to its slot: leading and trailing silence trimmed, sped up (pitch
kept) if it runs too long, short fades so it neither starts nor stops with a click,
normalised to -1 dBFS. The results are 16-bit mono WAVs at 11,025 Hz; makewav.py turns them
into the game's 8-bit sounds.

Usage: voices.py OUTDIR [WORKDIR]
"""

import os
import random
import subprocess
import sys
import wave
from collections import namedtuple

import numpy as np

RATE = 11025
WORK_RATE = 44100
LEAD_IN = 0.012  # seconds of quiet before the first sound, so the attack is not cut

Line = namedtuple("Line", "stem size voice speed pitch words character breath after")
# stem: the sound file's name; size: the slot's sample count; voice, speed (words a minute),
# pitch (0-99): espeak's settings; character: sox effects that make the speaker, with "bend"
# for the line's tune; breath: how much noise rides on the voice; after: sox effects once the
# line fits its slot (a room).
LINES = [
    # a whiny young man, drawn out and high, the voice rising and then wailing down: "Neeein!"
    Line("2-nein", 9480, "de+m7", 95, 70, "[[n'e:aI:::n]]",
         "pitch 250 bend 0.08,350,0.2 0.05,-800,0.45 bass -4 treble +3"
         " compand 0.01,0.2 -60,-60,-30,-12,0,-4 -6", 0.05,
         "pad 0 0.2 reverb 20 50 40 100 0 -3"),
    # a grumpy old Bavarian, his voice shaky with age: low, quick and muttered, the question
    # going up at the end
    Line("3-koennens", 11356, "de+grandpa", 210, 30, "Könnens ned aufpassen?",
         "pitch -200 bend 0.62,250,0.3 bass +6 overdrive 4"
         " compand 0.02,0.2 -60,-60,-30,-10,0,-4 -4", 0.08,
         ""),
    # a shouting hothead: strained and hoarse, leaning on the "o", in a big room
    Line("4-idioten", 9920, "de+m3", 125, 70, "Idioten!",
         "pitch 150 bend 0.15,250,0.12 0.02,-600,0.25 overdrive 9 treble +3"
         " compand 0.005,0.1 -60,-60,-25,-8,0,-3 -4", 0.12,
         "pad 0 0.3 reverb 35 50 70 100 0 -2"),
    # a sharp woman, fed up: quick, dry, the voice dropping
    Line("5-desnerv", 6544, "de+f2", 170, 62, "Des nervt!",
         "bend 0.12,-350,0.25 highpass 180 treble +2 compand 0.01,0.15 -60,-60,-30,-10,0,-3 -4",
         0.04, ""),
    # a gruff robber, deep and rough, coming down hard on "Ding"
    Line("6-hermit", 9420, "de+m2", 200, 22, "Her mit dem Ding!",
         "pitch -350 bend 0.5,-250,0.25 bass +8 overdrive 6"
         " compand 0.01,0.2 -60,-60,-30,-10,0,-4 -4", 0.07,
         "pad 0 0.2 reverb 15 50 30 100 0 -3"),
    # giving up with a sigh, the voice sinking: "I schmeiß hin!"
    Line("7-ischmeiss", 9936, "de+m4", 165, 42, "I schmeiß hin!",
         "pitch -100 bend 0,150,0.15 0.4,-450,0.4 bass +3"
         " compand 0.01,0.25 -60,-60,-30,-12,0,-4 -4", 0.10,
         "pad 0 0.2 reverb 25 50 60 100 0 -3"),
    # the call that opens a round; build.sh lays it 0.16 s after a brass hit, so it gets
    # the rest of the 8,810-sample slot
    Line("1-setzen-voice", 7046, "de+m5", 210, 45, "Los geht's!",
         "bend 0.05,200,0.15 bass +3 overdrive 3 compand 0.01,0.15 -60,-60,-30,-8,0,-3 -4",
         0.03, "pad 0 0.15 reverb 15 50 30 100 0 -3"),
]


def sox(*args):
    # -D: no dither, -R: repeatable runs
    subprocess.run(["sox", "-V1", "-D", "-R", *args], check=True)


def duration(path):
    out = subprocess.run(["soxi", "-D", path], check=True, capture_output=True, text=True)
    return float(out.stdout)


def waver(seed, cents=18, step=0.07, length=2.0):
    """A sox bend that lets the pitch drift up and down by a few cents, as a held voice does.
    Seeded by the line's name, so every run gives the same waver."""
    rng = random.Random(seed)
    args, level = ["bend"], 0.0
    for _ in range(int(length / step)):
        target = rng.uniform(-cents, cents)
        change = round(target - level, 1) or 0.5  # sox refuses a bend of nothing
        args.append(f"0,{change},{step}")
        level += change
    return args


def read(path):
    with wave.open(path, "rb") as w:
        return np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64)


def write(path, samples, rate):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(np.clip(np.round(samples), -32768, 32767).astype("<i2").tobytes())


def add_breath(samples, amount, seed):
    """Noise in the band where breath and hoarseness sit, riding on the voice's loudness."""
    rng = np.random.default_rng(seed)
    noise = rng.standard_normal(len(samples))
    spectrum = np.fft.rfft(noise)
    freqs = np.fft.rfftfreq(len(noise), 1 / WORK_RATE)
    spectrum[(freqs < 700) | (freqs > 6500)] = 0
    noise = np.fft.irfft(spectrum, len(noise))
    noise /= np.sqrt(np.mean(noise**2))
    window = int(0.015 * WORK_RATE)
    envelope = np.convolve(np.abs(samples), np.ones(window) / window, mode="same")
    return samples + amount * 1.25 * envelope * noise


def make_line(out_dir, work, line):
    seed = sum(line.stem.encode())
    slot = line.size / RATE
    raw = os.path.join(work, line.stem + "-espeak.wav")
    subprocess.run(["espeak-ng", "-v", line.voice, "-s", str(line.speed), "-p", str(line.pitch),
                    "-w", raw, line.words], check=True)
    shaped = os.path.join(work, line.stem + "-shaped.wav")
    # trim the silence espeak leaves on both ends, give the speaker his colour, then trim
    # again: pitch shifting leaves a little lead-in and a glottal stop ahead of a first vowel
    # a faint click, both of which the second trim takes away
    trim = ["silence", "1", "0.005", "-42d", "reverse", "silence", "1", "0.005", "-55d", "reverse"]
    sox(raw, "-c", "1", "-b", "16", shaped, "rate", "-v", str(WORK_RATE), *trim,
        *line.character.split(), *waver(seed), "silence", "1", "0.02", "-42d", *trim[4:],
        "fade", "t", "0.004")
    voice = read(shaped)
    write(shaped, add_breath(voice, line.breath, seed) * 0.7, WORK_RATE)

    spoken = duration(shaped)
    room = slot - LEAD_IN - 0.03
    fitted = os.path.join(work, line.stem + "-fitted.wav")
    tempo = ["tempo", "-s", f"{spoken / room:.4f}"] if spoken > room else []
    # espeak stops dead on the last phoneme; let it die away as a voice does
    sox(shaped, fitted, "fade", "t", "0", f"{spoken:.4f}", "0.07", *tempo, *line.after.split())
    done = os.path.join(out_dir, line.stem + ".wav")
    # fades at both ends and exactly the slot's length
    size = line.size
    sox(fitted, "-b", "16", done, "gain", "-n", "-1", "rate", "-v", str(RATE),
        "pad", f"{LEAD_IN}", "0", "trim", "0", f"{size}s", "pad", "0", f"{size}s",
        "trim", "0", f"{size}s", "fade", "t", "0.004", f"{size}s", "0.03", "gain", "-n", "-1")
    return spoken, tempo


def main():
    out_dir = sys.argv[1]
    work = sys.argv[2] if len(sys.argv) > 2 else out_dir
    os.makedirs(out_dir, exist_ok=True)
    os.makedirs(work, exist_ok=True)
    for line in LINES:
        spoken, tempo = make_line(out_dir, work, line)
        print(f"{line.stem:16} spoken {spoken:5.2f} s  slot {line.size / RATE:5.2f} s  "
              f"{' '.join(tempo)}")


if __name__ == "__main__":
    main()
