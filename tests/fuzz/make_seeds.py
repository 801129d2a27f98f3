#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes the starting inputs of the fuzz targets: small libraries cut from the game's own
packed data, small synthetic ones, the damaged streams of the library and score tests, and the
game's music with a few damaged and hand-made MIDI files, and the checked-in demos.

usage: make_seeds.py BUILD_DIR SOURCE_DIR OUT_DIR
  BUILD_DIR   a build folder holding data/Vorlan.iml and data/Vorlan.sdl (may lack them)
  SOURCE_DIR  the repository (for data/music/hintergrund.mid)
  OUT_DIR     gets one folder per target: images, sounds, score, midi, demo, settings,
              game
"""
import os
import struct
import sys


def i32(value):
    return struct.pack("<i", value)


def name(text, leftover):
    raw = bytes([len(text)]) + text.encode("latin-1")
    return raw + bytes((leftover + i) & 0xFF for i in range(len(text), 11))


def row_bytes(width):
    return (width * 8 + 31) // 32 * 4


# Image libraries ----------------------------------------------------------------------------

def palette():
    return b"".join(bytes([i, 255 - i, (i * 3) & 0xFF, i ^ 0x5A]) for i in range(256))


def image_stream(sizes, signature=b"IL10", count=None):
    out = signature + i32(len(sizes) if count is None else count) + b"\xde\xad\xbe\xef"
    out += palette()
    for n, (w, h) in enumerate(sizes):
        out += i32(w) + i32(h) + name("Img%d" % n, 0x40 + n)
        out += bytes((i * 7 + n * 13 + 1) & 0xFF for i in range(row_bytes(w) * h))
    return out


def image_offset(sizes, n):
    return 1036 + sum(20 + row_bytes(w) * h for w, h in sizes[:n])


def image_seeds(build):
    # The library tests' stream and each way they damage it.
    sizes = [(3, 2), (194, 3), (12, 11), (47, 2)]
    good = image_stream(sizes)

    def put(b, at, value):
        return b[:at] + i32(value) + b[at + 4:]

    def width(b, n, v):
        return put(b, image_offset(sizes, n), v)

    def height(b, n, v):
        return put(b, image_offset(sizes, n) + 4, v)

    seeds = {
        "good": good,
        "one_pixel": image_stream([(1, 1)]),
        "lower_case": b"il10" + good[4:],
        "trailing_bytes": good + b"\xee" * 100,
        "signature_il11": b"IL11" + good[4:],
        "sound_signature": b"SL10" + good[4:],
        "count_zero": put(good, 4, 0),
        "count_negative": put(good, 4, -1),
        "count_minimum": put(good, 4, -2**31),
        "count_one_too_many": put(good, 4, 5),
        "count_huge": put(good, 4, 2**31 - 1),
        "width_zero": width(good, 0, 0),
        "height_negative": height(good, 0, -1),
        "later_width_zero": width(good, 2, 0),
        "height_huge": height(good, 1, 2**31 - 1),
        "size_huge": height(width(good, 1, 2**31 - 1), 1, 2**31 - 1),
        "cut_in_header": good[:100],
        "cut_after_header": good[:1036],
        "cut_in_image_header": good[:image_offset(sizes, 1) + 10],
        "cut_in_pixels": good[:image_offset(sizes, 2) + 25],
        "last_pixel_missing": good[:-1],
    }
    # The game's own palette with its small images (the hit mark and both swords).
    path = os.path.join(build, "data", "Vorlan.iml")
    if os.path.exists(path):
        data = open(path, "rb").read()
        count = struct.unpack_from("<i", data, 4)[0]
        entries, at = [], 1036
        for _ in range(count):
            w, h = struct.unpack_from("<ii", data, at)
            size = 20 + row_bytes(w) * h
            entries.append(data[at:at + size])
            at += size
        small = [e for e in entries if len(e) <= 4096]
        seeds["game_small"] = data[:4] + i32(len(small)) + data[8:1036] + b"".join(small)
        smallest = min(entries, key=len)
        seeds["game_smallest"] = data[:4] + i32(1) + data[8:1036] + smallest
    return seeds


# Sound libraries ----------------------------------------------------------------------------

def sound_header(n, size, fmt=None):
    if fmt is None:
        fmt = bytes([1, 0, 1, 0, 0x11, 0x2B, 0, 0, 0x11, 0x2B, 0, 0, 1, 0, 8, 0, 0, 0,
                     (0x12 + n) & 0xFF, 0x34])
    return fmt + name("Snd%d" % n, 0x60 + n) + i32(-100 * n) + i32(-1000 + n) + i32(size)


def sound_stream(sizes, signature=b"SL10"):
    out = signature + i32(len(sizes))
    for n, size in enumerate(sizes):
        out += sound_header(n, size) + bytes((128 + i * 5 + n) & 0xFF for i in range(size))
    return out


def sound_offset(sizes, n):
    return 8 + sum(44 + s for s in sizes[:n])


def sound_seeds(build):
    sizes = [5, 17, 1]
    good = sound_stream(sizes)

    def put(b, at, value):
        return b[:at] + i32(value) + b[at + 4:]

    def size(b, n, v):
        return put(b, sound_offset(sizes, n) + 40, v)

    seeds = {
        "good": good,
        "one_sample": sound_stream([1]),
        "lower_case": b"sl10" + good[4:],
        "trailing_bytes": good + b"\xee" * 50,
        "signature_sl11": b"SL11" + good[4:],
        "image_signature": b"IL10" + good[4:],
        "count_zero": put(good, 4, 0),
        "count_minimum": put(good, 4, -2**31),
        "count_one_too_many": put(good, 4, 4),
        "count_huge": put(good, 4, 2**31 - 1),
        "size_zero": size(good, 0, 0),
        "size_negative": size(good, 1, -5),
        "size_one_too_many": size(good, 2, 2),
        "size_huge": size(good, 1, 2**31 - 1),
        "cut_in_header": good[:6],
        "cut_after_header": good[:8],
        "cut_in_sound_header": good[:sound_offset(sizes, 1) + 43],
        "cut_in_samples": good[:sound_offset(sizes, 1) + 50],
        "last_sample_missing": good[:-1],
    }
    # The game's own sound headers, each with the first 64 samples of its sound.
    path = os.path.join(build, "data", "Vorlan.sdl")
    if os.path.exists(path):
        data = open(path, "rb").read()
        count = struct.unpack_from("<i", data, 4)[0]
        out, at = b"", 8
        for _ in range(count):
            length = struct.unpack_from("<i", data, at + 40)[0]
            keep = min(length, 64)
            out += data[at:at + 40] + i32(keep) + data[at + 44:at + 44 + keep]
            at += 44 + length
        seeds["game_cut"] = data[:4] + i32(count) + out
    return seeds


# Score files --------------------------------------------------------------------------------

def score(count):
    return b"".join(b"%d\r\n" % (197 - ord(c)) for c in str(count))


def score_seeds():
    return {
        "zero": score(0),
        "seven": score(7),
        "count": score(1234),
        "largest": score(2**31 - 1),
        "too_large": score(2**31),
        "eleven_digits": score(12345678901),
        "empty": b"",
        "not_a_number": b"abc\r\n",
        "sign": b"-149\r\n",
        "no_digit": b"%d\r\n" % (197 - ord("A")),
        "lf_only": b"%d\n" % (197 - ord("5")),
        "no_line_end": b"%d" % (197 - ord("5")),
        "leading_zero": score(0) + score(1),
        "zero_padded": b"0149\r\n",
    }


# MIDI files ---------------------------------------------------------------------------------

def varlen(value):
    out = bytes([value & 0x7F])
    value >>= 7
    while value:
        out = bytes([0x80 | (value & 0x7F)]) + out
        value >>= 7
    return out


def chunk(kind, body):
    return kind + struct.pack(">I", len(body)) + body


def header(fmt, tracks, division):
    return chunk(b"MThd", struct.pack(">HHH", fmt, tracks, division))


def notes(channel=0):
    body = varlen(0) + bytes([0xC0 | channel, 5])                 # programme change
    body += varlen(0) + bytes([0x90 | channel, 60, 100])          # note on
    body += varlen(96) + bytes([62, 90])                          # running status
    body += varlen(96) + bytes([0x80 | channel, 60, 0])
    body += varlen(0) + bytes([0xE0 | channel, 0, 64])            # pitch bend
    body += varlen(0) + bytes([0xF0]) + varlen(3) + b"\x7e\x7f\xf7"  # system exclusive
    body += varlen(200) + bytes([0x80 | channel, 62, 0])
    return body


def end_of_track():
    return varlen(0) + b"\xff\x2f\x00"


def tempo(microseconds, delta=0):
    return varlen(delta) + b"\xff\x51\x03" + struct.pack(">I", microseconds)[1:]


def midi_seeds(source):
    tempo_track = chunk(b"MTrk", tempo(500000) + tempo(300000, 480) + end_of_track())
    seeds = {
        "format0": header(0, 1, 96) + chunk(b"MTrk", tempo(400000) + notes() + end_of_track()),
        "format1": header(1, 3, 480) + tempo_track + chunk(b"MTrk", notes(0) + end_of_track())
        + chunk(b"MTrk", notes(9)),
        "smpte": header(0, 1, 0xE728) + chunk(b"MTrk", notes() + end_of_track()),
        "unknown_chunk": header(0, 1, 96) + chunk(b"XYZW", b"abc") + chunk(b"MTrk", notes()),
        "format2": header(2, 1, 96) + chunk(b"MTrk", notes()),
        "no_division": header(0, 1, 0) + chunk(b"MTrk", notes()),
        "no_status": header(0, 1, 96) + chunk(b"MTrk", varlen(0) + b"\x3c\x40"),
        "long_number": header(0, 1, 96) + chunk(b"MTrk", b"\x80\x80\x80\x80\x00\x90\x3c\x40"),
        "track_too_long": header(0, 1, 96) + b"MTrk\x00\x00\x10\x00" + notes(),
        "short_header": b"MThd\x00\x00\x00\x04\x00\x00\x00\x01",
    }
    path = os.path.join(source, "data", "music", "hintergrund.mid")
    if os.path.exists(path):
        data = open(path, "rb").read()
        seeds["game"] = data
        seeds["game_cut"] = data[:len(data) // 3]
    return seeds


def demo_seeds(source):
    """The checked-in demos, whole and cut."""
    seeds = {}
    folder = os.path.join(source, "tests", "demos")
    if os.path.isdir(folder):
        for entry in sorted(os.listdir(folder)):
            if entry.endswith(".vdm"):
                data = open(os.path.join(folder, entry), "rb").read()
                seeds[entry] = data
                seeds[entry + ".cut"] = data[:len(data) // 3]
    return seeds


def game_seeds(source):
    """The checked-in demos: whole runs the game takes as its input from outside."""
    return {name: data for name, data in demo_seeds(source).items() if name.endswith(".vdm")}


def settings_seeds():
    """Settings files as players write them (the first byte chooses what the game sets)."""
    return {
        "new": b"\x05",
        "kept": b"\x0f# mine\nfullscreen = yes # kept\nwindow-size = 1280x960\nsound = no\n",
        "faults": b"\x03window-size = 0x0\nfoo = bar\nno equals\nmusic = maybe\r\nfullscreen=no",
    }


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    build, source, out = sys.argv[1:]
    for target, seeds in (("images", image_seeds(build)), ("sounds", sound_seeds(build)),
                          ("score", score_seeds()), ("midi", midi_seeds(source)),
                          ("demo", demo_seeds(source)), ("settings", settings_seeds()),
                          ("game", game_seeds(source))):
        folder = os.path.join(out, target)
        os.makedirs(folder, exist_ok=True)
        for seed, data in seeds.items():
            with open(os.path.join(folder, seed), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
