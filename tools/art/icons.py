#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Draws the game's icon, the villain's head in his top hat, in the sizes of the hicolor icon
theme, and writes them to dist/icons/hicolor/NxN/apps/vorlan.png.

Run from anywhere: python3 tools/art/icons.py [OUTPUT_FOLDER]
Each size is painted afresh at its own scale (the figure is drawn from shapes, so it can be),
with the game's palette, ordered dithering and one-pixel outline: a picture scaled down from a
large one goes muddy below 32 pixels, a picture painted at its size keeps its eyes and hat.
The output is the same on every run.
"""

import os
import sys

import numpy as np
from PIL import Image

sys.dont_write_bytecode = True  # keep tools/art free of __pycache__ folders
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import figure  # noqa: E402
import palette as pal  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

SIZES = [16, 22, 24, 32, 48, 64, 128, 256]

# The square of the walking figure (at scale 1) the icon shows: hat, face and the collar, the
# brim's full width with a little room on both sides.
HEAD_LEFT, HEAD_SIZE = 12.5, 50.0


def to_rgba(px):
    """Palette indexes to RGBA; index 0 is the sprites' see-through colour."""
    colours = np.array([entry[:3] for entry in pal.entries()], np.uint8)
    out = np.zeros(px.shape + (4,), np.uint8)
    out[..., :3] = colours[px]
    out[..., 3] = np.where(px == 0, 0, 255)
    return Image.fromarray(out, "RGBA")


def icon(size):
    scale = size / HEAD_SIZE
    px = figure.figure(0, scale)
    left = int(round(HEAD_LEFT * scale))
    head = px[:size, left:left + size]
    assert head.shape == (size, size), f"the head does not fill {size}x{size}"
    # The collar may run out at the sides (a bust); the hat and the face may not.
    upper = head[:int(size * 0.8)]
    assert (upper[:, 0] == 0).all() and (upper[:, -1] == 0).all(), f"the head is cut at {size}"
    return to_rgba(head)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "dist", "icons", "hicolor")
    for size in SIZES:
        folder = os.path.join(out, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        icon(size).save(os.path.join(folder, "vorlan.png"), optimize=True)
        print(f"{folder}/vorlan.png")


if __name__ == "__main__":
    main()
