# SPDX-License-Identifier: GPL-2.0-or-later
"""Image 7: the hit mark, a small splash of red."""

import numpy as np

import palette as pal

# Drawn pixel by pixel: at 12 x 11 a hand-placed shape reads better than any formula.
# A bright core, a darker body and flung droplets; everything stays inside columns 2-8 and
# rows 2-8, the part the game centres on the shot.
# '.' see-through, 'd' dark red, 'r' red, 'R' bright red.
CORE = [
    "d..d...",
    ".d.r..d",
    "..rrrd.",
    "drRRRr.",
    ".rRRrrd",
    ".drrd..",
    "d...d.d",
]

_COLOURS = {
    ".": 0,
    "d": pal.RAMPS["blood"][0],
    "r": pal.RAMPS["blood"][1],
    "R": pal.RAMPS["blood"][2],
}


def hit_mark():
    mark = np.zeros((11, 12), np.uint8)
    mark[2:9, 2:9] = [[_COLOURS[c] for c in row] for row in CORE]
    return mark
