# SPDX-License-Identifier: GPL-2.0-or-later
"""Images 3 and 4: the target, a moustached villain in a top hat and a red coat, in two walking
steps. Hat, face and shoulders fill the upper part of the figure, where a hit counts."""

import numpy as np

import palette as pal
from paint import Layered, Shapes, cylinder_light, grid, sphere_light

W, H = 70, 160

# Two steps: legs apart with the left arm forward, then legs crossing with the right arm
# forward. Points are (x, y) at scale 1: hip, knee, ankle for each leg; shoulder, elbow, hand
# for each arm; the arm listed first swings back and is painted behind the coat.
STEPS = [
    {
        "legs": [[(31, 108), (26, 128), (20, 147)], [(44, 108), (49, 128), (55, 147)]],
        "boots": [(15, 150, -1), (60, 150, 1)],
        "back_arm": [(56, 50), (63, 70), (65, 89)],
        "front_arm": [(19, 50), (16, 68), (24, 84)],
    },
    {
        "legs": [[(44, 108), (41, 128), (33, 148)], [(31, 108), (35, 128), (41, 147)]],
        "boots": [(29, 151, -1), (45, 150, 1)],
        "back_arm": [(19, 50), (11, 70), (9, 89)],
        "front_arm": [(56, 50), (59, 68), (51, 84)],
    },
]


def figure(step, s=1):
    """Paint walking step 0 or 1 at scale s (s = 1 is the game's sprite; the title screen
    uses a larger one)."""
    w, h = int(round(W * s)), int(round(H * s))
    L = Layered(w, h, contrast=2.5)
    sh = Shapes(w, h)
    ys, xs = grid(h, w)
    R = pal.RAMPS

    def P(pts):
        return [(x * s, y * s) for x, y in pts]

    def limb(pts, width, ramp, bias=0.0):
        pts = P(pts)
        mask = sh.line(pts, width * s)
        light = cylinder_light(h, w, pts[0], pts[-1], width * s / 2) + bias
        L.fill(mask, ramp, light)
        return mask

    def ball(cx, cy, rx, ry, ramp, bias=0.0, seam=True):
        m = sh.ellipse(cx * s, cy * s, rx * s, ry * s)
        L.fill(m, ramp, sphere_light(h, w, cx * s, cy * s, max(rx, ry) * s) + bias, seam)
        return m

    st = STEPS[step]

    # Back arm, then legs and boots, behind the coat.
    limb(st["back_arm"], 7, R["coat"], -0.15)
    ball(*st["back_arm"][2], 3.6, 3.6, R["skin"], -0.1)
    for leg in st["legs"]:
        limb(leg, 9, R["cloth"])
    for bx, by, d in st["boots"]:
        boot = sh.polygon(P([(bx - 6 - 2 * (d < 0), by - 7), (bx + 5, by - 7),
                             (bx + 6 + 3 * (d > 0), by + 3), (bx - 7 - 3 * (d < 0), by + 3)]))
        L.fill(boot, R["bark"][:4], 0.75 - (ys - (by - 7) * s) / (12.0 * s))

    # The coat: broad shoulders narrowing to the belt, then flaring into tails.
    coat = sh.polygon(P([(22, 45), (53, 45), (60, 51), (57, 84), (61, 114), (14, 114),
                         (18, 84), (15, 51)]))
    L.fill(coat, R["coat"], 0.85 - (xs - 14 * s) / (50.0 * s) + 0.12 * (ys < 60 * s))
    split = sh.polygon(P([(37, 92), (38.5, 92), (40, 114), (35, 114)]))
    L.fill(split, R["cloth"], 0.2)
    shirt = sh.polygon(P([(31, 43), (44, 43), (37.5, 62)]))
    L.fill(shirt, R["cloud"][1:], 0.9 - (ys - 43 * s) / (25.0 * s))
    cravat = sh.polygon(P([(35, 44), (40, 44), (38.5, 54), (37.5, 56), (36.5, 54)]))
    L.fill(cravat, R["cloth"], 0.5)
    belt = sh.polygon(P([(18, 84), (57, 84), (57, 90), (18, 90)]))
    L.fill(belt, R["cloth"], 0.6 - (xs - 18 * s) / (60.0 * s))
    buckle = sh.polygon(P([(34, 83), (41, 83), (41, 91), (34, 91)]))
    L.fill(buckle, R["gold"], 0.9 - (ys - 83 * s) / (9.0 * s))
    for by in (66, 75, 97, 106):
        for bx in (31, 44):
            ball(bx, by, 1.6, 1.6, R["gold"], 0.2, seam=False)
    for ex in (19, 56):                                         # gold epaulettes
        m = sh.ellipse(ex * s, 47.5 * s, 6 * s, 3.2 * s)
        L.fill(m, R["gold"], 1.0 - (ys - 44 * s) / (7.0 * s))

    # Front arm over the coat, with a white cuff and the hand.
    limb(st["front_arm"], 7, R["coat"], 0.05)
    cx, cy = st["front_arm"][2]
    ball(cx, cy - 1, 4.2, 2.2, R["cloud"][1:], 0.1)
    ball(cx, cy + 2, 3.8, 3.8, R["skin"])

    # Head: ears, face, ears' shading, the villain's features.
    ball(22.5, 31, 3, 4, R["skin"], -0.1)
    ball(52.5, 31, 3, 4, R["skin"], -0.2)
    ball(37.5, 30, 14, 13.5, R["skin"], 0.1)
    chin = sh.polygon(P([(27, 36), (48, 36), (44, 43), (31, 43)]))
    L.fill(chin, R["cloth"][1:], 0.55 + 0.4 * ((np.floor(xs / s) + np.floor(ys / s)) % 2 == 0), seam=False)  # stubble
    for ex in (32, 43):
        m = sh.ellipse(ex * s, 26.5 * s, 3.2 * s, 2.4 * s)
        L.fill(m, R["cloud"], 0.95, seam=False)
        m = sh.ellipse((ex - 1) * s, 27 * s, 1.3 * s, 1.6 * s)  # eyes glance to the left
        L.fill(m, [pal.OUTLINE], 0, seam=False)
    brows = (sh.line(P([(27, 20.5), (35, 24)]), 2.6 * s) |
             sh.line(P([(48, 20.5), (40, 24)]), 2.6 * s))
    L.fill(brows, R["cloth"], 0.15, seam=False)
    nose = sh.ellipse(37.5 * s, 32 * s, 3.6 * s, 3.4 * s)
    L.fill(nose, R["coat"][2:] + R["skin"][3:], sphere_light(h, w, 37.5 * s, 32 * s, 3.6 * s))
    mouth = sh.line(P([(32, 40), (37.5, 41.5), (43, 40)]), 1.4 * s)
    L.fill(mouth, [R["coat"][0]], 0, seam=False)
    tache = (sh.line(P([(37.5, 36), (31, 37), (26, 36), (23.5, 33), (25, 31)]), 2.6 * s) |
             sh.line(P([(37.5, 36), (44, 37), (49, 36), (51.5, 33), (50, 31)]), 2.6 * s))
    L.fill(tache, R["cloth"], 0.7 - (ys - 31 * s) / (8.0 * s))

    # Top hat with a red band; its brim spans the whole width of the hit box.
    crown = sh.polygon(P([(26, 0), (49, 0), (47.5, 15), (27.5, 15)]))
    L.fill(crown, R["cloth"], 0.85 - (xs - 26 * s) / (24.0 * s))
    band = sh.polygon(P([(27, 10.5), (48, 10.5), (47.7, 14.5), (27.3, 14.5)]))
    L.fill(band, R["coat"], 0.8 - (xs - 27 * s) / (24.0 * s))
    brim = sh.ellipse(37.5 * s, 16.5 * s, 22.4 * s, 3.4 * s)
    L.fill(brim, R["cloth"], 0.75 - (xs - 15 * s) / (50.0 * s))

    return L.finish()
