"""Image 7: the hit mark, a small splash of red."""

import numpy as np

import palette as pal

# Drawn pixel by pixel: at 12 x 11 a hand-placed shape reads better than any formula.
# '.' see-through, 'o' rim, 'd' dark red, 'r' red, 'h' highlight.
SPLASH = [
    "............",
    "............",
    "...o....o...",
    "....odro....",
    "..odrrhdo...",
    "...drhrrd...",
    "..odrrrdo...",
    "....oddo.o..",
    "...o..o.....",
    "............",
    "............",
]

_COLOURS = {
    ".": 0,
    "o": pal.RAMPS["blood"][0],
    "d": pal.RAMPS["blood"][1],
    "r": pal.RAMPS["blood"][2],
    "h": pal.RAMPS["flower"][0],
}


def hit_mark():
    return np.array([[_COLOURS[c] for c in row] for row in SPLASH], np.uint8)
