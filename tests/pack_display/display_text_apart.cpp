// SPDX-License-Identifier: GPL-2.0-or-later
// A page that keeps its texts apart shows the same pictures and texts whichever font drew the
// letters, and still tells apart every change of a picture or of a text as it was asked for:
// that is what lets a demo recorded on one machine check in step on another.
#include "pack/display/GameSurface.h"
#include "pack_display/FontPlaces.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {
constexpr int32_t W = 640, H = 480;

// What a demo's check compares of a page, and the pixels as drawn.
struct TPage {
    std::vector<uint8_t> Shown;
    std::vector<uint8_t> WithoutText;
    std::vector<TTextWritten> Texts;
};

struct TFrame {
    std::string Text = "Treffer: 3";
    int32_t TextX = 500;
    TColor Color = clYellow;
    int32_t SwordX = 495; // the sword is drawn after the text, over it
    bool CoverAfterText = false;
};

class TextApart : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 256; ++i)
            share.Palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                static_cast<uint8_t>(i / 2), 0};
        share.Palette[200] = {255, 255, 0, 0};
        share.Palette[201] = {0, 0, 255, 0};
        share.HasPalette = true;
        uint8_t *bits = landscape.Bits();
        for (size_t i = 0; i < size_t(W) * H; ++i)
            bits[i] = static_cast<uint8_t>(1 + (i * 7) % 199);
        uint8_t *swordBits = sword.Bits();
        for (int32_t i = 0; i < 24 * 24; ++i)
            swordBits[i] = (i % 24 + i / 24) % 3 == 0 ? 0 : 150; // index 0 lets the page show
    }

    // One frame drawn as the game draws a round's: the landscape, the count, then the sword.
    TPage Draw(const std::string &face, const TFrame &frame) {
        TFontPlaces places;
        if (!places.Add(face))
            ADD_FAILURE() << TFontPlaces::Missing(face);
        TGameSurface page(&share, W, H);
        page.KeepTextApart(true);
        page.Draw(0, 0, &landscape, false);
        TGameCanvas &canvas = page.Canvas();
        canvas.Brush.Style = bsClear;
        canvas.Font.Name = "Times New Roman";
        canvas.Font.Style = {fsBold};
        canvas.Font.Size = 20;
        canvas.Font.Color = frame.Color;
        canvas.TextOut(frame.TextX, 440, frame.Text);
        page.ReleaseCanvas();
        page.Draw(frame.SwordX, 430, &sword, true);
        if (frame.CoverAfterText)
            page.Draw(0, 0, &landscape, false);
        // A flip hands the page and what it kept to the other page.
        TGameSurface shown(&share, W, H);
        shown.KeepTextApart(true);
        shown.SwapBits(page);
        const uint8_t *bits = shown.Bits();
        const uint8_t *without = shown.BitsWithoutText();
        return {
            {bits, bits + size_t(W) * H}, {without, without + size_t(W) * H}, shown.TextsWritten()};
    }

    TSurfaceShare share;
    TGameSurface landscape{nullptr, W, H};
    TGameSurface sword{nullptr, 24, 24};
};

constexpr const char *Liberation = "LiberationSerif-Bold.ttf";
constexpr const char *DejaVu = "DejaVuSerif-Bold.ttf";
} // namespace

TEST_F(TextApart, AnotherFontDrawsOtherLettersButThePageChecksTheSame) {
    const TPage one = Draw(Liberation, {});
    const TPage other = Draw(DejaVu, {});
    // The two faces really draw different letters...
    EXPECT_NE(one.Shown, other.Shown);
    // ...and what the page keeps apart does not show it.
    EXPECT_EQ(one.WithoutText, other.WithoutText);
    EXPECT_EQ(one.Texts, other.Texts);
    ASSERT_EQ(one.Texts.size(), 1u);
    EXPECT_EQ(one.Texts[0].Text, "Treffer: 3");
    EXPECT_EQ(one.Texts[0].FontName, "Times New Roman");
    // The sword drawn over the text is part of the page without it.
    EXPECT_NE(one.WithoutText, Draw(Liberation, {.SwordX = 300}).WithoutText);
}

TEST_F(TextApart, EveryChangeOfThePicturesOrTheTextsShows) {
    const TPage base = Draw(Liberation, {});
    struct Case {
        const char *what;
        TFrame frame;
    };
    const Case cases[] = {
        {"another count", {.Text = "Treffer: 4"}},
        {"the text elsewhere", {.TextX = 501}},
        {"the text in another colour", {.Color = clBlue}},
        {"the sword elsewhere", {.SwordX = 496}},
    };
    for (const Case &c : cases) {
        const TPage changed = Draw(DejaVu, c.frame);
        EXPECT_TRUE(changed.WithoutText != base.WithoutText || changed.Texts != base.Texts)
            << c.what;
    }
}

TEST_F(TextApart, APictureCoveringTheWholePageForgetsTheTextsUnderIt) {
    const TPage covered = Draw(Liberation, {.CoverAfterText = true});
    EXPECT_TRUE(covered.Texts.empty());
    EXPECT_EQ(covered.WithoutText, covered.Shown);
}
