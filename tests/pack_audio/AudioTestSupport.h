// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Helpers for the audio tests: synthetic sound libraries, tiny MIDI files, and SDL's disk audio
// driver, which writes what the mixer plays (S16LE stereo, 44,100 Hz, in real time) to a file.
#include "assets/GameSoundLib.h"
#include "assets/GameSounds.h"
#include "framework/Stream.h"
#include "platform/Process.h"
#include "support/CraftedMidi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace audio_test {

inline constexpr int Rate = 44100;

// A tone's description: a PCM sound of the given format, samples given as values in -1 .. 1 per
// frame (mono: the same on both sides of a stereo format).
struct TTone {
    int Frames = 4410;
    int Channels = 1;
    int Bits = 16;
    int SampleRate = Rate;
    int32_t Pan = 0;
    int32_t Volume = 0;
    double Frequency = 441.0; // 0: a constant level
    double Level = 0.25;
};

inline std::unique_ptr<uint8_t[]> ToneBytes(const TTone &tone, int32_t &size) {
    const int block = tone.Channels * tone.Bits / 8;
    size = tone.Frames * block;
    auto data = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
    for (int i = 0; i < tone.Frames; ++i) {
        const double v =
            tone.Frequency == 0.0
                ? tone.Level
                : tone.Level * std::sin(2.0 * M_PI * tone.Frequency * i / tone.SampleRate);
        for (int c = 0; c < tone.Channels; ++c) {
            uint8_t *p = data.get() + i * block + c * tone.Bits / 8;
            if (tone.Bits == 8) {
                *p = static_cast<uint8_t>(std::lround(128 + 127 * v));
            } else {
                const auto s = static_cast<int16_t>(std::lround(32767 * v));
                p[0] = static_cast<uint8_t>(s & 0xFF);
                p[1] = static_cast<uint8_t>((s >> 8) & 0xFF);
            }
        }
    }
    return data;
}

inline TGameSoundHeader ToneHeader(const TTone &tone, int32_t size) {
    TGameSoundHeader h{};
    h.Format.wFormatTag = 1;
    h.Format.nChannels = static_cast<uint16_t>(tone.Channels);
    h.Format.nSamplesPerSec = static_cast<uint32_t>(tone.SampleRate);
    h.Format.nBlockAlign = static_cast<uint16_t>(tone.Channels * tone.Bits / 8);
    h.Format.nAvgBytesPerSec = h.Format.nSamplesPerSec * h.Format.nBlockAlign;
    h.Format.wBitsPerSample = static_cast<uint16_t>(tone.Bits);
    h.Name[0] = 4;
    std::memcpy(h.Name + 1, "tone", 4);
    h.Pan = tone.Pan;
    h.Volume = tone.Volume;
    h.Size = size;
    return h;
}

inline void FillSounds(TGameSounds &sounds, const std::vector<TTone> &tones) {
    sounds.Clear();
    sounds.SetSignature("SL10");
    for (const TTone &tone : tones) {
        int32_t size = 0;
        auto data = ToneBytes(tone, size);
        sounds.AddSound(ToneHeader(tone, size), std::move(data));
    }
}

inline void WriteLibraryFile(const std::string &path, const std::vector<TTone> &tones) {
    TGameSounds sounds;
    FillSounds(sounds, tones);
    TMemoryStream stream;
    sounds.WriteData(stream);
    stream.SaveToFile(path);
}

inline std::string TempPath(const std::string &name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("vorlan-audio-" + std::to_string(platform::ProcessId()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

inline void Wait(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// What the disk driver wrote: interleaved left/right frames.
struct TCapture {
    std::vector<int16_t> Samples;

    int Frames() const { return static_cast<int>(Samples.size() / 2); }
    static int Frame(double seconds) { return static_cast<int>(seconds * Rate); }
    // Root mean square of one side (0 left, 1 right, 2 both) over [from, to) seconds.
    double Rms(double from, double to, int side = 2) const {
        const int a = std::max(0, Frame(from)), b = std::min(Frames(), Frame(to));
        double sum = 0;
        int n = 0;
        for (int i = a; i < b; ++i)
            for (int c = 0; c < 2; ++c)
                if (side == 2 || side == c) {
                    const double v = Samples[size_t(i) * 2 + size_t(c)];
                    sum += v * v;
                    ++n;
                }
        return n ? std::sqrt(sum / n) : 0.0;
    }
};

// Points the disk driver at a file of this test's own; every opening of the output starts the
// file afresh. Read it once the output is closed (the components are gone).
class TDiskAudio {
  public:
    explicit TDiskAudio(const std::string &name) : FPath(TempPath(name + ".raw")) {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", FPath.c_str(), 1);
        std::filesystem::remove(FPath);
    }
    ~TDiskAudio() { std::filesystem::remove(FPath); }
    // The driver keeps real time only roughly (a busy machine, a sanitizer build): wait until
    // the recording since the last opening holds the given length, not for a wall-clock time.
    void WaitFor(double seconds) const {
        const auto want = static_cast<std::uintmax_t>(seconds * Rate) * 4;
        for (int i = 0; i < 2000; ++i) {
            std::error_code ec;
            if (std::filesystem::file_size(FPath, ec) >= want && !ec)
                return;
            Wait(10);
        }
        ADD_FAILURE() << "the recording never reached " << seconds << " s";
    }
    // Seconds recorded so far since the last opening.
    double Recorded() const {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(FPath, ec);
        return ec ? 0.0 : double(bytes / 4) / Rate;
    }
    TCapture Read() const {
        std::ifstream in(FPath, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        TCapture c;
        c.Samples.resize(bytes.size() / 2);
        std::memcpy(c.Samples.data(), bytes.data(), c.Samples.size() * 2);
        return c;
    }

  private:
    std::string FPath;
};

// ---- MIDI files ----

struct TMidiNote {
    uint32_t Tick, Length;
    uint8_t Key, Velocity = 100;
};

using crafted_midi::PutVarLen;

// A format 0 file on channel 0 with the given program, notes and end of track.
inline std::vector<uint8_t> MidiFile(const std::vector<TMidiNote> &notes, uint32_t endTick,
                                     uint16_t division = 480, uint32_t tempo = 500000,
                                     uint8_t program = 0) {
    struct TEv {
        uint32_t Tick;
        std::vector<uint8_t> Bytes;
    };
    std::vector<TEv> events;
    events.push_back(
        {0, {0xFF, 0x51, 3, uint8_t(tempo >> 16), uint8_t(tempo >> 8), uint8_t(tempo)}});
    events.push_back({0, {0xC0, program}});
    for (const TMidiNote &n : notes) {
        events.push_back({n.Tick, {0x90, n.Key, n.Velocity}});
        events.push_back({n.Tick + n.Length, {0x80, n.Key, 0}});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const TEv &a, const TEv &b) { return a.Tick < b.Tick; });
    std::vector<uint8_t> track;
    uint32_t now = 0;
    for (const TEv &e : events) {
        PutVarLen(track, e.Tick - now);
        now = e.Tick;
        track.insert(track.end(), e.Bytes.begin(), e.Bytes.end());
    }
    PutVarLen(track, endTick - now);
    track.insert(track.end(), {0xFF, 0x2F, 0});
    // The headers in one list and the track through push_back: GCC 12 at -O3 warns falsely of
    // copies out of bounds when a vector of known size grows by an insert at its end.
    const auto len = static_cast<uint32_t>(track.size());
    const uint8_t d1 = uint8_t(division >> 8), d0 = uint8_t(division);
    const uint8_t l3 = uint8_t(len >> 24), l2 = uint8_t(len >> 16), l1 = uint8_t(len >> 8),
                  l0 = uint8_t(len);
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0,   0,   0,   6,  0,  0,  0,
                                 1,   d1,  d0,  'M', 'T', 'r', 'k', l3, l2, l1, l0};
    std::copy(track.begin(), track.end(), std::back_inserter(file));
    return file;
}

inline void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace audio_test
