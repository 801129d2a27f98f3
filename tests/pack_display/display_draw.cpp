// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing into the back buffer: clipping at every edge, the colour key, Erase, Flip's page swap,
// image surfaces and the library's palette.
#include "pack_display/DisplayFixture.h"

#include "framework/Exception.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {
using Draw = DisplayFixture;

// A 47 x 72 image with no pixel of index 0, different everywhere.
uint8_t Probe(int x, int y) {
    return static_cast<uint8_t>(1 + (x + y * 47) % 255);
}

TEST_F(Draw, ImagesAreClippedAtEveryEdge) {
    TGameImages images;
    TGameImageLibHeader header{};
    std::memcpy(header.Signature, "IL10", 4);
    images.SetHeader(header);
    synthetic::Add(images, 47, 72, Probe);
    library->Images().Assign(images);
    screen->SetImageLibrary(library, true);
    TGameSurface *probe = screen->ImageSurface(0);

    struct Case {
        const char *what;
        int x, y;
    };
    const Case cases[] = {
        {"inside", 100, 100},
        {"only the last column, at the left edge", -46, 10},
        {"only the last row, at the top edge", 10, -71},
        {"only the bottom-right pixel, top-left corner", -46, -71},
        {"only the first column, at the right edge", 639, 10},
        {"only the first row, at the bottom edge", 10, 479},
        {"half past the right and bottom edges", 620, 450},
        {"wholly left", -47, 10},
        {"wholly above", 10, -72},
        {"wholly right", 640, 10},
        {"wholly below", 10, 480},
        {"far away", INT_MIN + 5, INT_MAX - 5},
    };
    for (const Case &c : cases) {
        screen->BackBuffer()->Erase(0);
        screen->BackBuffer()->Draw(c.x, c.y, probe, false);
        int wrong = 0, drawn = 0, expected = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const int64_t sx = int64_t{x} - c.x, sy = int64_t{y} - c.y;
                const bool inside = sx >= 0 && sx < 47 && sy >= 0 && sy < 72;
                const uint8_t want = inside ? Probe(int(sx), int(sy)) : 0;
                wrong += Back()[y * 640 + x] != want;
                drawn += Back()[y * 640 + x] != 0;
                expected += inside;
            }
        EXPECT_EQ(wrong, 0) << c.what;
        EXPECT_EQ(drawn, expected) << c.what;
    }
}

TEST_F(Draw, TransparentDrawsSkipIndexZeroOpaqueOnesCopyIt) {
    TGameSurface *tree = screen->ImageSurface(2); // index 0 outside its crown
    screen->BackBuffer()->Erase(99);
    screen->BackBuffer()->Draw(0, 0, tree, true);
    EXPECT_EQ(Back()[0], 99);
    EXPECT_EQ(Back()[10 * 640 + 20], synthetic::Tree);
    screen->BackBuffer()->Draw(0, 0, tree, false);
    EXPECT_EQ(Back()[0], 0);
    EXPECT_EQ(Back()[10 * 640 + 20], synthetic::Tree);
}

TEST_F(Draw, FlipShowsTheBackBufferAndHandsBackThePageShownBefore) {
    screen->BackBuffer()->Erase(7);
    screen->Flip();
    screen->BackBuffer()->Erase(8);
    screen->Flip();
    EXPECT_EQ(screen->Primary()->Bits()[1234], 8);
    EXPECT_EQ(Back()[1234], 7);
    EXPECT_EQ(screen->PresentCount(), 2u);
    const TPaletteEntry c = synthetic::Colour(8);
    EXPECT_EQ(screen->ShownPixels()[1234],
              (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue);
}

TEST_F(Draw, TheLibraryGivesThePaletteAndOneSurfacePerImage) {
    EXPECT_EQ(screen->ColorDepth, 8);
    ASSERT_TRUE(screen->HasPalette());
    for (int i = 0; i < 256; ++i) {
        const TPaletteEntry want = synthetic::Colour(i);
        const TPaletteEntry got = screen->Palette()[i];
        EXPECT_EQ(got.Red, want.Red);
        EXPECT_EQ(got.Green, want.Green);
        EXPECT_EQ(got.Blue, want.Blue);
        EXPECT_EQ(got.Flags, 0);
    }
    const int sizes[9][2] = {{640, 480}, {1280, 480}, {194, 199}, {70, 160}, {70, 160},
                             {47, 72},   {47, 72},    {12, 11},   {640, 480}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(screen->ImageSurface(i)->Width(), sizes[i][0]);
        EXPECT_EQ(screen->ImageSurface(i)->Height(), sizes[i][1]);
    }
    // Row padding does not reach the surface: the tree's row 10 starts with its own pixels.
    EXPECT_EQ(screen->ImageSurface(2)->Bits()[10 * 194 + 20], synthetic::Tree);
    // The program's library came from the form and keeps its pixels.
    EXPECT_EQ(library->Count(), 9);
}

TEST_F(Draw, ColourZeroIsAlwaysBlack) {
    // A library whose entry 0 is not black: its index-0 pixels take the black entry.
    TGameImages images;
    TGameImageLibHeader header{};
    std::memcpy(header.Signature, "IL10", 4);
    header.Palette[0] = {200, 10, 10, 0};
    for (int i = 1; i < 256; ++i)
        header.Palette[i] = {static_cast<uint8_t>(i), 255, 255, 0};
    header.Palette[77] = {0, 0, 0, 0};
    images.SetHeader(header);
    synthetic::Add(images, 4, 1, [](int x, int) { return static_cast<uint8_t>(x); });
    library->Images().Assign(images);
    screen->SetImageLibrary(library, true);
    const uint8_t *bits = screen->ImageSurface(0)->Bits();
    EXPECT_EQ(bits[0], 77);
    EXPECT_EQ(bits[1], 1);
    EXPECT_EQ(bits[3], 3);
}

TEST_F(Draw, ImageSurfaceNeedsAnAppliedLibrary) {
    screen->SetImageLibrary(nullptr, true);
    try {
        screen->ImageSurface(0);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_STREQ(e.what(), "A library must be set with SetImageLibrary");
    }
}

// Lost surfaces are made anew between frames only, so an image a frame holds never goes away
// under it: until the flip, what is drawn misses the frame.
TEST_F(Draw, LostSurfacesTakeNoDrawingUntilTheFlipMakesThemAnew) {
    screen->BackBuffer()->Erase(5);
    screen->MarkSurfacesLost();
    TGameSurface *held = screen->ImageSurface(0);
    screen->BackBuffer()->Draw(0, 0, held, false);
    screen->BackBuffer()->Erase(7);
    EXPECT_EQ(Back()[0], 5);
    EXPECT_TRUE(screen->SurfacesLost());
    EXPECT_EQ(screen->ImageSurface(0), held);
    // A flip that finds the page lost restores it and presents nothing.
    const uint64_t presents = screen->PresentCount();
    screen->Flip();
    EXPECT_EQ(screen->PresentCount(), presents);
    EXPECT_FALSE(screen->SurfacesLost());
    // The surfaces and the palette are back.
    screen->BackBuffer()->Draw(0, 0, screen->ImageSurface(0), false);
    EXPECT_EQ(Back()[1], synthetic::TitlePixel(1, 0));
}
} // namespace
