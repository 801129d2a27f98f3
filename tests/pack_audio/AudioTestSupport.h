// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Helpers for the audio tests: synthetic sound libraries and tiny MIDI files (tests/support), and
// SDL's disk audio driver, which writes what the mixer plays (S16LE stereo, 44,100 Hz, in real
// time) to a file.
#include "assets/GameSoundLib.h"
#include "assets/GameSounds.h"
#include "framework/Stream.h"
#include "pack/audio/GameAudio.h"
#include "pack/audio/GameSoundBuffer.h"
#include "platform/Process.h"
#include "support/MidiWriter.h"
#include "support/SoundLibrary.h"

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
#include <system_error>
#include <thread>
#include <vector>

namespace audio_test {

inline constexpr int Rate = 44100;

using test_support::FillSounds;
using test_support::ToneBytes;
using test_support::ToneHeader;
using test_support::TTone;
using test_support::WriteLibraryFile;

inline std::string TempPath(const std::string &name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("vorlan-audio-" + std::to_string(platform::ProcessId()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

inline void Wait(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A form with a sound library and the audio component, counting the component's starts.
struct TAudioForm {
    TComponent Form{nullptr};
    TGameSoundLib *Lib = new TGameSoundLib(&Form);
    TGameAudio *Audio = new TGameAudio(&Form);
    int Initialized = 0;
    TAudioForm() {
        Audio->OnInitialize = [this](TComponent *) { ++Initialized; };
    }
};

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

// Waits until the buffer has played to its end and the recording holds that end: on a busy
// machine a sound starts and ends when the mixer gets to it, not after a set time. The mix
// with its last samples is written before the ones after it; the file may lag behind the
// driver's writes by its stdio buffer (4 KiB, 23 ms) and the device buffer being written.
inline void WaitForTheEnd(const TDiskAudio &disk, const TGameSoundBuffer &buffer) {
    for (int i = 0; i < 4000 && buffer.Playing(); ++i)
        Wait(5);
    if (buffer.Playing())
        ADD_FAILURE() << "the sound never came to its end";
    disk.WaitFor(disk.Recorded() + 0.06);
}

using test_support::MidiFile;
using test_support::TMidiNote;
using test_support::WriteFile;

} // namespace audio_test
