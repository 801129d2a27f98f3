# SPDX-License-Identifier: GPL-2.0-or-later
"""Short text notation for writing tunes by hand.

A line of tokens "PITCH:LENGTH", lengths in eighth notes:
  "D5:3 A4:1 D5:2"   dotted quarter D, eighth A, quarter D
  "D4+F#4+A4:8"      a chord held for a whole 4/4 bar
  "r:2"              a quarter rest
Drum lines are sixteen steps per bar: "x" a normal hit, "X" an accent, "o" a soft ghost note.
"""

from midi import DRUMS, PPQ

_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
EIGHTH = PPQ // 2
SIXTEENTH = PPQ // 4


def pitch(name):
    """'C4' is middle C (60); '#' raises and 'b' lowers by a half step."""
    semis = _STEPS[name[0].upper()]
    rest = name[1:]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + semis


def in_key(line, steps, scale):
    """The line moved by a number of steps along a scale (its pitch classes, e.g. G major
    [7, 9, 11, 0, 2, 4, 6]): a second voice a third below is in_key(line, -2, G_MAJOR).
    Notes outside the scale move with the scale note just below them."""
    ladder = sorted(scale)
    out = []
    for token in line.split():
        names, length = token.split(":")
        if names == "r":
            out.append(token)
            continue
        moved = []
        for name in names.split("+"):
            p = pitch(name)
            octave, pc = divmod(p, 12)
            degree = max(d for d in range(7) if ladder[d] <= pc) if pc >= ladder[0] else -1
            index = octave * 7 + degree + steps
            q = (index // 7) * 12 + ladder[index % 7] + (pc - ladder[degree % 7]) % 12 * (degree >= 0)
            moved.append(_name(q))
        out.append("+".join(moved) + ":" + length)
    return " ".join(out)


def _name(p):
    names = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
    return f"{names[p % 12]}{p // 12 - 1}"


def play(track, channel, tick, line, velocity, legato=0.92, transpose=0):
    """Writes the notes of a line from tick on; gives the tick after its last note."""
    for token in line.split():
        names, length = token.split(":")
        ticks = int(float(length) * EIGHTH)
        if names != "r":
            for name in names.split("+"):
                length = max(1, int(ticks * legato))
                track.note(tick, length, channel, pitch(name) + transpose, velocity)
        tick += ticks
    return tick


def drums(track, tick, patterns, velocity):
    """One bar of drums. patterns: {drum key number: sixteen-step string}."""
    for key, steps in patterns.items():
        for i, mark in enumerate(steps):
            if mark != ".":
                vel = {"x": velocity, "X": min(127, velocity + 20), "o": velocity // 2}[mark]
                track.note(tick + i * SIXTEENTH, SIXTEENTH, DRUMS, key, vel)
    return tick + 16 * SIXTEENTH
