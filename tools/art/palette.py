# SPDX-License-Identifier: GPL-2.0-or-later
"""The game's 256-colour palette.

Entries 0-9 and 246-255 are the Windows static colours, 10-99 are ours, 100-245 stay black
(only 100 is used, by the end screen's background). Every material gets a small ramp of
shades from dark to light; drawing code asks for ramps by name.
"""

STATIC_LOW = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128),
    (128, 0, 128), (0, 128, 128), (192, 192, 192), (192, 220, 192), (166, 202, 240),
]
STATIC_HIGH = [
    (255, 251, 240), (160, 160, 164), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# Our 90 colours, ramp by ramp, each ordered dark -> light. The order here fixes the indexes.
RAMPS_RGB = [
    ("sky", [(38, 72, 160), (46, 84, 172), (54, 96, 184), (64, 110, 194), (76, 124, 204),
             (90, 138, 212), (104, 152, 220), (120, 166, 226), (138, 180, 232),
             (156, 194, 236), (176, 208, 240), (198, 222, 244)]),
    ("cloud", [(132, 146, 180), (164, 176, 204), (196, 204, 224), (224, 230, 242),
               (248, 250, 252)]),
    ("sun", [(252, 176, 40), (254, 216, 72), (255, 244, 170)]),
    ("farhill", [(62, 104, 112), (74, 120, 120), (88, 136, 128), (104, 150, 136),
                 (122, 164, 146), (142, 178, 156)]),
    ("hill", [(24, 64, 28), (34, 84, 32), (46, 102, 36), (62, 120, 42), (80, 138, 48),
              (102, 156, 56), (128, 174, 68), (156, 192, 86)]),
    ("meadow", [(8, 30, 14), (12, 40, 18), (18, 52, 22), (24, 64, 26), (32, 78, 30),
                (42, 94, 34), (54, 110, 38)]),
    ("flower", [(214, 40, 48), (246, 210, 40), (244, 240, 232), (90, 120, 230),
                (176, 86, 196)]),
    ("bark", [(44, 26, 16), (72, 44, 24), (104, 68, 36), (138, 96, 56), (172, 130, 84)]),
    ("leaf", [(14, 46, 20), (22, 64, 24), (32, 84, 30), (46, 106, 36), (64, 128, 42),
              (90, 150, 50), (122, 174, 62)]),
    ("skin", [(150, 84, 58), (196, 122, 88), (232, 164, 124), (250, 204, 168)]),
    ("coat", [(72, 10, 30), (112, 20, 42), (156, 34, 52), (196, 62, 70)]),
    ("cloth", [(30, 30, 44), (50, 50, 68), (76, 76, 98)]),
    ("gold", [(128, 84, 16), (188, 136, 28), (232, 190, 64)]),
    ("steel", [(70, 78, 92), (112, 122, 138), (160, 170, 184), (206, 214, 224),
               (242, 246, 250)]),
    ("blood", [(110, 6, 10), (170, 14, 18), (226, 40, 36)]),
    ("water", [(40, 86, 150), (70, 124, 186), (130, 180, 222)]),
    ("outline", [(8, 8, 16)]),
    ("paper", [(40, 26, 20), (110, 70, 40), (188, 164, 116), (222, 204, 160), (240, 228, 196),
               (150, 22, 26)]),
]

RAMPS = {}
OWN = []
_next = 10
for _name, _colours in RAMPS_RGB:
    RAMPS[_name] = list(range(_next, _next + len(_colours)))
    OWN.extend(_colours)
    _next += len(_colours)
assert _next == 100, f"our colours must fill 10-99 exactly, they end at {_next - 1}"

# Named single entries used on their own.
OUTLINE = RAMPS["outline"][0]
INK = RAMPS["paper"][0]          # very dark brown for text shadows and frames
INK_BROWN = RAMPS["paper"][1]
PAPER_DARK = RAMPS["paper"][2]
PAPER_MID = RAMPS["paper"][3]
PAPER_LIGHT = RAMPS["paper"][4]
RED_INK = RAMPS["paper"][5]
END_BLACK = 100                  # the end screen's black, the one black entry above 99
YELLOW = 251
BLUE = 252
WHITE = 255


def entries():
    """All 256 entries as (r, g, b, flag)."""
    colours = STATIC_LOW + OWN + [(0, 0, 0)] * 146 + STATIC_HIGH
    assert len(colours) == 256
    return [(r, g, b, 1 if (i <= 100 or i >= 246) else 0) for i, (r, g, b) in enumerate(colours)]


def flat_rgb():
    """768 bytes for PIL's putpalette."""
    out = []
    for r, g, b, _ in entries():
        out += [r, g, b]
    return out
