# SPDX-License-Identifier: GPL-2.0-or-later
"""Text on the title and end screens: the blackletter "Vorlan" in gold with a drop shadow, and
plain serif lines with an outline so they read on any background."""

import numpy as np

import palette as pal
from PIL import Image, ImageDraw, ImageFont

from paint import BLACKLETTER, SS, dilate, dither, grid, text_mask

# The blackletter face's own capital V is hard to tell from its D; ours is drawn from broad-pen
# strokes in the same weight: a heavy left stroke, a hairline right one with a diamond head.
V_STROKES = [
    [(0.02, 0.08), (0.10, 0.0), (0.27, 0.03), (0.53, 0.88), (0.46, 1.0), (0.31, 0.93)],
    [(0.42, 0.95), (0.66, 0.07), (0.72, 0.05), (0.49, 1.0)],
    [(0.64, 0.07), (0.71, -0.02), (0.78, 0.06), (0.71, 0.13)],
    [(0.00, 0.10), (0.05, 0.02), (0.12, 0.07), (0.06, 0.15)],
]
V_WIDTH = 0.76

GOLD = pal.RAMPS["gold"] + pal.RAMPS["sun"][1:]   # dark bronze up to pale yellow


def word_mask(text, size, w, h, cx, y):
    """The word in the blackletter face, centred on cx with its cap line at y; a leading V is
    drawn from V_STROKES."""
    font = ImageFont.truetype(BLACKLETTER, size)
    cap = -font.getbbox("D", anchor="ls")[1]
    own_v = text.startswith("V")
    rest = text[1:] if own_v else text
    rest_w = font.getbbox(rest, anchor="ls")[2]
    v_w = int(round((V_WIDTH + 0.02) * cap)) if own_v else 0
    x0 = cx - (v_w + rest_w) / 2.0
    baseline = y + cap
    img = Image.new("L", (w * SS, h * SS), 0)
    d = ImageDraw.Draw(img)
    big = ImageFont.truetype(BLACKLETTER, size * SS)
    d.text(((x0 + v_w) * SS, baseline * SS), rest, font=big, fill=255, anchor="ls")
    if v_w:
        for stroke in V_STROKES:
            d.polygon([((x0 + u * cap) * SS, (y + v * cap) * SS) for u, v in stroke], fill=255)
    a = np.asarray(img, float).reshape(h, SS, w, SS).mean(axis=(1, 3)) / 255.0
    return a >= 0.5


def shift(mask, dx, dy):
    out = np.zeros_like(mask)
    h, w = mask.shape
    out[max(dy, 0):h + min(dy, 0), max(dx, 0):w + min(dx, 0)] = \
        mask[max(-dy, 0):h - max(dy, 0), max(-dx, 0):w - max(dx, 0)]
    return out


def title_word(canvas, cx, y, size, text="Vorlan", shadow=6):
    """The game's name in a gold blackletter: dark outline, drop shadow, a bright band across
    the upper half of the letters like polished metal."""
    h, w = canvas.shape
    mask = word_mask(text, size, w, h, cx, y)
    rows = np.nonzero(mask.any(axis=1))[0]
    top, bottom = rows[0], rows[-1]
    ys, xs = grid(h, w)
    t = (ys - top) / max(bottom - top, 1)
    light = np.where(t < 0.45, 0.75 + 0.5 * t, 0.62 - 0.75 * (t - 0.45))
    light += 0.08 * np.sin(xs / 7.0)
    ring = dilate(mask, 2)
    canvas[shift(ring, shadow, shadow) & ~ring] = pal.INK
    canvas[ring & ~mask] = pal.OUTLINE
    canvas[mask] = dither(light, GOLD)[mask]
    # a thin highlight on the upper left of every stroke
    hi = mask & ~shift(mask, 1, 1) & (t < 0.6)
    canvas[hi] = pal.RAMPS["sun"][2]
    return top, bottom


def line(canvas, text, x, y, size, font, colour, anchor="la", outline=None, shadow=None):
    """One line of text, optionally ringed with an outline colour and a shadow one pixel down
    and right, so light letters hold up over a busy picture."""
    h, w = canvas.shape
    mask = text_mask(text, font, size, w, h, x, y, anchor=anchor, threshold=120)
    if shadow is not None:
        canvas[shift(dilate(mask, 1), 2, 2)] = shadow
    if outline is not None:
        canvas[dilate(mask, 1)] = outline
    canvas[mask] = colour
    return mask
