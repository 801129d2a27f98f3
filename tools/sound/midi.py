# SPDX-License-Identifier: GPL-2.0-or-later
"""A small Standard MIDI File writer: just what our tunes need.

Notes are placed in ticks on a grid we choose (PPQ below); the writer sorts the events of
each track, turns them into delta times and writes a format 1 file (track 0 holds tempo and
metre, the others the music). Nothing random: the same song gives the same bytes.
"""

import struct

PPQ = 480  # ticks per quarter note
DRUMS = 9  # channel 10, counted from zero


def _varlen(value):
    """MIDI variable-length quantity: 7 bits per byte, high bit set on all but the last."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self, name):
        self.name = name
        self.events = []  # (tick, order, bytes); order keeps note-offs ahead of note-ons

    def add(self, tick, data, order=1):
        if tick < 0:
            raise ValueError("event before the start of the song")
        self.events.append((int(tick), order, bytes(data)))

    def program(self, tick, channel, program):
        self.add(tick, [0xC0 | channel, program], order=0)

    def control(self, tick, channel, number, value):
        self.add(tick, [0xB0 | channel, number, value], order=0)

    def note(self, tick, length, channel, pitch, velocity):
        if not 0 <= pitch < 128 or not 0 < velocity < 128 or length <= 0:
            raise ValueError(f"bad note {pitch} vel {velocity} len {length}")
        # A note-off sorts before a note-on at the same tick, so repeated notes do not cut
        # each other short.
        self.add(tick, [0x90 | channel, pitch, velocity], order=2)
        self.add(tick + length, [0x80 | channel, pitch, 0], order=1)

    def bytes(self, end_tick):
        body = bytearray()
        name = self.name.encode("ascii")
        body += b"\x00\xff\x03" + _varlen(len(name)) + name
        now = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            if tick > end_tick:
                raise ValueError(f"{self.name}: event at {tick} after the end {end_tick}")
            body += _varlen(tick - now) + data
            now = tick
        # The end of the track sits exactly on the closing bar line so the piece loops cleanly.
        body += _varlen(end_tick - now) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + body


class Song:
    def __init__(self, name, tempo_us, beats_per_bar=4):
        self.conductor = Track(name)
        self.tracks = []
        self.beats_per_bar = beats_per_bar
        self.tempo(0, tempo_us)
        denominator_power = 2  # quarter notes
        self.conductor.add(0, [0xFF, 0x58, 4, beats_per_bar, denominator_power, 24, 8], order=0)

    def tempo(self, tick, tempo_us):
        self.conductor.add(tick, [0xFF, 0x51, 3, *struct.pack(">I", tempo_us)[1:]], order=0)

    def track(self, name):
        t = Track(name)
        self.tracks.append(t)
        return t

    def bar(self, n):
        """Tick of the start of bar n (counted from zero)."""
        return n * self.beats_per_bar * PPQ

    def write(self, path, bars):
        end = self.bar(bars)
        chunks = [self.conductor.bytes(end)] + [t.bytes(end) for t in self.tracks]
        header = b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), PPQ)
        with open(path, "wb") as f:
            f.write(header + b"".join(chunks))
