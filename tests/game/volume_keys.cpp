// SPDX-License-Identifier: GPL-2.0-or-later
// The volume keys: typed as the window system delivers them, on the title and in a round, they
// turn the volumes a tenth at a time within 0 to 100, reach the sound output, are told for
// keeping, and do nothing else.
#include "game/GameFixture.h"
#include "game/SyntheticSounds.h"

#include "platform/Audio.h"

#include <cstdint>
#include <vector>

namespace {
using VolumeKeys = GameFixture;

TEST_F(VolumeKeys, EachKeyTurnsItsVolumeAndIsToldOnlyForAChange) {
    const struct {
        const char *name;
        TVolumes start;
        const char *typed;
        TVolumes end;
        int told;
    } cases[] = {
        {"music down and up", {100, 100}, "990", {90, 100}, 3},
        {"sounds down, and + and = up", {100, 50}, "--+=+", {100, 60}, 5},
        {"nothing past the top", {100, 100}, "0+=", {100, 100}, 0},
        {"nothing past the bottom", {5, 0}, "99-", {0, 0}, 1},
        {"other keys are none of them", {70, 70}, "a8", {70, 70}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        settings.MusicVolume = c.start.Music;
        settings.SoundVolume = c.start.Sound;
        Create(synthetic::Stream(), synthetic::SoundStream());
        ASSERT_NE(form, nullptr);
        std::vector<TVolumes> told;
        form->OnVolumesChanged = [&told](const TVolumes &v) { told.push_back(v); };
        Start();
        // The settings reach the output as the form is read.
        EXPECT_EQ(platform::audio::MusicVolume(), c.start.Music);
        EXPECT_EQ(platform::audio::SoundVolume(), c.start.Sound);
        platform::test_hooks::PushText(c.typed);
        HandleWaitingMessages();
        EXPECT_EQ(form->Volumes, c.end);
        EXPECT_EQ(platform::audio::MusicVolume(), c.end.Music);
        EXPECT_EQ(platform::audio::SoundVolume(), c.end.Sound);
        EXPECT_EQ(static_cast<int>(told.size()), c.told);
        if (!told.empty()) {
            EXPECT_EQ(told.back(), c.end);
        }
        // Still on the title: no key of the game's own was taken.
        EXPECT_EQ(form->Game.State, gsTitle);
        EXPECT_FALSE(app->Terminated());
        TearDown();
    }
    platform::audio::SetMusicVolume(platform::audio::FullVolume);
    platform::audio::SetSoundVolume(platform::audio::FullVolume);
}

TEST_F(VolumeKeys, InARoundTheyChangeTheVolumeAndLeaveTheRoundAlone) {
    Create(synthetic::Stream(), synthetic::SoundStream());
    Start();
    platform::test_hooks::PushKey(platform::TKey::Enter);
    HandleWaitingMessages();
    ASSERT_EQ(form->Game.State, gsPlaying);
    const int32_t hits = form->Game.Hits;
    platform::test_hooks::PushText("9-");
    HandleWaitingMessages();
    EXPECT_EQ(form->Volumes, (TVolumes{90, 90}));
    EXPECT_EQ(form->Game.State, gsPlaying);
    EXPECT_EQ(form->Game.Hits, hits);
    platform::audio::SetMusicVolume(platform::audio::FullVolume);
    platform::audio::SetSoundVolume(platform::audio::FullVolume);
}
} // namespace
