# SPDX-License-Identifier: GPL-2.0-or-later
"""Image 2: the tree that stands four times on the landscape, in front of the walking target."""

import numpy as np

import palette as pal
from paint import Shapes, dilate, dither, grid, outline_inner, sphere_light, value_noise

W, H = 194, 199


def leafy_clump(xs, ys, cx, cy, r, rng):
    """A round clump of leaves whose rim is ragged with little bumps, not a clean circle."""
    ang = np.arctan2(ys - cy, xs - cx)
    bumps = sum(rng.uniform(0.03, 0.07) * np.sin(k * ang + rng.uniform(0, 6.3))
                for k in (5, 9, 14))
    d = np.hypot(xs - cx, (ys - cy) / 0.88)
    return d <= r * (1 + bumps)


def tree(seed=2):
    rng = np.random.default_rng(seed)
    canvas = np.zeros((H, W), np.uint8)
    sh = Shapes(W, H)
    ys, xs = grid(H, W)
    bark = pal.RAMPS["bark"]
    leaf = pal.RAMPS["leaf"]

    # Trunk with a flared foot and the main boughs reaching into the crown.
    trunk = sh.polygon([(78, 198), (87, 191), (89, 160), (91, 112), (103, 112), (105, 160),
                        (107, 191), (117, 198)])
    boughs = (sh.line([(95, 146), (76, 120), (50, 100)], 7) |
              sh.line([(100, 136), (122, 112), (150, 94)], 6) |
              sh.line([(97, 124), (93, 78), (98, 50)], 8) |
              sh.line([(78, 122), (70, 84)], 4) |
              sh.line([(120, 114), (132, 76)], 4))
    wood = trunk | boughs
    grain = np.repeat(value_noise(H, W, 3, rng)[::6], 6, axis=0)[:H]
    across = np.clip((xs - 84) / 24.0, 0, 1)                     # lit from the left
    light = 0.9 - 0.65 * across + 0.35 * (grain - 0.5)
    canvas[wood] = dither(light, bark)[wood]
    wood_paint = canvas.copy()

    # The crown: leafy clumps, the far ones first. Each is shaded like a ball lit from the
    # upper left, and casts a soft shadow on the clumps behind it.
    clumps = []
    for _ in range(58):
        a = rng.uniform(0, 2 * np.pi)
        r = np.sqrt(rng.uniform(0, 1))
        cx = 97 + np.cos(a) * r * 72
        cy = 76 + np.sin(a) * r * 54
        clumps.append((cy, cx, rng.uniform(12, 21)))
    clumps.sort()                                               # lower clumps in front
    speckle = rng.random((H, W))
    overall = 0.12 - 0.4 * ((xs - 50) / 150.0 + (ys - 20) / 130.0)
    crown = np.zeros((H, W), bool)
    gaps = []
    for cy, cx, rad in clumps:
        cx = float(np.clip(cx, rad + 2, W - rad - 3))
        cy = float(np.clip(cy, rad + 2, 150 - rad))
        m = leafy_clump(xs, ys, cx, cy, rad, rng)
        if rng.random() < 0.07:
            gaps.append((cx, cy, rad))                          # let a bough show through
        shadow = dilate(m, 3) & ~m & crown & (ys > cy - rad * 0.3)
        canvas[shadow] = np.maximum(canvas[shadow].astype(int) - 1, leaf[0]).astype(np.uint8)
        light = sphere_light(H, W, cx, cy, rad) + overall + 0.3 * (speckle - 0.5)
        canvas[m] = dither(light, leaf)[m]
        crown |= m
    # A few holes in the leaves where the sky shows through (none over a bough: a bit of
    # branch framed by a round hole looks like a knot, not like depth).
    for cx, cy, rad in gaps:
        hole = leafy_clump(xs, ys, cx + rad * 0.2, cy + rad * 0.3, rad * 0.3, rng)
        hole &= crown & ~dilate(~crown, 3)
        if not (hole & dilate(wood, 2)).any():
            canvas[hole] = 0

    # The crown's shadow falls on the top of the trunk.
    below = np.cumsum(crown[::-1], axis=0)[::-1] == 0           # nothing of the crown below
    first_free = np.argmax(below, axis=0)
    depth = ys - first_free[None, :]
    shade = wood & below & (depth < 10)
    canvas[shade] = np.maximum(wood_paint[shade].astype(int) - np.where(depth[shade] < 5, 2, 1),
                               bark[0])

    outline_inner(canvas)
    return canvas
