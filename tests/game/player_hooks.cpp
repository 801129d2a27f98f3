// SPDX-License-Identifier: GPL-2.0-or-later
// The game made with a player's hooks (PlayerHooks), as the program makes it: a volume key is
// told in one line and the volume it turned kept in the settings file, Alt+Enter's switch is kept
// at once, F12's picture is written and named in a line; a run that keeps nothing (a demo played
// back or timed) still tells, and leaves the settings file alone.
#include "game/GameAssembly.h"
#include "game/GameFixture.h"
#include "game/Screenshot.h"
#include "game/SettingsFile.h"
#include "game/SyntheticSounds.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
class PlayerHooksTest : public GameFixture {
  protected:
    // The game made with a player's hooks, keeping in the folder's settings file when keep says.
    void CreateWithPlayerHooks(bool keep) {
        Making = [this, keep](TGameMaking &making) {
            TGameHooks player =
                PlayerHooks([this](const std::string &line) { told.push_back(line); }, shots,
                            keep ? &settingsFile : nullptr);
            player.ErrorBox = making.Hooks.ErrorBox;
            player.Beep = making.Hooks.Beep;
            making.Hooks = player;
        };
        // No music to look for: the tests' folder has none.
        settings.Music = false;
        Create(synthetic::Stream(), synthetic::SoundStream());
        ASSERT_NE(form, nullptr);
        Start();
    }
    // What the settings file holds now, read as the next start reads it.
    TStoredSettings Kept() {
        TSettingsFile again(settingsFile.Path(), [](const std::string &) {});
        return again.Load();
    }

    test_support::TTempFolder folder{"player-hooks"};
    std::vector<std::string> told;
    TScreenshots shots{"", "", [this](const std::string &line) { shotLines.push_back(line); },
                       (folder / "Pictures").string()};
    std::vector<std::string> shotLines;
    TSettingsFile settingsFile{(folder / SettingsFileName).string(),
                               [this](const std::string &line) { told.push_back(line); }};
};

TEST_F(PlayerHooksTest, AVolumeKeyIsToldAndTheVolumeItTurnedKept) {
    const struct {
        const char *name;
        const char *typed;
        bool keep;
        std::vector<std::string> told;
        std::optional<int32_t> music, sound;
    } cases[] = {
        {"music down", "9", true, {"vorlan: music volume 90, sound volume 100"}, 90, std::nullopt},
        {"sounds down, down and up",
         "--+",
         true,
         {"vorlan: music volume 100, sound volume 90", "vorlan: music volume 100, sound volume 80",
          "vorlan: music volume 100, sound volume 90"},
         std::nullopt,
         90},
        {"kept nowhere",
         "90-",
         false,
         {"vorlan: music volume 90, sound volume 100", "vorlan: music volume 100, sound volume 100",
          "vorlan: music volume 100, sound volume 90"},
         std::nullopt,
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(settingsFile.Path());
        told.clear();
        settingsFile = TSettingsFile(settingsFile.Path(),
                                     [this](const std::string &line) { told.push_back(line); });
        CreateWithPlayerHooks(c.keep);
        platform::test_hooks::PushText(c.typed);
        HandleWaitingMessages();
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(fs::exists(settingsFile.Path()), c.keep);
        const TStoredSettings kept = Kept();
        EXPECT_EQ(kept.MusicVolume, c.music);
        EXPECT_EQ(kept.SoundVolume, c.sound);
        TearDown();
    }
}

TEST_F(PlayerHooksTest, AltEnterIsKeptAtOnceAndF12WritesAPictureNamedInALine) {
    settings.Fullscreen = false;
    CreateWithPlayerHooks(true);
    EXPECT_TRUE(form->Screen->WindowMode);
    platform::test_hooks::PushKey(platform::TKey::Enter, true);
    HandleWaitingMessages();
    EXPECT_EQ(Kept().Fullscreen, std::optional<bool>(true));

    platform::test_hooks::PushScreenshotKey();
    const uint64_t presents = form->Screen->PresentCount();
    ASSERT_TRUE(app->RunUntil([&] { return form->Screen->PresentCount() >= presents + 2; }, 50));
    shots.Wait();
    ASSERT_EQ(shotLines.size(), 1u);
    const std::string prefix = "vorlan: screenshot " + (folder / "Pictures").string() + "/";
    ASSERT_TRUE(shotLines[0].starts_with(prefix)) << shotLines[0];
    EXPECT_TRUE(
        fs::is_regular_file(shotLines[0].substr(std::string("vorlan: screenshot ").size())));
    EXPECT_TRUE(boxes.empty());
}
} // namespace
