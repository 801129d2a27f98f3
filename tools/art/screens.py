# SPDX-License-Identifier: GPL-2.0-or-later
"""Images 0 and 8: the title screen and the end screen."""

import numpy as np

import figure
import lettering
import palette as pal
import sword
import tree
from paint import SERIF, SERIF_BOLD, SERIF_ITALIC, dither, grid, stamp, value_noise

W, H = 640, 480


def title(land):
    """The villain stands at the edge of the meadow under the windmill's hill; a big sword
    leans into the picture from the lower left; the name in gold above."""
    canvas = land[:, 150:790].copy()
    stamp(canvas, tree.tree(), -98, 178)
    villain = figure.figure(0, s=1.75)
    stamp(canvas, villain, 452, 166)

    blade = sword.draw_sword(W, H, tip=(318, 222), guard=(140, 392), pommel=(62, 468),
                             blade_w=22, guard_half=46, guard_thick=15, grip_w=15,
                             pommel_r=13, tip_len=0.14)
    stamp(canvas, blade, 0, 0)

    lettering.title_word(canvas, 320, 20, 124)
    lettering.line(canvas, "Eine Minute. Ein Schwert. Ein Schurke.", 320, 128, 22,
                   SERIF_ITALIC, pal.PAPER_LIGHT, anchor="mt", outline=pal.INK)
    lettering.line(canvas, "Drücke Enter, um zu beginnen", 320, 446, 30, SERIF_BOLD,
                   pal.RAMPS["sun"][2], anchor="mt", outline=pal.OUTLINE, shadow=pal.INK)
    return canvas


def frame(canvas, x0, y0, x1, y1, ramp, width):
    """A bevelled frame: light on the top and left, shade on the bottom and right."""
    n = len(ramp)
    for k in range(width):
        light = ramp[min(n - 1, n - 1 - k // 2)] if k < width - 1 else ramp[0]
        shade = ramp[max(0, k // 2 - 1)]
        canvas[y0 + k, x0 + k:x1 - k] = light
        canvas[y0 + k:y1 - k, x0 + k] = light
        canvas[y1 - 1 - k, x0 + k:x1 - k] = shade
        canvas[y0 + k:y1 - k, x1 - 1 - k] = shade
    canvas[y0, x0:x1] = pal.OUTLINE
    canvas[y1 - 1, x0:x1] = pal.OUTLINE
    canvas[y0:y1, x0] = pal.OUTLINE
    canvas[y0:y1, x1 - 1] = pal.OUTLINE


def ending(land):
    """On black: the name, the news that the minute is over, a parchment with the score lines
    (the game writes the count at (100, 220) in blue), and a small framed painting: the
    villain's hat left in the grass beside the sword."""
    rng = np.random.default_rng(8)
    canvas = np.full((H, W), pal.END_BLACK, np.uint8)

    lettering.title_word(canvas, 320, 14, 96, shadow=5)
    lettering.line(canvas, "Die Minute ist um!", 320, 112, 36, SERIF_BOLD, pal.RAMPS["sun"][1],
                   anchor="mt", outline=pal.RAMPS["coat"][0])

    # Parchment, light and quiet where the count goes, a little mottled towards its rim.
    x0, y0, x1, y1 = 56, 168, 444, 448
    ys, xs = grid(H, W)
    edge = np.minimum.reduce([xs - x0, x1 - xs, ys - y0, y1 - ys]) / 40.0
    mottle = 0.25 * (value_noise(H, W, 14, rng) - 0.5)
    paper = 1.0 - np.clip(0.5 - edge, 0, 0.5) * 1.2 + np.where(edge < 0.8, mottle, 0)
    canvas[y0:y1, x0:x1] = dither(paper, [pal.PAPER_DARK, pal.PAPER_MID, pal.PAPER_LIGHT])[y0:y1, x0:x1]
    canvas[206:276, 86:424] = pal.PAPER_LIGHT
    frame(canvas, x0 - 6, y0 - 6, x1 + 6, y1 + 6, pal.RAMPS["bark"], 6)

    ink = pal.INK_BROWN
    lettering.line(canvas, "Deine Treffer in dieser Runde:", 100, 182, 22, SERIF_BOLD, ink)
    lines = [
        (290, "Sie wurden in der Datei", SERIF, ink),
        (316, "Highscore.dat gespeichert,", SERIF_BOLD, pal.RED_INK),
        (342, "die das Spiel für dich aufhebt.", SERIF, ink),
        (392, "Enter oder Esc beendet das Spiel.", SERIF_BOLD, ink),
    ]
    for y, text, font, colour in lines:
        lettering.line(canvas, text, 100, y, 22, font, colour)
    canvas[378, 100:404] = pal.PAPER_DARK

    # The painting: a piece of the meadow below the windmill.
    px0, py0, pw, ph = 470, 168, 130, 280
    scene = land[150:150 + ph, 226:226 + pw].copy()
    hat = figure.figure(0, s=2)[0:41].copy()
    hat[np.isin(hat, pal.RAMPS["skin"])] = 0
    hat[np.isin(hat, pal.RAMPS["cloud"])] = 0
    stamp(scene, hat[:, 20:120], 6, 232)
    stuck = sword.draw_sword(pw, ph, tip=(88, 268), guard=(98, 196), pommel=(102, 168),
                             blade_w=7, guard_half=16, guard_thick=5, grip_w=5, pommel_r=4.5,
                             tip_len=0.2)
    stamp(scene, stuck, 0, 0)
    canvas[py0:py0 + ph, px0:px0 + pw] = scene
    frame(canvas, px0 - 8, py0 - 8, px0 + pw + 8, py0 + ph + 8, pal.RAMPS["gold"], 8)
    return canvas
