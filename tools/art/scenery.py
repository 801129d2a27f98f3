# SPDX-License-Identifier: GPL-2.0-or-later
"""Image 1: the landscape, twice the screen's width. The left half has the sun, a windmill on
the far hills and a field path; the right half a pond, a fence and a flight of birds. Sky,
hills and meadow run on without a break across the middle (x = 640)."""

import numpy as np

import palette as pal
from paint import Shapes, dither, grid, sphere_light, value_noise, dilate

W, H = 1280, 480
TREE_FEET = [(137, 394), (457, 454), (797, 364), (1187, 474)]  # where the game's trees stand
TEXT_BAND = 428   # below this line the meadow stays dark and calm for the hit count


def ridge(xs, base, waves, rng):
    y = np.full_like(xs, float(base))
    for amp, period in waves:
        y += amp * np.sin(2 * np.pi * xs / period + rng.uniform(0, 2 * np.pi))
    return y


def cloud(canvas, sh, cx, cy, width, rng):
    """A heap of puffs on a flat base, lit from above, its belly in shade."""
    h, w = canvas.shape
    mask = np.zeros((h, w), bool)
    light = np.full((h, w), -1.0)
    puffs = [(cx, cy + 4, width * 0.5, width * 0.11)]
    n = max(3, int(width / 28))
    for i in range(n):
        px = cx - width * 0.38 + width * 0.76 * (i + rng.uniform(0.2, 0.8)) / n
        r = width * rng.uniform(0.1, 0.17) * (1.2 - abs(px - cx) / width)
        puffs.append((px, cy - r * 0.35, r, r * 0.85))
    for px, py, rx, ry in puffs:
        m = sh.ellipse(px, py, rx, ry)
        l = sphere_light(h, w, px, py, max(rx, ry), lx=-0.3, ly=-1.0)
        light = np.where(m, np.maximum(light, l), light)
        mask |= m
    ys, _ = grid(h, w)
    light = light + 0.45 - np.clip((ys - (cy - width * 0.1)) / (width * 0.2), 0, 1) * 0.45
    canvas[mask] = dither(light, pal.RAMPS["cloud"])[mask]


def windmill(canvas, sh, x, base):
    """A white post mill on the far ridge with four lattice sails."""
    h, w = canvas.shape
    ys, xs = grid(h, w)
    paper = [pal.PAPER_DARK, pal.PAPER_MID, pal.PAPER_LIGHT]
    tower = sh.polygon([(x - 10, base), (x + 10, base), (x + 6, base - 44), (x - 6, base - 44)])
    canvas[tower] = dither(0.95 - (xs - (x - 10)) / 22.0, paper)[tower]
    cap = sh.polygon([(x - 9, base - 43), (x + 9, base - 43), (x + 5, base - 52),
                      (x - 5, base - 52)])
    canvas[cap] = dither(0.8 - (xs - (x - 9)) / 20.0, pal.RAMPS["bark"][1:])[cap]
    body = tower | cap
    canvas[dilate(body, 1, False) & ~body] = pal.RAMPS["bark"][0]     # crisp against the sky
    door = sh.polygon([(x - 2.5, base), (x + 2.5, base), (x + 2.5, base - 7), (x - 2.5, base - 7)])
    canvas[door] = pal.RAMPS["bark"][0]
    win = sh.ellipse(x, base - 28, 1.8, 2.2)
    canvas[win] = pal.RAMPS["bark"][0]
    hub = (x, base - 44)
    for k in range(4):
        a = np.radians(22 + 90 * k)
        ux, uy = np.cos(a), np.sin(a)
        vx, vy = -uy, ux
        tipx, tipy = hub[0] + ux * 34, hub[1] + uy * 34
        sail = sh.polygon([(hub[0] + ux * 8, hub[1] + uy * 8),
                           (tipx, tipy), (tipx + vx * 8, tipy + vy * 8),
                           (hub[0] + ux * 8 + vx * 6, hub[1] + uy * 8 + vy * 6)])
        canvas[sail] = dither(0.6 + 0.35 * ((xs + ys) % 3 == 0), pal.RAMPS["cloud"][1:])[sail]
        spar = sh.line([hub, (tipx, tipy)], 1.6)
        canvas[spar] = pal.RAMPS["bark"][1]
    canvas[sh.ellipse(hub[0], hub[1], 2.2, 2.2)] = pal.RAMPS["bark"][0]


def landscape(seed=1):
    rng = np.random.default_rng(seed)
    canvas = np.zeros((H, W), np.uint8)
    sh = Shapes(W, H)
    ys, xs = grid(H, W)
    x1 = np.arange(W, dtype=float)

    # Sky: deep blue overhead to a pale haze at the horizon.
    canvas[:] = dither(ys / 300.0 + 0.04 * (value_noise(H, W, 40, rng) - 0.5), pal.RAMPS["sky"])

    # The sun, high on the left half.
    sx, sy, sr = 168, 76, 30
    d = np.hypot(xs - sx, ys - sy)
    sun = sh.ellipse(sx, sy, sr, sr)
    canvas[sun] = dither(1.15 - (d / sr) ** 1.5, pal.RAMPS["sun"])[sun]

    for cx, cy, cw in [(330, 70, 150), (560, 140, 110), (655, 52, 190), (880, 112, 130),
                       (1090, 64, 170), (1215, 160, 90), (60, 172, 80), (420, 190, 70),
                       (990, 200, 60)]:
        cloud(canvas, sh, cx, cy, cw, rng)

    # Birds over the right half.
    for bx, by in [(1010, 150), (1024, 142), (1036, 156), (1050, 147), (1019, 164)]:
        m = sh.line([(bx - 4, by - 2), (bx, by + 1), (bx + 4, by - 2)], 1.2)
        canvas[m] = pal.RAMPS["cloth"][0]

    # Far hills, bluish with haze, a row of little trees on their ridge.
    far = ridge(x1, 252, [(16, 760), (9, 290), (4, 101)], rng)
    far[250:330] = np.minimum(far[250:330], 250 + 10 * np.cos(np.linspace(-1.5, 1.5, 80)))
    fmask = ys >= far[None, :]
    flight = 0.9 - (ys - far[None, :]) / 60.0 + 0.3 * (value_noise(H, W, 12, rng) - 0.5)
    canvas[fmask] = dither(flight, pal.RAMPS["farhill"])[fmask]
    for tx in range(8, W, 9):
        if 250 < tx < 330 or rng.random() < 0.45:
            continue
        r = rng.uniform(3, 6)
        m = sh.ellipse(tx, far[tx] - r * 0.6, r * 0.8, r)
        canvas[m] = dither(sphere_light(H, W, tx, far[tx] - r * 0.6, r) - 0.25,
                           pal.RAMPS["farhill"][:4])[m]
    windmill(canvas, sh, 290, int(far[290]) + 4)

    # Near hills with bushes along their ridge.
    near = ridge(x1, 300, [(14, 560), (7, 200), (3, 73)], rng)
    nmask = ys >= near[None, :]
    nlight = 0.92 - (ys - near[None, :]) / 50.0 + 0.3 * (value_noise(H, W, 9, rng) - 0.5)
    canvas[nmask] = dither(nlight, pal.RAMPS["hill"])[nmask]

    top = ridge(x1, 340, [(5, 410), (3, 137)], rng)
    bushes = []
    for bx in np.arange(10, W, 34.0):
        bx += rng.uniform(-12, 12)
        if rng.random() < 0.3:
            continue
        xi = int(np.clip(bx, 0, W - 1))
        by = rng.uniform(near[xi] + 8, top[xi] - 2)
        bushes.append((by, bx, rng.uniform(7, 15)))
    for by, bx, br in sorted(bushes):
        for dx, dy, f in [(-br * 0.6, br * 0.2, 0.7), (br * 0.6, br * 0.25, 0.65), (0, 0, 1.0)]:
            r = br * f
            m = sh.ellipse(bx + dx, by + dy, r, r * 0.85)
            l = sphere_light(H, W, bx + dx, by + dy, r) - 0.05 + 0.2 * (rng.random((H, W)) - 0.5)
            canvas[m] = dither(l, pal.RAMPS["hill"])[m]

    # The meadow: dark green, darker still towards the bottom where the count is written.
    mmask = ys >= top[None, :]
    depth = (ys - top[None, :]) / (H - top[None, :])
    streak = np.repeat(rng.random((H // 3 + 1, W)), 3, axis=0)[:H]
    mlight = 0.98 - 1.15 * depth + 0.16 * (streak - 0.5) + 0.12 * (value_noise(H, W, 24, rng) - 0.5)
    for fx, fy in TREE_FEET:                                       # shade under each tree
        d = ((xs - fx) / 50.0) ** 2 + ((ys - fy + 2) / 8.0) ** 2
        mlight -= 0.3 * np.clip(1.3 - d, 0, 1)
    mlight = np.where(ys >= TEXT_BAND, np.minimum(mlight, 0.2), mlight)
    canvas[mmask] = dither(mlight, pal.RAMPS["meadow"])[mmask]
    # a rim of light along the meadow's upper edge
    rim = mmask & ~np.roll(mmask, 2, axis=0)
    canvas[rim] = pal.RAMPS["hill"][4]

    # Left half: a field path winding down from the hills.
    path_pts = [(470, top[470] + 1), (458, 362), (426, 384), (392, 410), (372, 440), (340, 482)]
    path = np.zeros((H, W), bool)
    px_, py_ = np.array(path_pts, float).T
    along = np.linspace(0, len(path_pts) - 1, 60)
    fine = list(zip(np.interp(along, range(len(path_pts)), px_),
                    np.interp(along, range(len(path_pts)), py_)))
    for k in range(len(fine) - 1):                                 # wider as it comes nearer
        path |= sh.line(fine[k:k + 2], 3 + 22 * (fine[k][1] - 340) / 140.0)
    path &= mmask
    plight = 0.75 - 0.7 * (ys - 340) / 140.0 + 0.25 * (rng.random((H, W)) - 0.5)
    canvas[path] = dither(plight, pal.RAMPS["bark"][1:])[path]
    canvas[dilate(path, 1, False) & ~path & mmask] = pal.RAMPS["meadow"][0]

    # Right half: a pond with reeds.
    pcx, pcy, prx, pry = 985, 398, 82, 19
    pond = sh.ellipse(pcx, pcy, prx, pry)
    ripple = 0.5 + 0.5 * np.sin(ys * 1.7 + np.sin(xs / 9.0) * 1.5)
    wlight = 0.85 - (ys - (pcy - pry)) / (2.2 * pry) + 0.3 * (ripple - 0.5)
    canvas[pond] = dither(wlight, pal.RAMPS["water"])[pond]
    bank = dilate(pond, 2) & ~pond
    canvas[bank & (ys <= pcy)] = pal.RAMPS["meadow"][0]
    canvas[bank & (ys > pcy)] = pal.RAMPS["hill"][3]
    for rx in list(range(pcx - prx - 6, pcx - prx + 14, 3)) + list(range(pcx + prx - 16, pcx + prx + 6, 4)):
        hgt = rng.integers(10, 20)
        yb = int(pcy + rng.integers(-4, 6))
        canvas[yb - hgt:yb, rx] = pal.RAMPS["hill"][1]
        canvas[yb - hgt:yb - hgt + 4, rx] = pal.RAMPS["bark"][1]

    # Right half: a rail fence along the top of the meadow.
    b = pal.RAMPS["bark"]
    fx0 = 668
    for off in (18, 9):
        rail = sh.line([(fx0, top[fx0] + 27 - off), (W + 4, top[W - 1] + 27 - off)], 3.0)
        ry = ys - (top[fx0] + 27 - off)
        canvas[rail] = dither(0.9 - 0.3 * (ry + 1.5), b[1:])[rail]
        canvas[np.roll(rail, 1, axis=0) & ~rail] = b[0]             # shadow under the rail
    for px in range(fx0, W, 28):
        yb = int(top[px] + 28)
        canvas[yb - 25:yb, px:px + 4] = [b[4], b[3], b[2], b[0]]
        canvas[yb - 26, px:px + 4] = [b[3], b[3], b[2], b[1]]
        canvas[yb, px - 1:px + 6] = pal.RAMPS["meadow"][1]          # its foot in the grass

    # Flowers scattered over the meadow, smaller and fewer towards the distance.
    petals = pal.RAMPS["flower"]
    near_path = dilate(path, 2)
    near_pond = dilate(pond, 3)
    for _ in range(900):
        fx = int(rng.integers(2, W - 2))
        fy = int(rng.uniform(top[fx] + 4, TEXT_BAND - 6))
        if near_path[fy, fx] or near_pond[fy, fx] or not mmask[fy, fx]:
            continue
        c = petals[int(rng.choice([0, 1, 2, 3, 4], p=[0.3, 0.3, 0.2, 0.1, 0.1]))]
        if fy < 372:
            canvas[fy, fx] = c
        else:
            canvas[fy + 1:fy + 3, fx] = pal.RAMPS["hill"][4]
            canvas[fy - 1, fx] = c
            canvas[fy + 1, fx] = c
            canvas[fy, fx - 1] = c
            canvas[fy, fx + 1] = c
            canvas[fy, fx] = petals[1] if c != petals[1] else pal.RAMPS["bark"][2]
    return canvas
