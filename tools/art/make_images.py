#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Makes the game's nine pictures and writes them, with the palette, to data/images/.

Run from anywhere: python3 tools/art/make_images.py [OUTPUT_FOLDER]
Everything is drawn from code with fixed random seeds, so the output is the same every run.
"""

import os
import sys

import numpy as np

sys.dont_write_bytecode = True  # keep tools/art free of __pycache__ folders
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import figure  # noqa: E402
import library  # noqa: E402
import scenery  # noqa: E402
import screens  # noqa: E402
import splash  # noqa: E402
import sword  # noqa: E402
import tree  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

SIZES = [(640, 480), (1280, 480), (194, 199), (70, 160), (70, 160), (47, 72), (47, 72),
         (12, 11), (640, 480)]
SEE_THROUGH = range(2, 8)   # the pictures the game draws with index 0 left out


def check(images):
    """The rules the game relies on; a broken picture stops the run instead of the game."""
    for i, (_, _, px) in enumerate(images):
        h, w = px.shape
        assert (w, h) == SIZES[i], f"image {i} is {w}x{h}"
        # 100-245 are all black; only the end screen may use one of them, index 100.
        lowest_spare = 101 if i == 8 else 100
        assert not ((px >= lowest_spare) & (px <= 245)).any(), f"image {i} uses a spare black"
    for i, (tx, ty) in ((5, (7, 1)), (6, (17, 22))):
        px = images[i][2]
        rows = np.nonzero((px != 0).any(axis=1))[0]
        assert rows[0] == ty and list(np.nonzero(px[ty])[0]) == [tx], f"sword tip of image {i}"
    mark = images[7][2]
    ys, xs = np.nonzero(mark)
    assert ys.min() >= 2 and ys.max() <= 8 and xs.min() >= 2 and xs.max() <= 8, "hit mark"
    for i in SEE_THROUGH:
        assert (images[i][2] != 0).any(), f"image {i} is empty"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "data", "images")
    land = scenery.landscape()
    images = [
        ("0-title.bmp", "Titel", screens.title(land)),
        ("1-landscape.bmp", "Landschaft", land),
        ("2-tree.bmp", "Baum", tree.tree()),
        ("3-target1.bmp", "Figur1", figure.figure(0)),
        ("4-target2.bmp", "Figur2", figure.figure(1)),
        ("5-sword.bmp", "Schwert", sword.crosshair()),
        ("6-thrust.bmp", "Stoss", sword.thrust()),
        ("7-hit.bmp", "Treffer", splash.hit_mark()),
        ("8-end.bmp", "Ende", screens.ending(land)),
    ]
    check(images)
    library.write_library(out, images)
    print(f"wrote {len(images)} pictures and library.txt to {out}")


if __name__ == "__main__":
    main()
