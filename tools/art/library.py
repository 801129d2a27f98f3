# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes an unpacked image library folder: one 8-bit BMP per picture and library.txt."""

import os

import numpy as np
from PIL import Image

import palette as pal


def name_hex(name):
    """The 12 name bytes: a length byte, up to 11 characters, zero padding."""
    raw = name.encode("cp1252")
    assert len(raw) <= 11, name
    return (bytes([len(raw)]) + raw + bytes(11 - len(raw))).hex()


def write_bmp(path, pixels):
    img = Image.fromarray(np.ascontiguousarray(pixels, np.uint8), "P")
    img.putpalette(pal.flat_rgb())
    img.save(path, format="BMP")


def write_library(folder, images):
    """images: list of (file name, library name, pixel array) in index order."""
    os.makedirs(folder, exist_ok=True)
    lines = [
        "# The game's pictures: palette and image list, packed by vorlan-lib into Vorlan.iml.",
        "# Made by tools/art/make_images.py; edit the generator, not this file.",
        "kind image",
        "signature IL10",
        "reserved 00000000",
    ]
    for i, (r, g, b, flag) in enumerate(pal.entries()):
        lines.append(f"entry {i} {r} {g} {b} {flag}")
    for file_name, name, pixels in images:
        write_bmp(os.path.join(folder, file_name), pixels)
        lines.append(f"image {file_name} {name_hex(name)}")
    with open(os.path.join(folder, "library.txt"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
