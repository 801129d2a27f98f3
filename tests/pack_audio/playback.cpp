// SPDX-License-Identifier: GPL-2.0-or-later
// What is heard: SDL's disk driver records the mix in real time, so each test plays for a few
// tenths of a second and then reads the recording back.
#include "AudioTestSupport.h"

#include "pack/audio/AudioBeep.h"
#include "pack/audio/GameAudio.h"
#include "platform/Focus.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace audio_test;

namespace {

// A 450 Hz tone of whole periods (98 samples each): as a loop it joins without a step.
TTone LoopTone() {
    TTone t;
    t.Frames = Rate / 5; // 0.2 s, 90 periods
    t.Frequency = 450.0;
    t.Level = 0.25;
    return t;
}

// Largest step between neighbouring samples of one side, and the longest run of exact zeros,
// over [from, to) seconds: a seam with a gap or a jump shows in one of them.
void SeamStats(const TCapture &c, double from, double to, int &maxStep, int &zeroRun) {
    maxStep = 0;
    zeroRun = 0;
    int run = 0;
    for (int i = TCapture::Frame(from) + 1; i < std::min(c.Frames(), TCapture::Frame(to)); ++i) {
        const int a = c.Samples[size_t(i - 1) * 2], b = c.Samples[size_t(i) * 2];
        maxStep = std::max(maxStep, std::abs(b - a));
        run = b == 0 ? run + 1 : 0;
        zeroRun = std::max(zeroRun, run);
    }
}

} // namespace

// The game starts the title loop from OnInitialize, and start-up runs Initialize twice: the
// second start must replace the first loop, not add a second copy to it. The output stays
// open across the starts, so the recording goes on; it is read from the second start on (the
// loop begins again there, within a device buffer or two).
TEST(Playback, ASecondStartReplacesTheLoopAndStopSilencesIt) {
    TDiskAudio disk("twice");
    const double oneCopy = 0.25 * 32767 / std::sqrt(2.0);
    double again = 0;
    {
        TAudioForm f;
        FillSounds(f.Lib->Sounds(), {LoopTone()});
        f.Audio->SetSoundLibrary(f.Lib);
        f.Audio->OnInitialize = [&](TComponent *) { f.Audio->SoundBuffer(0).PlayLooping(); };
        f.Audio->Initialize();
        disk.WaitFor(0.06);
        again = disk.Recorded();
        f.Audio->Initialize();
        disk.WaitFor(again + 0.5);
        f.Audio->SoundBuffer(0).Stop();
        disk.WaitFor(again + 0.8);
    }
    const TCapture c = disk.Read();
    ASSERT_GT(c.Frames(), TCapture::Frame(again + 0.65));
    // More than two turns of the 0.2 s loop, at the level of one copy.
    EXPECT_NEAR(c.Rms(again + 0.08, again + 0.47), oneCopy, 0.05 * oneCopy);
    int maxStep = 0, zeroRun = 0;
    SeamStats(c, again + 0.08, again + 0.47, maxStep, zeroRun);
    const double sineStep = 0.25 * 32767 * 2 * M_PI * 450.0 / Rate;
    EXPECT_LE(maxStep, sineStep * 1.05 + 2) << "a jump at the loop's seam";
    EXPECT_LE(zeroRun, 2) << "a gap at the loop's seam";
    // Stopped: silence to the end.
    EXPECT_EQ(c.Rms(c.Frames() / double(Rate) - 0.12, 10.0), 0.0);
}

// A constant level makes the recording exact: the sound's frames are the non-zero ones, with
// pan and volume applied (pan 2000 leaves the left side 20 dB down, volume -600 both 6 dB).
TEST(Playback, ASoundPlayedOnceIsHeardOnceForItsLengthAtItsLevels) {
    TDiskAudio disk("once");
    TTone s;
    s.Frames = 6615; // 0.15 s
    s.Frequency = 0;
    s.Level = 8000.0 / 32767;
    s.Pan = 2000;
    s.Volume = -600;
    {
        TAudioForm f;
        FillSounds(f.Lib->Sounds(), {s, LoopTone()});
        f.Audio->SetSoundLibrary(f.Lib);
        f.Audio->Initialize();
        f.Audio->SoundBuffer(0).Play();
        disk.WaitFor(0.06);
        f.Audio->SoundBuffer(0).Play(); // still sounding: goes on, does not start again
        disk.WaitFor(0.4);
    }
    const TCapture c = disk.Read();
    int first = -1, last = -1, frames = 0;
    for (int i = 0; i < c.Frames(); ++i)
        if (c.Samples[size_t(i) * 2] != 0 || c.Samples[size_t(i) * 2 + 1] != 0) {
            if (first < 0)
                first = i;
            last = i;
            ++frames;
            EXPECT_EQ(c.Samples[size_t(i) * 2], 401) << "left at frame " << i;
            EXPECT_EQ(c.Samples[size_t(i) * 2 + 1], 4009) << "right at frame " << i;
            if (::testing::Test::HasFailure())
                break;
        }
    EXPECT_EQ(frames, 6615);
    EXPECT_EQ(last - first + 1, 6615);
}

// The recording is read from where the focus really went and came back: on a busy machine the
// mixer may run on for a while before this thread gets the processor again. What is written
// before the focus comes back was mixed while away; what is mixed once it is back is heard,
// and at most the one device buffer being written then was muted still.
TEST(Playback, SilentWhileTheWindowIsNotActive) {
    TDiskAudio disk("inactive");
    double away = 0, back = 0;
    {
        TAudioForm f;
        FillSounds(f.Lib->Sounds(), {LoopTone()});
        f.Audio->SetSoundLibrary(f.Lib);
        f.Audio->Initialize();
        platform::SetAppFocused(false);
        f.Audio->SoundBuffer(0).PlayLooping();
        disk.WaitFor(0.25);
        away = disk.Recorded();
        platform::SetAppFocused(true);
        back = disk.Recorded();
        disk.WaitFor(back + 0.25);
    }
    const TCapture c = disk.Read();
    EXPECT_EQ(c.Rms(0.0, std::max(0.2, away)), 0.0);
    EXPECT_GT(c.Rms(back + 0.11, back + 0.23), 0.25 * 32767 / std::sqrt(2.0) * 0.9);
}

TEST(Playback, TheBeepSoundsOnlyWithAnOpenOutput) {
    TDiskAudio disk("beep");
    EXPECT_FALSE(AudioBeep());
    {
        TAudioForm f;
        f.Audio->Initialize();
        EXPECT_TRUE(AudioBeep());
        disk.WaitFor(0.25);
    }
    EXPECT_FALSE(AudioBeep());
    const TCapture c = disk.Read();
    EXPECT_GT(c.Rms(0.02, 0.12), 3000.0);
    EXPECT_EQ(c.Rms(0.2, 10.0), 0.0);
}
