# SPDX-License-Identifier: GPL-2.0-or-later
"""Turns the finished 16-bit renders into the game's sounds: 8-bit unsigned mono WAVs at
11,025 Hz of exactly the sample count each slot holds, and the library.txt that vorlan-lib
packs them by.

Usage: makewav.py RENDERDIR SOUNDDIR
RENDERDIR holds one 16-bit mono 11,025 Hz WAV per slot, named like the sound file.
"""

import os
import sys
import wave

import numpy as np

RATE = 11025

# index order; names are the game's own, up to 8 characters in code page 1252
SOUNDS = [
    ("0-start.wav", "Start", 231160),
    ("1-setzen.wav", "Setzen", 8810),
    ("2-nein.wav", "N e i n", 9480),
    ("3-koennens.wav", "könnens ", 11356),
    ("4-idioten.wav", "idioten", 9920),
    ("5-desnerv.wav", "des nerv", 6544),
    ("6-hermit.wav", "her mit ", 9420),
    ("7-ischmeiss.wav", "i schmei", 9936),
    ("8-ende.wav", "Ende", 113390),
]

# PCM, mono, 11,025 Hz, 11,025 bytes a second, 1 byte a sample frame, 8 bits, no extra bytes
FORMAT_HEX = "01000100112b0000112b0000010008000000"
RESERVED_HEX = "0000"


def name_hex(name):
    raw = name.encode("cp1252")
    if len(raw) > 11:
        raise ValueError(f"name too long: {name!r}")
    return (bytes([len(raw)]) + raw + bytes(11 - len(raw))).hex()


def to_unsigned8(samples16):
    # Plain rounding, no dither: silence stays exactly 128 instead of turning into hiss.
    return np.clip(np.round(samples16.astype(np.float64) / 256.0) + 128, 0, 255).astype(np.uint8)


def read16(path, expected):
    with wave.open(path, "rb") as w:
        if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (1, 2, RATE):
            raise ValueError(f"{path}: not 16-bit mono {RATE} Hz")
        frames = w.readframes(w.getnframes())
    samples = np.frombuffer(frames, dtype="<i2")
    if len(samples) != expected:
        raise ValueError(f"{path}: {len(samples)} samples, the slot holds {expected}")
    return samples


def write8(path, data):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def main():
    render_dir, sound_dir = sys.argv[1], sys.argv[2]
    os.makedirs(sound_dir, exist_ok=True)
    lines = ["# The game's sounds in index order, packed by vorlan-lib; remade by tools/sound/build.sh",
             "kind sound", "signature SL10"]
    for file, name, size in SOUNDS:
        data = to_unsigned8(read16(os.path.join(render_dir, file), size))
        write8(os.path.join(sound_dir, file), data)
        lines.append(f"sound {file} {name_hex(name)} 0 0 {FORMAT_HEX} {RESERVED_HEX}")
        peak = int(np.max(np.abs(data.astype(int) - 128)))
        print(f"{file:16} {size:7} bytes  peak {peak:3}/128  first {data[0]} last {data[-1]}")
    with open(os.path.join(sound_dir, "library.txt"), "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
