// SPDX-License-Identifier: GPL-2.0-or-later
// A machine without a General MIDI soundfont: the sound effects play, the music is silent, and
// one line names the package to install.
#include "AudioTestSupport.h"
#include "HeldSoundFont.h"

#include "pack/audio/GameAudio.h"
#include "pack/audio/GameMidi.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace audio_test;

namespace {

class NoSoundFont : public ::testing::Test {
  protected:
    void TearDown() override { SetSoundFontPaths(DefaultSoundFontPaths()); }
};

TEST_F(NoSoundFont, EffectsPlayTheMusicIsSilentAndOneLineNamesThePackage) {
    // None there at all; a file that is no soundfont does not count either.
    const std::string broken = TempPath("broken.sf2");
    WriteFile(broken, {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'n', 'o', 'n', 'e'});
    for (const auto &paths :
         {std::vector<std::string>{}, std::vector<std::string>{TempPath("missing.sf2"), broken}}) {
        SCOPED_TRACE(paths.empty() ? "no soundfont" : "a missing and a broken soundfont");
        SetSoundFontPaths(paths);
        TDiskAudio disk("nosoundfont");
        const std::string tune = TempPath("tune.mid");
        WriteFile(tune, MidiFile({{0, 4000, 60, 120}}, 4000, 480, 500000, 80));
        std::string said;
        {
            TComponent form(nullptr);
            auto *lib = new TGameSoundLib(&form);
            auto *audio = new TGameAudio(&form);
            auto *midi = new TGameMidi(&form);
            // A tone of 0.3 s, then nothing but what the music would add.
            FillSounds(lib->Sounds(), {TTone{13230}});
            audio->SetSoundLibrary(lib);
            midi->FileName = tune;
            // What the code under test writes to stderr meanwhile.
            testing::internal::CaptureStderr();
            midi->InitializeMusic();
            said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(midi->SoundFont(), "");
            midi->LoadMusic();
            audio->Initialize();
            midi->PlayMusic();
            audio->SoundBuffer(0).Play();
            disk.WaitFor(0.8);
            EXPECT_TRUE(midi->MusicPlaying());
        }
        // The one line of ours (FluidSynth may have its own say about the broken file).
        EXPECT_NE(said.find("Vorlan: no General MIDI soundfont (install timgm6mb-soundfont); the "
                            "music stays silent.\n"),
                  std::string::npos)
            << said;
        const TCapture c = disk.Read();
        EXPECT_GT(c.Rms(0.05, 0.25), 2000.0) << "the effect is not heard";
        EXPECT_LT(c.Rms(0.4, 0.8), 5.0) << "something plays without a soundfont";
    }
}

// Made on a thread of its own, the engine says nothing until the music is asked for; then the
// line comes once. An engine never asked for (the game's display failed) goes without a word.
TEST_F(NoSoundFont, MadeMeanwhileItsLineWaitsUntilTheMusicIsAskedFor) {
    const std::string line = "Vorlan: no General MIDI soundfont (install timgm6mb-soundfont); the "
                             "music stays silent.\n";
    auto times = [&line](const std::string &said) {
        int n = 0;
        for (size_t at = said.find(line); at != std::string::npos; at = said.find(line, at + 1))
            ++n;
        return n;
    };
    SetSoundFontPaths({});
    const std::string tune = TempPath("asked.mid");
    WriteFile(tune, MidiFile({{0, 480, 60}}, 480));
    for (bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "asked for" : "never asked for");
        THeldSoundFont held;
        std::string before, after;
        {
            TComponent form(nullptr);
            auto *midi = new TGameMidi(&form);
            midi->FileName = tune;
            testing::internal::CaptureStderr();
            midi->StartMusicEngine();
            const bool reached = held.WaitUntilHeld();
            held.Release();
            // Through by now, as a rule; else it is the later of the two to tell.
            Wait(200);
            before = testing::internal::GetCapturedStderr();
            EXPECT_TRUE(reached);
            testing::internal::CaptureStderr();
            if (asked) {
                midi->LoadMusic();
                midi->InitializeMusic();
                EXPECT_EQ(midi->SoundFont(), "");
            }
        }
        after = testing::internal::GetCapturedStderr();
        EXPECT_EQ(times(before), 0) << before;
        EXPECT_EQ(times(after), asked ? 1 : 0) << after;
    }
}
} // namespace
