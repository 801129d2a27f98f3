# SPDX-License-Identifier: GPL-2.0-or-later
"""Small painting kit shared by all pictures: supersampled shape masks, ordered dithering
within one ramp, outlines, and text masks from TrueType fonts."""

import numpy as np
from PIL import Image, ImageDraw, ImageFont

import palette as pal

SS = 4  # supersampling factor for shape edges

_B4 = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]], float)
BAYER = (_B4 + 0.5) / 16.0

FONT_DIR = "/usr/share/fonts/truetype"
SERIF_BOLD = f"{FONT_DIR}/liberation2/LiberationSerif-Bold.ttf"
SERIF = f"{FONT_DIR}/liberation2/LiberationSerif-Regular.ttf"
SERIF_ITALIC = f"{FONT_DIR}/liberation2/LiberationSerif-BoldItalic.ttf"
BLACKLETTER = f"{FONT_DIR}/blankenburg/Blankenburg_UNZ1A.ttf"


def bayer(h, w, ox=0, oy=0):
    """The 4x4 threshold pattern tiled over an h x w area (offset keeps the pattern
    anchored to the picture when painting a cut-out)."""
    ys = (np.arange(h) + oy) % 4
    xs = (np.arange(w) + ox) % 4
    return BAYER[ys[:, None], xs[None, :]]


def dither(value, ramp, ox=0, oy=0, contrast=1.0):
    """Map a light value 0..1 (array) onto a ramp of palette indexes with ordered dither, so
    gradients stay within one material's shades. A contrast above 1 narrows the dithered band
    between two shades (flatter, cel-like areas for small sprites)."""
    value = np.asarray(value, float)
    n = len(ramp)
    v = np.clip(value, 0.0, 1.0) * (n - 1)
    lo = np.floor(v)
    frac = np.clip((v - lo - 0.5) * contrast + 0.5, 0.0, 1.0)
    t = bayer(value.shape[0], value.shape[1], ox, oy)
    step = np.clip(lo + (frac > t), 0, n - 1).astype(int)
    return np.asarray(ramp, np.uint8)[step]


def paint(canvas, mask, ramp, value):
    """Fill the masked pixels of an index canvas with a dithered ramp."""
    if np.isscalar(value):
        value = np.full(canvas.shape, float(value))
    canvas[mask] = dither(value, ramp)[mask]


class Shapes:
    """Draws shapes at SS x resolution and hands back 1x boolean masks (coverage >= half).
    Only the shape's bounding box is rasterised, so small shapes on a big picture are cheap."""

    def __init__(self, w, h):
        self.w, self.h = w, h

    def _box(self, points, pad):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        x0 = max(int(np.floor(min(xs) - pad)) - 1, 0)
        y0 = max(int(np.floor(min(ys) - pad)) - 1, 0)
        x1 = min(int(np.ceil(max(xs) + pad)) + 2, self.w)
        y1 = min(int(np.ceil(max(ys) + pad)) + 2, self.h)
        return x0, y0, max(x1, x0 + 1), max(y1, y0 + 1)

    def _draw(self, points, pad, fn):
        x0, y0, x1, y1 = self._box(points, pad)
        bw, bh = x1 - x0, y1 - y0
        img = Image.new("L", (bw * SS, bh * SS), 0)
        local = [((x - x0 + 0.5) * SS - 0.5, (y - y0 + 0.5) * SS - 0.5) for x, y in points]
        fn(ImageDraw.Draw(img), local)
        a = np.asarray(img, float).reshape(bh, SS, bw, SS).mean(axis=(1, 3)) / 255.0
        mask = np.zeros((self.h, self.w), bool)
        mask[y0:y1, x0:x1] = a >= 0.5
        return mask

    def polygon(self, points):
        return self._draw(points, 0, lambda d, p: d.polygon(p, fill=255))

    def ellipse(self, cx, cy, rx, ry):
        def fn(d, p):
            (x0, y0), (x1, y1) = p
            d.ellipse([x0, y0, x1, y1], fill=255)
        return self._draw([(cx - rx, cy - ry), (cx + rx, cy + ry)], 0, fn)

    def line(self, points, width):
        def fn(d, p):
            d.line(p, fill=255, width=max(1, int(round(width * SS))), joint="curve")
            r = width * SS / 2
            for x, y in p:
                d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return self._draw(points, width / 2 + 1, fn)


def grid(h, w):
    ys, xs = np.mgrid[0:h, 0:w]
    return ys.astype(float), xs.astype(float)


def sphere_light(h, w, cx, cy, r, lx=-0.6, ly=-0.7, base=0.45, gain=0.55):
    """Light on a ball lit from the upper left: about base - gain/2 on the shaded side up to
    base + gain/2 where it faces the light."""
    ys, xs = grid(h, w)
    dx, dy = (xs - cx) / max(r, 1e-6), (ys - cy) / max(r, 1e-6)
    dz = np.sqrt(np.clip(1 - dx * dx - dy * dy, 0, 1))
    lam = (dx * lx + dy * ly + dz) / np.sqrt(lx * lx + ly * ly + 1)
    return base + gain * (lam - 0.5)


def cylinder_light(h, w, p0, p1, radius):
    """Light across a limb from p0 to p1 (bright side facing the upper left)."""
    ys, xs = grid(h, w)
    (x0, y0), (x1, y1) = p0, p1
    dx, dy = x1 - x0, y1 - y0
    length = max(np.hypot(dx, dy), 1e-6)
    nx, ny = -dy / length, dx / length  # normal to the limb
    if nx * -0.6 + ny * -0.8 < 0:       # make the normal face the light
        nx, ny = -nx, -ny
    across = ((xs - x0) * nx + (ys - y0) * ny) / max(radius, 1e-6)
    return np.clip(0.5 + 0.45 * across, 0, 1)


def outline_inner(canvas, colour=pal.OUTLINE):
    """Darken the rim of every opaque shape: opaque pixels next to see-through ones (or the
    picture's border) take the outline colour. Keeps the sprite inside its own bounds."""
    solid = canvas != 0
    pad = np.pad(solid, 1, constant_values=False)
    edge = solid & ~(pad[:-2, 1:-1] & pad[2:, 1:-1] & pad[1:-1, :-2] & pad[1:-1, 2:])
    canvas[edge] = colour
    return canvas


def outline_outer(canvas, colour=pal.OUTLINE, diagonal=False):
    """A one-pixel ring around every shape, in the see-through pixels next to it."""
    solid = canvas != 0
    pad = np.pad(solid, 1, constant_values=False)
    ring = pad[:-2, 1:-1] | pad[2:, 1:-1] | pad[1:-1, :-2] | pad[1:-1, 2:]
    if diagonal:
        ring |= pad[:-2, :-2] | pad[:-2, 2:] | pad[2:, :-2] | pad[2:, 2:]
    canvas[ring & ~solid] = colour
    return canvas


def dilate(mask, r=1, diagonal=True):
    out = mask.copy()
    for _ in range(r):
        pad = np.pad(out, 1, constant_values=False)
        grow = pad[:-2, 1:-1] | pad[2:, 1:-1] | pad[1:-1, :-2] | pad[1:-1, 2:]
        if diagonal:
            grow |= pad[:-2, :-2] | pad[:-2, 2:] | pad[2:, :-2] | pad[2:, 2:]
        out = out | grow
    return out


def text_mask(text, font_path, size, w, h, x, y, anchor="la", threshold=110):
    """Boolean mask of a text line drawn at (x, y) on a w x h area."""
    font = ImageFont.truetype(font_path, size)
    img = Image.new("L", (w, h), 0)
    ImageDraw.Draw(img).text((x, y), text, font=font, fill=255, anchor=anchor)
    return np.asarray(img) >= threshold


def text_width(text, font_path, size):
    font = ImageFont.truetype(font_path, size)
    x0, _, x1, _ = font.getbbox(text)
    return x1 - x0


def stamp(canvas, sprite, x, y):
    """Copy a sprite's opaque pixels (index != 0) onto a canvas, clipped."""
    h, w = sprite.shape
    H, W = canvas.shape
    x0, y0 = max(x, 0), max(y, 0)
    x1, y1 = min(x + w, W), min(y + h, H)
    if x0 >= x1 or y0 >= y1:
        return
    src = sprite[y0 - y:y1 - y, x0 - x:x1 - x]
    dst = canvas[y0:y1, x0:x1]
    dst[src != 0] = src[src != 0]


def value_noise(h, w, cell, rng):
    """Smooth random field 0..1 (bilinear value noise) for painterly variation."""
    gh, gw = h // cell + 2, w // cell + 2
    g = rng.random((gh, gw))
    ys, xs = grid(h, w)
    fy, fx = ys / cell, xs / cell
    iy, ix = fy.astype(int), fx.astype(int)
    ty, tx = fy - iy, fx - ix
    ty, tx = ty * ty * (3 - 2 * ty), tx * tx * (3 - 2 * tx)
    a = g[iy, ix] * (1 - tx) + g[iy, ix + 1] * tx
    b = g[iy + 1, ix] * (1 - tx) + g[iy + 1, ix + 1] * tx
    return a * (1 - ty) + b * ty


class Layered:
    """A sprite painted part by part, back to front. Each part remembers its ramp so that a
    part lying over an earlier one gets a dark seam where they meet, the way a painter
    separates an arm from the coat behind it."""

    def __init__(self, w, h, contrast=1.0):
        self.w, self.h = w, h
        self.contrast = contrast
        self.canvas = np.zeros((h, w), np.uint8)
        self.part = np.full((h, w), -1, int)
        self.ramps = []
        self.seamed = []

    def fill(self, mask, ramp, light, seam=True):
        if np.isscalar(light):
            light = np.full((self.h, self.w), float(light))
        k = len(self.ramps)
        self.ramps.append(ramp)
        self.seamed.append(seam)
        self.canvas[mask] = dither(light, ramp, contrast=self.contrast)[mask]
        self.part[mask] = k

    def finish(self, outline=pal.OUTLINE):
        pad = np.pad(self.part, 1, constant_values=-1)
        over = np.zeros((self.h, self.w), bool)
        for nb in (pad[:-2, 1:-1], pad[2:, 1:-1], pad[1:-1, :-2], pad[1:-1, 2:]):
            over |= (nb >= 0) & (nb < self.part)
        for k, ramp in enumerate(self.ramps):
            if self.seamed[k]:
                sel = over & (self.part == k)
                self.canvas[sel] = ramp[0]
        outline_inner(self.canvas, outline)
        return self.canvas
