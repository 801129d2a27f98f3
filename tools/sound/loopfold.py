# SPDX-License-Identifier: GPL-2.0-or-later
"""Makes the title tune loop without a seam.

The tune is rendered once with everything that rings on after its last bar: the reverb, the
held notes, the cymbal. Cut at the loop length, that tail would simply be lost and the jump
back to the start would click; laid over the start instead, it sounds exactly as it would if
the tune had played round once before, so the end flows straight into the beginning.

Usage: loopfold.py RENDER.wav OUT.wav SAMPLES
RENDER is 16-bit mono; OUT is the loop of exactly SAMPLES samples, normalised to -1 dBFS.
"""

import sys
import wave

import numpy as np


def fold(render, length):
    loop = np.zeros(length)
    body = render[:length]
    loop[: len(body)] = body
    tail = render[length:]
    while len(tail):  # a tail longer than the loop wraps round more than once
        part = tail[:length]
        loop[: len(part)] += part
        tail = tail[length:]
    return loop


def main():
    src, dst, length = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with wave.open(src, "rb") as w:
        if (w.getnchannels(), w.getsampwidth()) != (1, 2):
            raise SystemExit(f"{src}: expected 16-bit mono")
        rate = w.getframerate()
        render = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64)
    loop = fold(render, length)
    peak = np.max(np.abs(loop))
    loop = np.round(loop * (32767 * 10 ** (-1 / 20) / peak)).astype("<i2")
    with wave.open(dst, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(loop.tobytes())


if __name__ == "__main__":
    main()
