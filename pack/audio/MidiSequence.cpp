// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/audio/MidiSequence.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace midi {
namespace {

constexpr int64_t SampleRate = 44100;

class TReader {
  public:
    TReader(const uint8_t *data, size_t size) : FData(data), FSize(size) {}
    bool AtEnd() const { return FPos >= FSize; }
    size_t Remaining() const { return FSize - FPos; }
    uint8_t Byte() {
        if (FPos >= FSize)
            throw std::runtime_error("the MIDI data ends early");
        return FData[FPos++];
    }
    uint32_t Big(int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | Byte();
        return v;
    }
    uint32_t VarLen() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b = Byte();
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return v;
        }
        throw std::runtime_error("a MIDI number is too long");
    }
    void Skip(size_t n) {
        if (n > Remaining())
            throw std::runtime_error("the MIDI data ends early");
        FPos += n;
    }
    size_t Position() const { return FPos; }

  private:
    const uint8_t *FData;
    size_t FSize;
    size_t FPos = 0;
};

struct TTempo {
    uint32_t Tick;
    uint32_t MicrosPerQuarter;
};

} // namespace

int64_t TMidiSong::TickToSample(uint32_t tick) const {
    // The last tempo change at or before tick.
    auto it = std::upper_bound(TempoMap.begin(), TempoMap.end(), tick,
                               [](uint32_t t, const auto &entry) { return t < entry.first; });
    size_t i = it == TempoMap.begin() ? 0 : size_t(it - TempoMap.begin()) - 1;
    const double micros = double(tick - TempoMap[i].first) * TempoAt[i] / double(TicksPerQuarter);
    return TempoMap[i].second + static_cast<int64_t>(micros * SampleRate / 1e6 + 0.5);
}

uint32_t TMidiSong::MusicTimeToTicks(int64_t thousands) const {
    const int64_t ticks = thousands * 1000 * int64_t(TicksPerQuarter) / MusicTimePerQuarter;
    return static_cast<uint32_t>(
        std::clamp<int64_t>(ticks, 0, std::numeric_limits<uint32_t>::max()));
}

TMidiSong ParseMidi(const std::vector<uint8_t> &bytes) {
    TReader file(bytes.data(), bytes.size());
    if (bytes.size() < 14 || file.Big(4) != 0x4D546864) // "MThd"
        throw std::runtime_error("not a standard MIDI file");
    const uint32_t headerLength = file.Big(4);
    if (headerLength < 6)
        throw std::runtime_error("not a standard MIDI file");
    const uint32_t format = file.Big(2);
    const uint32_t tracks = file.Big(2);
    const uint32_t division = file.Big(2);
    file.Skip(headerLength - 6);
    if (format > 1)
        throw std::runtime_error("MIDI format " + std::to_string(format) + " is not played");
    if (division == 0)
        throw std::runtime_error("the MIDI file has no time division");

    TMidiSong song;
    uint32_t fixedTempo = 500000; // 120 beats a minute unless the file says otherwise
    if (division & 0x8000) {
        // SMPTE time: ticks are a fixed fraction of a second; count a quarter as half a
        // second, so that music time still has a meaning.
        const uint32_t fps = uint32_t(-int8_t(division >> 8));
        const uint32_t perFrame = division & 0xFF;
        if (fps == 0 || perFrame == 0)
            throw std::runtime_error("the MIDI file has no time division");
        song.TicksPerQuarter = fps * perFrame / 2;
        if (song.TicksPerQuarter == 0)
            song.TicksPerQuarter = 1;
        fixedTempo = static_cast<uint32_t>(
            500000.0 * song.TicksPerQuarter * 2 / double(fps * perFrame) + 0.5);
    } else {
        song.TicksPerQuarter = division;
    }

    std::vector<TTempo> tempos;
    struct TRaw {
        uint32_t Tick;
        uint32_t Order;
        uint8_t Status, Data1, Data2;
    };
    std::vector<TRaw> raw;
    uint32_t order = 0;
    uint32_t t = 0;
    for (; t < tracks && !file.AtEnd(); ++t) {
        const uint32_t id = file.Big(4);
        const uint32_t length = file.Big(4);
        if (length > file.Remaining())
            throw std::runtime_error("a MIDI track ends early");
        if (id != 0x4D54726B) { // not "MTrk": skipped, as the format allows
            file.Skip(length);
            --t;
            continue;
        }
        TReader track(bytes.data() + file.Position(), length);
        file.Skip(length);
        uint32_t tick = 0;
        uint8_t running = 0;
        while (!track.AtEnd()) {
            const uint32_t delta = track.VarLen();
            // A track longer than a tick count can hold would wrap round and put its later
            // messages back at its start, after the song's end.
            if (delta > std::numeric_limits<uint32_t>::max() - tick)
                throw std::runtime_error("a MIDI track is too long");
            tick += delta;
            uint8_t status = track.Byte();
            if (status == 0xFF) {
                const uint8_t type = track.Byte();
                const uint32_t len = track.VarLen();
                if (type == 0x51 && len == 3 && !(division & 0x8000)) {
                    const uint32_t tempo = track.Big(3);
                    if (tempo > 0)
                        tempos.push_back({tick, tempo});
                } else {
                    track.Skip(len);
                }
                if (type == 0x2F)
                    break;
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                track.Skip(track.VarLen()); // system exclusive: not sent
                continue;
            }
            uint8_t data1;
            if (status < 0x80) {
                if (!running)
                    throw std::runtime_error("a MIDI track starts without a status byte");
                data1 = status;
                status = running;
            } else {
                if (status >= 0xF0)
                    throw std::runtime_error("a MIDI track holds an unknown message");
                running = status;
                data1 = track.Byte();
            }
            const uint8_t kind = status & 0xF0;
            const uint8_t data2 = (kind == 0xC0 || kind == 0xD0) ? 0 : track.Byte();
            raw.push_back({tick, order++, status, uint8_t(data1 & 0x7F), uint8_t(data2 & 0x7F)});
        }
        song.EndTick = std::max(song.EndTick, tick);
    }
    // A file cut between two tracks would play the tracks before the cut without a word.
    if (t < tracks)
        throw std::runtime_error("the MIDI file ends after " + std::to_string(t) + " of its " +
                                 std::to_string(tracks) + " tracks");

    // The tempo map: a change at the same tick as another replaces it.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TTempo &a, const TTempo &b) { return a.Tick < b.Tick; });
    song.TempoMap.push_back({0, 0});
    song.TempoAt.push_back(fixedTempo);
    for (const TTempo &tempo : tempos) {
        if (tempo.Tick == song.TempoMap.back().first) {
            song.TempoAt.back() = tempo.MicrosPerQuarter;
            continue;
        }
        const int64_t sample = song.TickToSample(tempo.Tick);
        song.TempoMap.push_back({tempo.Tick, sample});
        song.TempoAt.push_back(tempo.MicrosPerQuarter);
    }

    std::stable_sort(raw.begin(), raw.end(), [](const TRaw &a, const TRaw &b) {
        return a.Tick != b.Tick ? a.Tick < b.Tick : a.Order < b.Order;
    });
    song.Events.reserve(raw.size());
    for (const TRaw &r : raw)
        song.Events.push_back({r.Tick, song.TickToSample(r.Tick), r.Status, r.Data1, r.Data2});
    return song;
}

void TMidiPlayer::Load(TMidiSong song, uint32_t startTick, uint32_t endTick, uint32_t repeats) {
    FSong = std::move(song);
    FEndTick = (endTick > 0 && endTick < FSong.EndTick) ? endTick : FSong.EndTick;
    FStartTick = startTick;
    FRepeats = repeats;
    FLoaded = true;
    FPlaying = false;
}

void TMidiPlayer::Unload() {
    FSong = TMidiSong{};
    FLoaded = false;
    FPlaying = false;
    FCut = true;
}

void TMidiPlayer::Play(TMidiSink &sink) {
    FPlaying = false;
    FQuiet = false;
    FCut = false;
    sink.AllNotesOff();
    if (!FLoaded || FStartTick >= FEndTick)
        return;
    // Before a later start point, the messages that set up the channels (instruments,
    // controllers, pitch) are sent at once; the notes before it are left out.
    FNext = 0;
    while (FNext < FSong.Events.size() && FSong.Events[FNext].Tick < FStartTick) {
        const TMidiEvent &e = FSong.Events[FNext++];
        const uint8_t kind = e.Status & 0xF0;
        if (kind != 0x80 && kind != 0x90 && kind != 0xA0)
            sink.Send(e.Status, e.Data1, e.Data2);
    }
    FPosition = FSong.TickToSample(FStartTick);
    FPassEnd = FSong.TickToSample(FEndTick);
    FRepeatsLeft = FRepeats;
    // A pass shorter than one sample would loop on the spot.
    FPlaying = FPassEnd > 0;
}

// Stopped, the sink still renders what rings on (released notes, the reverb). Once it has no
// voice left and gives a block of silence (nothing beyond the dither's least step) it stays
// silent until the next Play, and its blocks are silence without asking it: rendering silence
// is most of the music's cost while the title or the end screen waits. After a cut the ring is
// still rendered, so that it has died away before the next Play, but not heard.
void TMidiPlayer::RenderStopped(TMidiSink &sink, int16_t *out, int frames) {
    const auto samples = static_cast<size_t>(frames) * 2;
    if (FQuiet) {
        std::memset(out, 0, samples * sizeof(int16_t));
        return;
    }
    sink.Render(out, frames);
    FQuiet = !sink.Sounding() &&
             std::all_of(out, out + samples, [](int16_t v) { return v >= -1 && v <= 1; });
    if (FCut)
        std::memset(out, 0, samples * sizeof(int16_t));
}

void TMidiPlayer::Render(TMidiSink &sink, int16_t *out, int frames) {
    while (frames > 0) {
        if (!FPlaying) {
            RenderStopped(sink, out, frames);
            return;
        }
        while (FNext < FSong.Events.size() && FSong.Events[FNext].Tick < FEndTick &&
               FSong.Events[FNext].Sample <= FPosition) {
            const TMidiEvent &e = FSong.Events[FNext++];
            sink.Send(e.Status, e.Data1, e.Data2);
        }
        if (FPosition >= FPassEnd) {
            // The seam: notes still held are let go, and the next pass starts in the same
            // sample, so the loop has no gap.
            sink.AllNotesOff();
            if (FRepeatsLeft == 0) {
                FPlaying = false;
                continue;
            }
            if (FRepeatsLeft != std::numeric_limits<uint32_t>::max())
                --FRepeatsLeft;
            FNext = 0;
            FPosition = 0;
            continue;
        }
        int64_t until = FPassEnd;
        if (FNext < FSong.Events.size() && FSong.Events[FNext].Tick < FEndTick)
            until = std::min(until, FSong.Events[FNext].Sample);
        const int n = static_cast<int>(std::min<int64_t>(frames, until - FPosition));
        sink.Render(out, n);
        out += 2 * n;
        frames -= n;
        FPosition += n;
    }
}

} // namespace midi
