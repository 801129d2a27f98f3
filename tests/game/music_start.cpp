// SPDX-License-Identifier: GPL-2.0-or-later
// The music's start: its engine (synthesizer and soundfont) is made on a thread of its own while
// the display starts, the title comes without waiting for it, and a round waits for it before
// its fades. The sound output is opened once for the sounds and the music.
#include "game/RulesFixture.h"
#include "pack_audio/HeldSoundFont.h"

#include "game/Catalogue.h"
#include "pack/audio/AudioBeep.h"
#include "pack/audio/AudioOutput.h"
#include "pack/audio/GameAudio.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

class MusicStart : public RulesFixture {
  protected:
    void TearDown() override {
        // The engine's thread is let go before the form (and the wait for it) goes.
        held.Release();
        RulesFixture::TearDown();
        SetSoundFontPaths(DefaultSoundFontPaths());
    }
    static uint64_t Openings() { return audio_output::TAudioOutput::Instance().Openings(); }

    audio_test::THeldSoundFont held;
};

TEST_F(MusicStart, TheTitleComesWhileTheSoundFontIsStillLoading) {
    const uint64_t openings = Openings();
    StartGame();
    ASSERT_TRUE(held.WaitUntilHeld());
    // The first frame is shown and the title tune plays, the engine still held at its soundfont.
    EXPECT_FALSE(presents.empty());
    EXPECT_TRUE(Playing(SoundTitle));
    EXPECT_FALSE(form->Midi->HasEngine());
    EXPECT_FALSE(held.Passed());
    EXPECT_EQ(Openings(), openings + 1);

    held.Release();
    ToPlaying();
    EXPECT_FALSE(held.GaveUp());
    EXPECT_TRUE(form->Midi->HasEngine());
    EXPECT_FALSE(form->Midi->SoundFont().empty());
    EXPECT_TRUE(form->Midi->MusicPlaying());
    // The music went onto the output the sounds opened.
    EXPECT_EQ(Openings(), openings + 1);
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(traces.empty()) << ::testing::PrintToString(traces);
}

// Enter while the engine is still being made: the round waits for it before the title tune
// stops, so that every frame of its fades finds the engine ready, and the music plays.
TEST_F(MusicStart, ARoundStartedMeanwhileWaitsForTheEngineBeforeItsFades) {
    StartGame();
    ASSERT_TRUE(held.WaitUntilHeld());
    std::vector<bool> ready;
    onPresent = [this, &ready] { ready.push_back(form->Midi->HasEngine()); };
    std::thread releaser([this] { held.ReleaseWhenWaitedOn(); });
    ToPlaying();
    releaser.join();
    onPresent = nullptr;
    EXPECT_FALSE(held.GaveUp());
    ASSERT_FALSE(ready.empty());
    EXPECT_EQ(std::count(ready.begin(), ready.end(), false), 0);
    EXPECT_TRUE(form->Midi->MusicPlaying());
}

// The music takes its place on the sound output when its file is read, as the engine is still
// being made: a damaged file beeps through the output, not with the terminal's bell.
TEST_F(MusicStart, ADamagedMusicFileBeepsThroughTheSoundOutput) {
    std::filesystem::resize_file(folder / "hintergrund.mid", 26);
    Create(synthetic::Stream(), synthetic::SoundStream());
    std::vector<bool> throughTheOutput;
    form->Screen->Beep = [&throughTheOutput] { throughTheOutput.push_back(AudioBeep()); };
    form->Screen->DebugTrace = [this](const std::string &text) { traces.push_back(text); };
    app->ShowMainForm();
    Step();
    EXPECT_EQ(throughTheOutput, std::vector<bool>{true});
    EXPECT_EQ(traces.size(), 1u) << ::testing::PrintToString(traces);
}

// The line of a missing soundfont comes once with a game whose display started (by the round's
// start at the latest), and not at all when the display failed: its music was never asked for.
TEST_F(MusicStart, TheMissingSoundFontIsToldOnlyByAGameWhoseDisplayStarted) {
    const std::string line = "Vorlan: no General MIDI soundfont (install timgm6mb-soundfont); the "
                             "music stays silent.\n";
    held.Release();
    SetSoundFontPaths({});
    for (bool displayFails : {false, true}) {
        SCOPED_TRACE(displayFails ? "the display fails" : "the display starts");
        testing::internal::CaptureStderr();
        if (displayFails) {
            Create(synthetic::Stream(), synthetic::SoundStream());
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            app->Run();
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        } else {
            StartGame();
            Key(13);
        }
        // The form goes, and with it the engine's thread.
        app.reset();
        const std::string said = testing::internal::GetCapturedStderr();
        int times = 0;
        for (size_t at = said.find(line); at != std::string::npos; at = said.find(line, at + 1))
            ++times;
        EXPECT_EQ(times, displayFails ? 0 : 1) << said;
    }
}

} // namespace
