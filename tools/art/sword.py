# SPDX-License-Identifier: GPL-2.0-or-later
"""The sword the player aims with: at rest (blade up and to the left, hilt at the lower right)
and thrust forward (the blade seen foreshortened). The same drawing, larger, hangs in the
foreground of the title screen."""

import numpy as np

import palette as pal
from paint import Shapes, dither, grid, outline_inner, cylinder_light


def draw_sword(w, h, tip, guard, pommel, blade_w, guard_half, guard_thick, grip_w, pommel_r,
               tip_len=0.22, base_w=None):
    """Paint a sword on a see-through w x h canvas. Points are (x, y): the blade runs from tip
    to the guard centre, the grip from the guard to the pommel. base_w, when given, widens the
    blade towards the guard (the near end of a blade pointing away from the viewer)."""
    canvas = np.zeros((h, w), np.uint8)
    sh = Shapes(w, h)
    ys, xs = grid(h, w)
    tx, ty = tip
    gx, gy = guard
    px, py = pommel
    ax, ay = gx - tx, gy - ty
    blade_len = float(np.hypot(ax, ay))
    ux, uy = ax / blade_len, ay / blade_len          # along the blade, tip -> hilt
    nx, ny = -uy, ux                                 # across the blade
    if nx * -0.7 + ny * -0.7 < 0:                    # "left" side = the side facing the light
        nx, ny = -nx, -ny

    # Blade: parallel edges that meet in a point over the last part of its length.
    half = blade_w / 2.0
    base = (base_w if base_w else blade_w) / 2.0
    shoulder = tip_len * blade_len
    sx, sy = tx + ux * shoulder, ty + uy * shoulder
    blade = sh.polygon([
        (tx, ty),
        (sx + nx * half, sy + ny * half), (gx + nx * base, gy + ny * base),
        (gx - nx * base, gy - ny * base), (sx - nx * half, sy - ny * half),
    ])
    along = ((xs - tx) * ux + (ys - ty) * uy) / blade_len           # 0 tip .. 1 guard
    local_half = np.maximum(half + (base - half) * np.clip((along - tip_len) / (1 - tip_len), 0, 1), 0.5)
    across = ((xs - tx) * nx + (ys - ty) * ny) / local_half        # +1 lit edge, -1 shade edge
    light = 0.55 + 0.35 * across - 0.15 * along
    light = np.where(np.abs(across) < 0.22, 0.42 - 0.1 * along, light)  # the fuller groove
    canvas[blade] = dither(light, pal.RAMPS["steel"])[blade]

    # Grip (leather wound in red) and pommel, then the guard across the blade's foot.
    grip = sh.line([(gx, gy), (px, py)], grip_w)
    glight = cylinder_light(h, w, (gx, gy), (px, py), grip_w / 2.0)
    wind = (((xs - gx) * ux + (ys - gy) * uy) % 3.0) < 1.0           # the leather's windings
    glight = np.where(wind, glight - 0.3, glight)
    canvas[grip & ~blade] = dither(glight, pal.RAMPS["coat"])[grip & ~blade]

    pom = sh.ellipse(px, py, pommel_r, pommel_r)
    plight = 0.45 + 0.5 * (-(xs - px) * 0.6 - (ys - py) * 0.8) / max(pommel_r, 1)
    canvas[pom] = dither(plight, pal.RAMPS["gold"])[pom]

    g0 = (gx + nx * guard_half, gy + ny * guard_half)
    g1 = (gx - nx * guard_half, gy - ny * guard_half)
    guard_mask = sh.line([g0, g1], guard_thick)
    gl = cylinder_light(h, w, g0, g1, guard_thick / 2.0)
    canvas[guard_mask] = dither(gl, pal.RAMPS["gold"])[guard_mask]

    outline_inner(canvas)

    # A bright line along the lit edge, right up to the point, so the tip reads on sky and
    # meadow alike.
    edge_line = blade & (across > 0.15) & (across < 0.75) & (along < 0.97)
    canvas[edge_line] = pal.RAMPS["steel"][4]
    return canvas


def place_tip(canvas, tx, ty):
    """Shift the drawing so that its single topmost pixel sits at (tx, ty), with every row
    above it see-through. Extra pixels that share the top row with the point are cleared."""
    rows = np.nonzero((canvas != 0).any(axis=1))[0]
    top = rows[0]
    cols = np.nonzero(canvas[top])[0]
    keep = cols[0]  # the point leans left, so its leftmost pixel is the tip
    canvas[top, cols[1:]] = 0
    dy, dx = ty - top, tx - keep
    out = np.zeros_like(canvas)
    h, w = canvas.shape
    src = canvas[max(0, -dy):h - max(0, dy), max(0, -dx):w - max(0, dx)]
    assert not canvas[:max(0, -dy)].any() and not canvas[h - max(0, dy):].any()
    assert not canvas[:, :max(0, -dx)].any() and not canvas[:, w - max(0, dx):].any()
    out[max(0, dy):max(0, dy) + src.shape[0], max(0, dx):max(0, dx) + src.shape[1]] = src
    return out


def crosshair():
    """Image 5: the sword at rest, point at (7, 1)."""
    c = draw_sword(47, 72, tip=(7, 1), guard=(31, 48), pommel=(41, 67), blade_w=5.2,
                   guard_half=10.5, guard_thick=4.2, grip_w=4.2, pommel_r=3.6)
    return place_tip(c, 7, 1)


def thrust():
    """Image 6: the sword thrust at the screen: a short, wide blade and a big hilt."""
    c = draw_sword(47, 72, tip=(17, 22), guard=(30, 46), pommel=(41, 66), blade_w=6.5,
                   guard_half=14.0, guard_thick=5.5, grip_w=6.5, pommel_r=5.0, tip_len=0.3,
                   base_w=10.0)
    return place_tip(c, 17, 22)
