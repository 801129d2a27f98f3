// SPDX-License-Identifier: GPL-2.0-or-later
// Palette fades: n + 1 steps of exactly the scaled values, one retrace each; the stored palette
// stays as it is.
#include "pack_display/DisplayFixture.h"

#include "framework/Exception.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {
using Fade = DisplayFixture;

uint32_t Scaled(const TPaletteEntry &c, int k, int n) {
    return (uint32_t(c.Red * k / n) << 16) | (uint32_t(c.Green * k / n) << 8) |
           uint32_t(c.Blue * k / n);
}

TEST_F(Fade, OutAndInTakeEveryStepWithTheScaledValues) {
    std::vector<std::array<uint32_t, 256>> steps;
    screen->OnPresented = [&](const std::array<uint32_t, 256> &shown) { steps.push_back(shown); };
    const uint64_t start = clock.NowUs();
    screen->FadeOut(100);
    ASSERT_EQ(steps.size(), 101u);
    int wrong = 0;
    for (int s = 0; s <= 100; ++s)
        for (int i = 0; i < 256; ++i)
            wrong += steps[s][i] != Scaled(synthetic::Colour(i), 100 - s, 100);
    EXPECT_EQ(wrong, 0);
    // Cut, not rounded: step 63 shows 37/100 of colour 255, (255, 0, 121), as (94, 0, 44).
    EXPECT_EQ(steps[63][255], 0x5E002Cu);
    EXPECT_EQ(steps.back()[255], 0u);
    // One retrace per step: about 1.7 s at 60 Hz, slept, not spun.
    const uint64_t took = clock.NowUs() - start;
    EXPECT_GE(took, 100 * screen->RefreshPeriodUs());
    EXPECT_LE(took, 102 * screen->RefreshPeriodUs());

    steps.clear();
    screen->FadeIn(100);
    ASSERT_EQ(steps.size(), 101u);
    for (int s = 0; s <= 100; ++s)
        for (int i = 0; i < 256; ++i)
            wrong += steps[s][i] != Scaled(synthetic::Colour(i), s, 100);
    EXPECT_EQ(wrong, 0);
    // Back to exactly the stored palette, which never changed.
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(screen->Palette()[i].Red, synthetic::Colour(i).Red);
        EXPECT_EQ(screen->ShownColors()[i], Scaled(synthetic::Colour(i), 1, 1));
    }
}

TEST_F(Fade, ZeroStepsGoStraightToTheEndWithoutDividingByZero) {
    screen->FadeOut(0);
    EXPECT_EQ(screen->ShownColors()[255], 0u);
    screen->FadeIn(0);
    EXPECT_EQ(screen->ShownColors()[255], Scaled(synthetic::Colour(255), 1, 1));
}

TEST_F(Fade, NeedsAPalette) {
    TForm *bare = new TForm(app.get());
    TGameScreen *other = new TGameScreen(bare);
    try {
        other->FadeOut(100);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_STREQ(e.what(), "No palette set");
    }
}
} // namespace
