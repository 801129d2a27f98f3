#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Puts all pictures of an image library folder on one PNG, each labelled with its index, to
look the art over at a glance.

    python3 tools/art/contact_sheet.py [OUTPUT.png] [--folder data/images] [--zoom 2]

Small pictures (tree, figures, swords, hit mark) are enlarged by --zoom on a checkerboard so
their see-through pixels (index 0) show.
"""

import argparse
import glob
import os
import re

from PIL import Image, ImageDraw, ImageFont

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LABEL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def load(folder):
    pics = []
    for path in glob.glob(os.path.join(folder, "*.bmp")):
        m = re.match(r"(\d+)-", os.path.basename(path))
        if m:
            pics.append((int(m.group(1)), path))
    return sorted(pics)


def checker(w, h, cell=6):
    img = Image.new("RGB", (w, h), (200, 0, 200))
    d = ImageDraw.Draw(img)
    for y in range(0, h, cell):
        for x in range(0, w, cell):
            if (x // cell + y // cell) % 2:
                d.rectangle([x, y, x + cell - 1, y + cell - 1], fill=(140, 0, 140))
    return img


def render(index, path, zoom):
    src = Image.open(path)
    rgb = src.convert("RGB")
    if src.width * src.height >= 640 * 480:
        return rgb
    idx = src.load()
    z = zoom * (4 if src.width < 30 else 1)
    tile = checker(src.width * z, src.height * z)
    big = rgb.resize((src.width * z, src.height * z), Image.NEAREST)
    mask = Image.new("L", src.size, 0)
    m = mask.load()
    for y in range(src.height):
        for x in range(src.width):
            m[x, y] = 0 if idx[x, y] == 0 else 255
    tile.paste(big, (0, 0), mask.resize(big.size, Image.NEAREST))
    return tile


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("output", nargs="?", default=os.path.join(REPO, "build", "contact-sheet.png"))
    ap.add_argument("--folder", default=os.path.join(REPO, "data", "images"))
    ap.add_argument("--zoom", type=int, default=2)
    args = ap.parse_args()

    tiles = [(i, render(i, p, args.zoom)) for i, p in load(args.folder)]
    font = ImageFont.truetype(LABEL_FONT, 18)
    pad, label_h = 12, 26
    big = [t for t in tiles if t[1].width >= 640]
    small = [t for t in tiles if t[1].width < 640]
    width = max(1280 + 2 * pad, sum(t.width + pad for _, t in small) + pad)
    rows = [[t] for t in big if t[1].width > 640]
    pair = [t for t in big if t[1].width == 640]
    if pair:
        rows.append(pair)
    rows.append(small)
    height = sum(max(t.height for _, t in r) + label_h + pad for r in rows if r) + pad
    sheet = Image.new("RGB", (width, height), (48, 48, 56))
    d = ImageDraw.Draw(sheet)
    y = pad
    for r in rows:
        if not r:
            continue
        x = pad
        for i, t in r:
            d.text((x, y), f"{i}", font=font, fill=(255, 230, 120))
            sheet.paste(t, (x, y + label_h))
            x += t.width + pad
        y += max(t.height for _, t in r) + label_h + pad
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    sheet.save(args.output)
    print(f"wrote {args.output}")


if __name__ == "__main__":
    main()
