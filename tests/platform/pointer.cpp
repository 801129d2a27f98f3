// SPDX-License-Identifier: GPL-2.0-or-later
// The real pointer keeps to the picture the game gave the window, whatever its size: a pad's
// stick held against a corner stops on the picture's last column and row, or its first. Through
// SDL's dummy video and virtual joystick, with the stick moving by a clock of the test's own.
#include "platform/Pointer.h"
#include "platform/Events.h"
#include "platform/Gamepad.h"
#include "platform/TestHooks.h"
#include "platform/Video.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
class StickPointer : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        ASSERT_TRUE(platform::StartEvents(error)) << error;
        platform::StartVideo();
        platform::TPadMeanings meanings;
        meanings.StickFullSpeed = 1000;
        platform::SetPadMeanings(meanings);
        platform::test_hooks::SetStickClock([this] { return FNowUs; });
        ASSERT_TRUE(platform::test_hooks::PlugVirtualPad());
    }
    void TearDown() override {
        platform::test_hooks::UnplugVirtualPad();
        platform::test_hooks::SetStickClock(nullptr);
        platform::SetPadMeanings({});
        platform::StopVideo();
        platform::StopEvents();
    }
    // Takes in what the pad did, and reads the pointer a tenth of a second of the stick's clock
    // later, until it stands still: against the picture's edge.
    platform::TPointerPosition Settled() {
        platform::TEvent event;
        while (platform::PollEvent(event)) {
        }
        platform::TPointerPosition at = platform::Pointer().Position();
        for (int reading = 0; reading < 1000; ++reading) {
            FNowUs += 100'000;
            const platform::TPointerPosition next = platform::Pointer().Position();
            if (next.X == at.X && next.Y == at.Y)
                break;
            at = next;
        }
        return at;
    }
    uint64_t FNowUs = 0;
};

struct TPictureSize {
    int32_t Width, Height;
};

TEST_F(StickPointer, StopsAtTheCornersOfThePictureTheGameGaveTheWindow) {
    const TPictureSize pictures[] = {{640, 480}, {320, 200}, {800, 600}};
    for (const auto &picture : pictures) {
        SCOPED_TRACE(std::to_string(picture.Width) + "x" + std::to_string(picture.Height));
        platform::TVideoSettings settings;
        settings.Width = picture.Width;
        settings.Height = picture.Height;
        settings.Fullscreen = false;
        platform::TVideo video(settings);
        platform::test_hooks::SetVirtualPadStick(1, 1);
        const platform::TPointerPosition corner = Settled();
        EXPECT_EQ(corner.X, picture.Width - 1);
        EXPECT_EQ(corner.Y, picture.Height - 1);
        platform::test_hooks::SetVirtualPadStick(-1, -1);
        const platform::TPointerPosition origin = Settled();
        EXPECT_EQ(origin.X, 0);
        EXPECT_EQ(origin.Y, 0);
        platform::test_hooks::SetVirtualPadStick(0, 0);
    }
}
} // namespace
