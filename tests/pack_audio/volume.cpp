// SPDX-License-Identifier: GPL-2.0-or-later
// The two volumes as heard: every sound follows the sound volume, the music source the music
// volume, and 0 is silence with everything still playing. Constant levels make the recording
// exact.
#include "AudioTestSupport.h"

#include "pack/audio/GameAudio.h"
#include "platform/Audio.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

using namespace audio_test;

namespace {
// Restores the loudness a test changed, for the tests after it.
struct TFullVolumeAfter {
    ~TFullVolumeAfter() {
        platform::audio::SetSoundVolume(platform::audio::FullVolume);
        platform::audio::SetMusicVolume(platform::audio::FullVolume);
    }
};

constexpr int16_t MusicLevel = 8000;
std::atomic<int> gMusicCalls{0};
void ConstantMusic(void *, uint8_t *stream, int bytes) {
    auto *samples = reinterpret_cast<int16_t *>(stream);
    for (int i = 0; i < bytes / 2; ++i)
        samples[i] = MusicLevel;
    gMusicCalls.fetch_add(1);
}

// The runs of equal non-zero left samples, in order: (value, frames).
std::vector<std::pair<int, int>> LevelRuns(const TCapture &c) {
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < c.Frames(); ++i) {
        const int v = c.Samples[size_t(i) * 2];
        if (v == 0)
            continue;
        if (runs.empty() || runs.back().first != v)
            runs.push_back({v, 0});
        ++runs.back().second;
    }
    return runs;
}
} // namespace

TEST(Volume, EverySoundFollowsTheSoundVolumeAndZeroStillPlays) {
    TFullVolumeAfter restore;
    TDiskAudio disk("sound-volume");
    TTone s;
    s.Frames = 4410; // 0.1 s
    s.Frequency = 0;
    s.Level = 8000.0 / 32767;
    std::vector<int16_t> full;
    bool playingWhenSilent = false;
    {
        TAudioForm f;
        FillSounds(f.Lib->Sounds(), {s});
        f.Audio->SetSoundLibrary(f.Lib);
        f.Audio->Initialize();
        full = f.Audio->SoundBuffer(0).Samples();
        // Each volume is set once the play before has ended: a change holds for what plays
        // now as well, and on a busy machine a play may end later than it would on an idle one.
        for (const int percent : {100, 50, 10, 0}) {
            platform::audio::SetSoundVolume(percent);
            f.Audio->SoundBuffer(0).Play();
            if (percent == 0)
                playingWhenSilent = f.Audio->SoundBuffer(0).Playing();
            WaitForTheEnd(disk, f.Audio->SoundBuffer(0));
        }
    }
    EXPECT_TRUE(playingWhenSilent);
    // Each play whole, every sample at its volume of the mixer's 128 steps; the one at 0 not
    // heard at all.
    TCapture expected;
    for (const int factor : {128, 64, 13})
        for (const int16_t v : full)
            expected.Samples.push_back(static_cast<int16_t>(v * factor / 128));
    EXPECT_EQ(LevelRuns(disk.Read()), LevelRuns(expected));
    ASSERT_FALSE(LevelRuns(expected).empty());
    EXPECT_GT(LevelRuns(expected)[0].first, 7000);
}

// A channel the mixer makes starts at its own full volume: the sound volume holds for the
// channels made after it was set too. They are made for the buffers of each start, on an output
// opened after the volume was set or on one already open, and anew at every later start.
TEST(Volume, TheSoundVolumeHoldsForEveryChannelMadeAfterIt) {
    TFullVolumeAfter restore;
    TTone s;
    s.Frames = 4410; // 0.1 s
    s.Frequency = 0;
    s.Level = 8000.0 / 32767;
    enum class TWhen { BeforeTheOutputOpens, OnTheOpenOutputBeforeTheBuffers, BeforeAStartAgain };
    const struct {
        const char *Name;
        TWhen When;
        int Percent;
    } cases[] = {
        {"before the output opens", TWhen::BeforeTheOutputOpens, 50},
        {"on the open output, before the buffers", TWhen::OnTheOpenOutputBeforeTheBuffers, 25},
        {"between two starts", TWhen::BeforeAStartAgain, 50},
        {"at 0, before the output opens", TWhen::BeforeTheOutputOpens, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TDiskAudio disk("volume-new-channels");
        std::vector<int16_t> full;
        {
            TAudioForm f;
            FillSounds(f.Lib->Sounds(), {s});
            switch (c.When) {
            case TWhen::BeforeTheOutputOpens:
                platform::audio::SetSoundVolume(c.Percent);
                f.Audio->SetSoundLibrary(f.Lib);
                f.Audio->Initialize();
                break;
            case TWhen::OnTheOpenOutputBeforeTheBuffers:
                f.Audio->Initialize();
                platform::audio::SetSoundVolume(c.Percent);
                f.Audio->SetSoundLibrary(f.Lib);
                break;
            case TWhen::BeforeAStartAgain:
                f.Audio->SetSoundLibrary(f.Lib);
                f.Audio->Initialize();
                platform::audio::SetSoundVolume(c.Percent);
                f.Audio->Initialize();
                break;
            }
            ASSERT_EQ(f.Audio->BufferCount(), 1);
            full = f.Audio->SoundBuffer(0).Samples();
            f.Audio->SoundBuffer(0).Play();
            EXPECT_TRUE(f.Audio->SoundBuffer(0).Playing());
            WaitForTheEnd(disk, f.Audio->SoundBuffer(0));
        }
        platform::audio::SetSoundVolume(platform::audio::FullVolume);
        TCapture expected;
        const int factor = platform::audio::MixFactor(c.Percent);
        for (const int16_t v : full)
            expected.Samples.push_back(static_cast<int16_t>(v * factor / 128));
        EXPECT_EQ(LevelRuns(disk.Read()), LevelRuns(expected));
    }
}

TEST(Volume, TheMusicFollowsTheMusicVolumeAndIsStillRenderedAtZero) {
    TFullVolumeAfter restore;
    TDiskAudio disk("music-volume");
    ASSERT_TRUE(platform::audio::OpenOutput().Open);
    platform::audio::SetMusicSource(ConstantMusic, nullptr);
    disk.WaitFor(0.2);
    platform::audio::SetMusicVolume(25);
    // The sounds' volume is the sounds' alone.
    platform::audio::SetSoundVolume(0);
    disk.WaitFor(0.4);
    platform::audio::SetMusicVolume(0);
    const int callsBefore = gMusicCalls.load();
    disk.WaitFor(0.6);
    const int callsSilent = gMusicCalls.load() - callsBefore;
    platform::audio::SetMusicSource(nullptr, nullptr);
    platform::audio::CloseOutput();

    EXPECT_GT(callsSilent, 5) << "the music stopped being rendered at 0";
    const TCapture c = disk.Read();
    const std::vector<std::pair<int, int>> runs = LevelRuns(c);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, MusicLevel);
    EXPECT_EQ(runs[1].first, MusicLevel * 32 / 128);
    EXPECT_EQ(c.Rms(0.55, 0.6), 0.0);
}
