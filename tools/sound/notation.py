"""Short text notation for writing tunes by hand.

A line of tokens "PITCH:LENGTH", lengths in eighth notes (or in the unit given):
  "D5:3 A4:1 D5:2"   dotted quarter D, eighth A, quarter D
  "D4+F#4+A4:8"      a chord held for a whole 4/4 bar
  "r:2"              a quarter rest
Drum lines are sixteen steps per bar: "x" a normal hit, "X" an accent, "o" a soft ghost note.
"""

from midi import PPQ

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


def play(track, channel, tick, line, velocity, unit=EIGHTH, legato=0.92, transpose=0):
    """Writes the notes of a line from tick on; gives the tick after its last note."""
    for token in line.split():
        names, length = token.split(":")
        ticks = int(float(length) * unit)
        if names != "r":
            for name in names.split("+"):
                vel = velocity
                if name.endswith("!"):  # an accent
                    name, vel = name[:-1], min(127, velocity + 18)
                track.note(tick, max(1, int(ticks * legato)), channel, pitch(name) + transpose, vel)
        tick += ticks
    return tick


def drums(track, tick, patterns, velocity, bars=1):
    """patterns: {drum key number: sixteen-step string}, repeated over the given bars."""
    for bar in range(bars):
        for key, steps in patterns.items():
            for i, mark in enumerate(steps.replace(" ", "")):
                if mark == ".":
                    continue
                vel = {"x": velocity, "X": min(127, velocity + 20), "o": velocity // 2}[mark]
                track.note(tick + bar * 16 * SIXTEENTH + i * SIXTEENTH, SIXTEENTH, 9, key, vel)
    return tick + bars * 16 * SIXTEENTH
