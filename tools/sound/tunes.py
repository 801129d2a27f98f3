# SPDX-License-Identifier: GPL-2.0-or-later
"""The game's tunes, written note by note:

  title.mid        the title loop: a brass march of 12 bars in D major that runs exactly
                   231,160 samples at 11,025 Hz, so it loops without a gap
  ende.mid         the end of a round: the march's cadence, slowing into a held D major chord
  hintergrund.mid  the music during a round: a folk-rock piece in G major, 60 bars at 132 bpm
  stab.mid         a brass hit for the start of a round

Usage: tunes.py OUTDIR
"""

import os
import sys

from midi import DRUMS, PPQ, Song
from notation import EIGHTH, SIXTEENTH, drums, in_key, pitch, play

# General MIDI programs and drum keys we use
TRUMPET, HORN, STRINGS, TUBA, TIMPANI, GLOCKENSPIEL, BRASS = 56, 60, 48, 58, 47, 9, 61
ACCORDION, FIDDLE, STEEL_GUITAR, FINGER_BASS = 21, 110, 25, 33
KICK, SNARE, CLOSED_HAT, CRASH, RIDE, LOW_TOM, HIGH_TOM = 36, 38, 42, 49, 51, 45, 50

CHORDS = {
    "D": ["D", "F#", "A"], "A": ["A", "C#", "E"], "A7": ["A", "C#", "E", "G"],
    "G": ["G", "B", "D"], "C": ["C", "E", "G"], "Bm": ["B", "D", "F#"],
    "Em": ["E", "G", "B"], "D7": ["D", "F#", "A", "C"],
}

# The title loop is 231,160 samples at 11,025 Hz: 48 beats of 12 bars make 436,810 us a beat
# (137.4 bpm); the beat grid then drifts by less than one sample over the whole loop.
TITLE_SAMPLES = 231160
TITLE_RATE = 11025
TITLE_BARS = 12
TITLE_TEMPO_US = round(TITLE_SAMPLES * 1_000_000 / TITLE_RATE / (TITLE_BARS * 4))


def setup(track, tick, channel, program, volume, pan=64, reverb=40):
    track.control(tick, channel, 0, 0)
    track.program(tick, channel, program)
    track.control(tick, channel, 7, volume)
    track.control(tick, channel, 10, pan)
    track.control(tick, channel, 91, reverb)
    track.control(tick, channel, 93, 0)  # no chorus: its drifting phase would blur the loop seam


def setup_drums(track, tick, volume, reverb):
    track.control(tick, DRUMS, 7, volume)
    track.control(tick, DRUMS, 91, reverb)
    track.control(tick, DRUMS, 93, 0)


def chord_notes(name, octave):
    """Chord tones stacked upwards from the root at the given octave."""
    notes, last = [], -1
    for tone in CHORDS[name]:
        p = pitch(f"{tone}{octave}")
        while p <= last:
            p += 12
        notes.append(p)
        last = p
    return notes


def march_accompaniment(song, strings, tuba, horns, changes):
    """Oom-pah under a march: tuba root and fifth on the beats, strings on the off-beats,
    horns holding the chord. changes: one chord name per half bar."""
    for i, name in enumerate(changes):
        tick = i * 2 * PPQ
        root = pitch(CHORDS[name][0] + "2")
        if root > pitch("E2"):
            root -= 12
        fifth = root + 7
        tuba.note(tick, PPQ - 40, 3, root if i % 2 == 0 else fifth, 96)
        for p in chord_notes(name, 4):
            strings.note(tick + PPQ, PPQ // 2, 2, p, 72)
        third_and_fifth = chord_notes(name, 4)[1:3]
        for p in third_and_fifth:
            horns.note(tick, 2 * PPQ - 30, 1, p, 62)


TITLE_MELODY = [
    "D5:3 A4:1 D5:2 F#5:2", "E5:2 D5:2 C#5:2 A4:2", "B4:3 C#5:1 D5:2 E5:2", "F#5:4 E5:4",
    "D5:3 A4:1 D5:2 F#5:2", "A5:3 G5:1 F#5:2 D5:2", "G5:2 B5:2 A5:2 C#5:2", "D5:6 r:2",
    "B4:2 D5:2 F#5:3 E5:1", "D5:2 B4:2 G4:2 B4:2", "E5:2 G5:2 B5:3 A5:1", "G5:2 F#5:2 E5:2 C#5:2",
]
TITLE_CHANGES = ("D D A A G A D A D D D D G A D D Bm Bm G G Em Em A A").split()


def title():
    song = Song("Vorlan title", TITLE_TEMPO_US)
    lead, horns, strings, tuba = (song.track(n) for n in ("Trumpet", "Horns", "Strings", "Tuba"))
    timp, glock, perc = song.track("Timpani"), song.track("Glockenspiel"), song.track("Drums")
    setup(lead, 0, 0, TRUMPET, 110, 60)
    setup(horns, 0, 1, HORN, 90, 76)
    setup(strings, 0, 2, STRINGS, 80, 50)
    setup(tuba, 0, 3, TUBA, 105, 64)
    setup(timp, 0, 4, TIMPANI, 100, 70)
    setup(glock, 0, 5, GLOCKENSPIEL, 70, 44)
    setup_drums(perc, 0, 100, 30)

    for bar, line in enumerate(TITLE_MELODY):
        play(lead, 0, song.bar(bar), line, 100, legato=0.85)
        if 4 <= bar < 8 or bar >= 10:
            play(glock, 5, song.bar(bar), line, 80, transpose=12, legato=0.5)
    march_accompaniment(song, strings, tuba, horns, TITLE_CHANGES)

    for bar in (0, 4, 8):
        timp.note(song.bar(bar), PPQ, 4, pitch("B1" if bar == 8 else "D2"), 110)
    # a timpani roll that swells into the top of the loop
    for i in range(8):
        timp.note(song.bar(11) + 2 * PPQ + i * SIXTEENTH, SIXTEENTH, 4,
                  pitch("A1"), 60 + 6 * i)

    march = {KICK: "x...o...x...o...", SNARE: "X..x..x.x..x.xx."}
    fill = {KICK: "x.......x.......", SNARE: "X.x.x.x.xxxxXXXX"}
    for bar in range(TITLE_BARS):
        drums(perc, song.bar(bar), fill if bar in (7, 11) else march, 80)
    for bar in (0, 8):
        perc.note(song.bar(bar), PPQ, DRUMS, CRASH, 100)
    return song, TITLE_BARS


def stab():
    """The brass hit under the call that opens a round: one short D major chord."""
    song = Song("Vorlan stab", 500000)
    brass, timp, perc = song.track("Brass"), song.track("Timpani"), song.track("Drums")
    setup(brass, 0, 0, BRASS, 120, 64, 50)
    setup(timp, 0, 4, TIMPANI, 120, 64, 50)
    setup_drums(perc, 0, 110, 50)
    for p in ("D4", "A4", "D5", "F#5", "A5"):
        brass.note(0, PPQ // 2 + PPQ // 4, 0, pitch(p), 118)
    timp.note(0, PPQ, 4, pitch("D2"), 120)
    perc.note(0, PPQ, DRUMS, CRASH, 90)
    perc.note(0, PPQ, DRUMS, KICK, 110)
    return song, 1


def ende():
    # 112 bpm, slowing through the third bar into a long final chord
    song = Song("Vorlan end", 535714)
    lead, horns, strings, tuba = (song.track(n) for n in ("Trumpet", "Horns", "Strings", "Tuba"))
    timp, perc = song.track("Timpani"), song.track("Drums")
    setup(lead, 0, 0, TRUMPET, 110, 60)
    setup(horns, 0, 1, HORN, 92, 76)
    setup(strings, 0, 2, STRINGS, 85, 50)
    setup(tuba, 0, 3, TUBA, 105, 64)
    setup(timp, 0, 4, TIMPANI, 105, 70)
    setup_drums(perc, 0, 100, 40)
    for beat, bpm in enumerate((104, 94, 84, 72)):
        song.tempo(song.bar(2) + beat * PPQ, round(60_000_000 / bpm))
    song.tempo(song.bar(3), round(60_000_000 / 66))

    melody = ["G5:3 D5:1 B4:2 G4:2", "A4:2 C#5:2 E5:2 A5:2", "B5:3 A5:1 G5:2 F#5:1 E5:1"]
    for bar, line in enumerate(melody):
        play(lead, 0, song.bar(bar), line, 104, legato=0.85)
    march_accompaniment(song, strings, tuba, horns, "G G A A Em A7".split())

    final, hold = song.bar(3), 3 * PPQ
    for p in ("D5", "F#5", "A5"):
        lead.note(final, hold, 0, pitch(p), 112)
    for p in ("D4", "A4", "D5"):
        horns.note(final, hold, 1, pitch(p), 100)
    for p in ("D3", "A3", "D4", "F#4", "A4", "D5"):
        strings.note(final, hold, 2, pitch(p), 96)
    tuba.note(final, hold, 3, pitch("D2"), 110)
    # the timpani rolls from a whisper into the final chord and on under it
    for i in range(8):
        timp.note(song.bar(2) + 2 * PPQ + i * SIXTEENTH, SIXTEENTH, 4, pitch("A1"), 50 + 8 * i)
    for i in range(12):
        timp.note(final + i * SIXTEENTH, SIXTEENTH, 4, pitch("D2"), 118 - 6 * i)
    for bar in range(2):
        drums(perc, song.bar(bar), {KICK: "x.......x.......", SNARE: "X..x..x.X..x.x.."}, 80)
    drums(perc, song.bar(2), {KICK: "x.......x.......", SNARE: "X..x..x.xxxxXXXX"}, 80)
    perc.note(final, 2 * PPQ, DRUMS, CRASH, 120)
    perc.note(final, PPQ, DRUMS, KICK, 120)
    return song, 5


# ---- hintergrund.mid: folk rock in G, accordion and fiddle over guitar, bass and drums ----

A_CHORDS = "G C G D G C D G".split()
A_MELODY = [
    "D5:2 G5:2 G5:1 A5:1 B5:2", "C6:2 B5:1 A5:1 G5:2 E5:2", "D5:2 G5:1 A5:1 B5:2 G5:2",
    "A5:4 F#5:2 D5:2", "D5:2 G5:2 G5:1 A5:1 B5:2", "C6:2 E6:2 D6:2 C6:2",
    "A5:2 F#5:1 G5:1 A5:2 D5:2", "G5:6 r:2",
]
A_ANSWER = [  # the second time round the last four bars climb instead
    "D5:2 G5:2 G5:1 A5:1 B5:2", "C6:2 E6:2 G6:2 E6:2", "D6:2 C6:1 B5:1 A5:2 F#5:2",
    "G5:2 B5:1 A5:1 G5:4",
]
B_CHORDS = "Em C G D Em C D D7".split()
B_MELODY = [
    "E5:1 F#5:1 G5:2 B5:2 G5:2", "E5:1 F#5:1 G5:2 C6:2 G5:2", "D5:1 E5:1 G5:2 B5:2 D6:2",
    "C6:2 B5:2 A5:4", "E5:1 F#5:1 G5:2 B5:2 E6:2", "E6:2 D6:2 C6:2 B5:2",
    "A5:2 B5:1 A5:1 F#5:2 D5:2", "F#5:2 A5:2 C6:2 F#5:2",
]
BRIDGE_CHORDS = "C D G Em C D G D".split()
BRIDGE_MELODY = [
    "E5:4 G5:4", "F#5:4 A5:4", "B5:4 G5:2 D5:2", "E5:4 B4:4",
    "C5:2 E5:2 G5:2 C6:2", "D6:2 C6:2 B5:2 A5:2", "G5:2 D5:2 B4:2 D5:2", "A4:2 B4:1 C5:1 D5:4",
]
INTRO_CHORDS = "G C G D".split()
G_MAJOR = [7, 9, 11, 0, 2, 4, 6]

ROCK = {KICK: "x.....x.x.......", SNARE: "....x.......x...", CLOSED_HAT: "x.x.x.x.x.x.x.x."}
ROCK_B = {KICK: "x.....x.x.x.....", SNARE: "....x.......x..o", RIDE: "x.x.x.x.x.x.x.x."}
FILL = {KICK: "x.......x.......", SNARE: "....x...xxx.....", HIGH_TOM: "............xx..",
        LOW_TOM: "..............xx"}


def strum(track, channel, tick, name, pattern="D.DU.UDU"):
    """A strummed guitar bar: down strokes ring upwards from the bass, up strokes are lighter
    and ring from the top; the strings of a stroke follow each other by a few ticks."""
    voicing = [pitch(n) for n in {
        "G": "G2 B2 D3 G3 B3 G4", "C": "C3 E3 G3 C4 E4", "D": "D3 A3 D4 F#4",
        "Em": "E2 B2 E3 G3 B3 E4", "D7": "D3 A3 C4 F#4",
    }[name].split()]
    for i, stroke in enumerate(pattern):
        if stroke == ".":
            continue
        strings = voicing if stroke == "D" else list(reversed(voicing))[:4]
        vel = 78 if i % 2 == 0 else 58
        for k, p in enumerate(strings):
            ring = min(2, len(pattern) - i) * EIGHTH  # never past the bar line
            track.note(tick + i * EIGHTH + 9 * k, ring - 9 * k, channel, p, vel)


def bass_bar(track, channel, tick, name, walk=False):
    root = pitch(CHORDS[name][0] + "2")
    if root > pitch("F#2"):
        root -= 12
    line = [(root, 3), (root, 1), (root + 7, 2), (root + 12 if walk else root, 2)]
    for p, eighths in line:
        track.note(tick, eighths * EIGHTH - 30, channel, p, 100)
        tick += eighths * EIGHTH


def hintergrund():
    song = Song("Hintergrund", round(60_000_000 / 132))
    acc, fid, gtr, bass, perc = (song.track(n) for n in
                                 ("Accordion", "Fiddle", "Guitar", "Bass", "Drums"))
    setup(acc, 0, 0, ACCORDION, 96, 44)
    setup(fid, 0, 1, FIDDLE, 100, 84)
    setup(gtr, 0, 2, STEEL_GUITAR, 82, 30)
    setup(bass, 0, 3, FINGER_BASS, 108, 64)
    setup_drums(perc, 0, 100, 30)

    def octave(lines, shift):
        return [in_key(line, 7 * shift, G_MAJOR) for line in lines]

    def third_below(lines):
        return [in_key(line, -2, G_MAJOR) for line in lines]

    a_answered = A_MELODY[:4] + A_ANSWER
    sections = [  # (chords, lead parts as (track, channel, one line a bar), drum pattern)
        (INTRO_CHORDS, [], ROCK),
        (A_CHORDS, [(acc, 0, A_MELODY)], ROCK),
        (A_CHORDS, [(acc, 0, a_answered), (fid, 1, third_below(a_answered))], ROCK),
        (B_CHORDS, [(fid, 1, B_MELODY)], ROCK_B),
        (B_CHORDS, [(fid, 1, B_MELODY), (acc, 0, octave(B_MELODY, -1))], ROCK_B),
        (A_CHORDS, [(acc, 0, A_MELODY), (fid, 1, octave(A_MELODY, 1))], ROCK),
        (A_CHORDS, [(acc, 0, third_below(a_answered)), (fid, 1, a_answered)], ROCK),
        (BRIDGE_CHORDS, [(fid, 1, BRIDGE_MELODY), (acc, 0, third_below(BRIDGE_MELODY))], ROCK_B),
    ]

    bar = 0
    for chords, leads, groove in sections:
        perc.note(song.bar(bar), PPQ * 2, DRUMS, CRASH, 96)
        for i, name in enumerate(chords):
            tick = song.bar(bar + i)
            strum(gtr, 2, tick, name)
            bass_bar(bass, 3, tick, name, walk=(i % 2 == 1))
            last = i == len(chords) - 1
            drums(perc, tick, FILL if last else groove, 84)
            for track, channel, lines in leads:
                play(track, channel, tick, lines[i], 92 if track is acc else 88, legato=0.9)
        bar += len(chords)
    return song, bar


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    tunes = (("title", title), ("stab", stab), ("ende", ende), ("hintergrund", hintergrund))
    for name, make in tunes:
        song, bars = make()
        song.write(os.path.join(out, name + ".mid"), bars)


if __name__ == "__main__":
    main()
