// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The real game form with sounds and music, run from a folder of its own that holds the music
// file and receives the score file.
#include "game/GameFixture.h"
#include "game/ScoreFile.h"
#include "game/SyntheticSounds.h"
#include "support/TempFolder.h"

#include "framework/Timer.h"
#include "pack/audio/GameAudio.h"
#include "pack/audio/GameMidi.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

class RulesFixture : public GameFixture {
  protected:
    void SetUp() override {
        temp.emplace("rules");
        folder = temp->Path();
        previousDir = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        synthetic::WriteTune((folder / "hintergrund.mid").string());
        settings.ScoreFile = {ScorePath().string()};
    }
    void TearDown() override {
        GameFixture::TearDown();
        std::filesystem::current_path(previousDir);
        temp.reset();
    }

    // The form on its title screen, its sounds made and the title tune running.
    void StartGame(std::vector<uint8_t> sounds = synthetic::SoundStream()) {
        Create(synthetic::Stream(), std::move(sounds));
        ASSERT_NE(form, nullptr);
        Start();
        form->Screen->OnPresented = [this](const std::array<uint32_t, 256> &shown) {
            Presented(shown);
        };
        Step();
    }

    // Handles every message that waits (timer ticks that fell due included), drawing no frame.
    void Drain() {
        while (app->WaitingMessages() > 0 && !app->Terminated())
            Step();
    }
    // A key typed once everything before it has been handled.
    void Key(uint8_t key) {
        Drain();
        TMessage m;
        m.Kind = TMessageKind::KeyPress;
        m.Key = key;
        app->PostMessage(m);
        Drain();
    }
    // Handles everything that waits, then draws one frame.
    void Settle() {
        Drain();
        Step();
    }

    void ToPlaying() {
        Key(13);
        ASSERT_EQ(form->Game.State, gsPlaying);
    }
    void ToOver() {
        ToPlaying();
        Key(27);
        ASSERT_EQ(form->Game.State, gsOver);
    }

    bool Closed() const { return app->Terminated() && app->Minimized(); }
    bool ScreenBlack() const {
        for (uint32_t c : form->Screen->ShownColors())
            if (c != 0)
                return false;
        return true;
    }
    bool ScreenFull() const {
        const auto &shown = form->Screen->ShownColors();
        const auto &palette = form->Screen->Palette();
        for (int i = 1; i < 256; ++i) {
            const uint32_t full =
                uint32_t{palette[i].Red} << 16 | uint32_t{palette[i].Green} << 8 | palette[i].Blue;
            if (shown[i] != full)
                return false;
        }
        return true;
    }
    std::filesystem::path ScorePath() const { return folder / "Highscore.dat"; }
    std::string ScoreBytes() const {
        std::ifstream in(ScorePath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Playing(int sound) { return form->Audio->SoundBuffer(sound).Playing(); }

    // What each present showed: the moment, whether the screen was black or in full colour,
    // whether the music played, and the sounds heard (a bit per sound).
    struct TPresent {
        uint64_t Ms;
        bool Black;
        bool Full;
        bool Music;
        int Sounds;
    };
    std::vector<TPresent> presents;
    std::function<void()> onPresent;

    std::optional<test_support::TTempFolder> temp;
    std::filesystem::path folder;
    std::filesystem::path previousDir;

  private:
    void Presented(const std::array<uint32_t, 256> &) {
        int sounds = 0;
        if (form->Audio->BufferCount() == 9)
            for (int i = 0; i < 9; ++i)
                sounds |= Playing(i) ? 1 << i : 0;
        presents.push_back(
            {clock.NowMs(), ScreenBlack(), ScreenFull(), form->Midi->MusicPlaying(), sounds});
        if (onPresent)
            onPresent();
    }
};
