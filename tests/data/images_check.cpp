// SPDX-License-Identifier: GPL-2.0-or-later
// Checks of the game's packed picture library (build/data/Vorlan.iml): the layout the game's
// loader expects, the palette, and the rules the drawing code relies on (see-through index 0,
// sword tips at the mouse, readable hit counts).
#include "assets/GameImages.h"
#include "framework/Stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// VORLAN_BINARY_DIR must reach this file as a string literal from the build. The checks read the
// packed library the build wrote there, so that library has to exist before they run.
const std::string kLibraryFile = std::string(VORLAN_BINARY_DIR) + "/data/Vorlan.iml";

// The values are the pictures' positions in the library and serve as GetImage indexes, so their
// order must match the packing order. The tables of offsets and sizes below follow it too, and the
// transparency check uses Tree to HitMark as a range.
enum Image { Title, Landscape, Tree, Target1, Target2, Sword, Thrust, HitMark, End };

class PackedImages : public ::testing::Test {
  protected:
    // Runs once for the whole suite, so the tests share one parsed library. The file's bytes are
    // copied aside first and the library is then read from a second stream over that copy, which
    // lets the write-back test compare with exactly what was parsed.
    static void SetUpTestSuite() {
        TMemoryStream file;
        file.LoadFromFile(kLibraryFile);
        bytes_ = new std::vector<uint8_t>(file.Bytes());
        images_ = new TGameImages;
        TMemoryStream in(*bytes_);
        images_->ReadData(in);
    }
    static void TearDownTestSuite() {
        delete images_;
        delete bytes_;
        images_ = nullptr;
        bytes_ = nullptr;
    }

    // Rows are RowBytes(Width) apart, not Width, because they are padded to a multiple of four
    // bytes. In the 47 pixel wide Sword a row takes 48 bytes, so pixel (7, 1) is byte 1 * 48 + 7 =
    // 55. Nothing is range checked: x and y must lie inside the picture.
    static uint8_t Pixel(int image, int x, int y) {
        const TGameImageRecord r = images_->GetImage(image);
        return r.Bits[y * RowBytes(r.Width) + x];
    }

    // Every palette index an image uses, padding left out.
    static std::set<int> IndexesUsed(int image) {
        const TGameImageRecord r = images_->GetImage(image);
        std::set<int> used;
        for (int y = 0; y < r.Height; ++y)
            for (int x = 0; x < r.Width; ++x)
                used.insert(Pixel(image, x, y));
        return used;
    }

    // The weights add up to 1, so the result runs from 0 to 255 like the colour parts. The pure
    // yellow of entry 251 gives about 226 and the pure blue of entry 252 about 29, which is why
    // one needs a dark ground and the other a light one.
    static double Luminance(int index) {
        const TPaletteEntry &e = images_->Palette()[index];
        return 0.299 * e.Red + 0.587 * e.Green + 0.114 * e.Blue;
    }

    // The file as loaded, the reference for the layout and write-back tests.
    static std::vector<uint8_t> *bytes_;
    static TGameImages *images_;
};

std::vector<uint8_t> *PackedImages::bytes_ = nullptr;
TGameImages *PackedImages::images_ = nullptr;

TEST_F(PackedImages, StreamHasTheGamesLayout) {
    // Stops the test on a wrong size, so the comparison below never reads four bytes from a
    // shorter buffer.
    ASSERT_EQ(bytes_->size(), 1299104u);
    EXPECT_EQ(std::memcmp(bytes_->data(), "IL10", 4), 0);
    const TGameImageLibHeader &header = images_->Header();
    EXPECT_EQ(header.Reserved[0] | header.Reserved[1] | header.Reserved[2] | header.Reserved[3], 0);
    // Must stop the test on failure: the loop below runs to Count() and indexes an array of nine
    // offsets.
    ASSERT_EQ(images_->Count(), 9);

    const std::array<int64_t, 9> offsets = {1036,   308256, 922676, 961700, 973240,
                                            984780, 988256, 991732, 991884};
    // Walks the blocks as a reader would, adding a header and the padded rows each time. The first
    // block is 20 + 640 * 480 = 307220 bytes, so the second starts at 1036 + 307220 = 308256. Tree
    // is 194 wide but stored 196 to the row: 20 + 196 * 199 = 39024 bytes.
    int64_t at = sizeof(TGameImageLibHeader);
    for (int i = 0; i < images_->Count(); ++i) {
        EXPECT_EQ(at, offsets[i]) << "block " << i;
        const TGameImageRecord r = images_->GetImage(i);
        at += sizeof(TGameImageHeader) + RowBytes(r.Width) * r.Height;
    }
    // The last block must end exactly where the file does, with nothing after it: 991884 + 307220
    // = 1299104.
    EXPECT_EQ(at, static_cast<int64_t>(bytes_->size()));
}

TEST_F(PackedImages, SizesNamesAndPadding) {
    struct Case {
        int Width, Height;
    };
    const std::array<Case, 9> cases = {{{640, 480},
                                        {1280, 480},
                                        {194, 199},
                                        {70, 160},
                                        {70, 160},
                                        {47, 72},
                                        {47, 72},
                                        {12, 11},
                                        {640, 480}}};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const TGameImageRecord r = images_->GetImage(i);
        EXPECT_EQ(r.Width, cases[i].Width);
        EXPECT_EQ(r.Height, cases[i].Height);

        // The name is a twelve byte field: a length byte, then up to eleven characters. The bytes
        // after the text must be zero; with a length of 5 those are bytes 6 to 11.
        const int length = r.Name[0];
        EXPECT_GE(length, 1);
        EXPECT_LE(length, 11);
        for (int k = 1 + length; k < 12; ++k)
            EXPECT_EQ(r.Name[k], 0) << "name byte " << k;

        const int64_t rowBytes = RowBytes(r.Width);
        // Counted and checked once per picture, not byte by byte, to keep a failure short. Widths
        // 194 and 70 leave two padding bytes a row and 47 leaves one; 640, 1280 and 12 leave none,
        // so the inner loop does nothing there.
        int paddingSet = 0;
        for (int y = 0; y < r.Height; ++y)
            for (int64_t x = r.Width; x < rowBytes; ++x)
                paddingSet += r.Bits[y * rowBytes + x] != 0;
        EXPECT_EQ(paddingSet, 0);
    }
}

TEST_F(PackedImages, PaletteLayout) {
    struct Fixed {
        int Index;
        uint8_t R, G, B;
    };
    // The system's twenty static colours; 251 and 252 are also the hit count's exact colours.
    const std::array<Fixed, 20> fixed = {{
        {0, 0, 0, 0},         {1, 128, 0, 0},     {2, 0, 128, 0},       {3, 128, 128, 0},
        {4, 0, 0, 128},       {5, 128, 0, 128},   {6, 0, 128, 128},     {7, 192, 192, 192},
        {8, 192, 220, 192},   {9, 166, 202, 240}, {246, 255, 251, 240}, {247, 160, 160, 164},
        {248, 128, 128, 128}, {249, 255, 0, 0},   {250, 0, 255, 0},     {251, 255, 255, 0},
        {252, 0, 0, 255},     {253, 255, 0, 255}, {254, 0, 255, 255},   {255, 255, 255, 255},
    }};
    const TPaletteEntry *pal = images_->Palette();
    for (const Fixed &f : fixed) {
        SCOPED_TRACE("entry " + std::to_string(f.Index));
        EXPECT_EQ(pal[f.Index].Red, f.R);
        EXPECT_EQ(pal[f.Index].Green, f.G);
        EXPECT_EQ(pal[f.Index].Blue, f.B);
    }
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const TPaletteEntry &e = pal[i];
        // Flags stays out of this test of colour, since entry 100 is black and still carries the
        // flag 1 that entries 101 to 245 lack.
        const bool black = e.Red == 0 && e.Green == 0 && e.Blue == 0;
        if (i >= 10 && i <= 99) {
            EXPECT_FALSE(black) << "the game's own colours hold no black";
        }
        if (i >= 100 && i <= 245) {
            EXPECT_TRUE(black);
        }
        EXPECT_EQ(e.Flags, (i <= 100 || i >= 246) ? 1 : 0);
    }
}

TEST_F(PackedImages, BlackEntriesAreUsedOnlyWhereAllowed) {
    // Pictures drawn with transparency may show black only as index 0 (see-through); the end
    // screen alone uses the spare black entry 100; nothing uses 101-245.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const std::set<int> used = IndexesUsed(i);
        for (int index : used)
            EXPECT_FALSE(index >= 101 && index <= 245) << "uses index " << index;
        // Checks both directions at once: End must use entry 100 and the other eight pictures must
        // not.
        EXPECT_EQ(used.count(100) == 1, i == End);
        // Title, Landscape and End fall outside this range, so they need no see-through pixel.
        if (i >= Tree && i <= HitMark) {
            EXPECT_TRUE(used.count(0)) << "has no see-through pixel";
            EXPECT_GT(used.size(), 2u) << "is not painted";
        }
    }
}

TEST_F(PackedImages, SwordTipsAreWhereTheMouseIs) {
    // The game draws the crosshair so that its topmost pixel lies on the mouse position.
    struct Case {
        int Image, TipX, TipY;
    };
    for (const Case &c : {Case{Sword, 7, 1}, Case{Thrust, 17, 22}}) {
        SCOPED_TRACE("image " + std::to_string(c.Image));
        const TGameImageRecord r = images_->GetImage(c.Image);
        // Covers the rows from the top down to the tip's own. Comparing the two truth values
        // demands that the tip is painted and that every other pixel in those rows is see-through;
        // the rows below it are not looked at.
        for (int y = 0; y <= c.TipY; ++y)
            for (int x = 0; x < r.Width; ++x)
                EXPECT_EQ(Pixel(c.Image, x, y) != 0, y == c.TipY && x == c.TipX)
                    << "pixel " << x << "," << y;
    }
}

TEST_F(PackedImages, HitMarkStaysInsideItsSplashArea) {
    const TGameImageRecord r = images_->GetImage(HitMark);
    int inside = 0;
    for (int y = 0; y < r.Height; ++y)
        for (int x = 0; x < r.Width; ++x) {
            const bool opaque = Pixel(HitMark, x, y) != 0;
            // A square of 7 by 7 pixels with its middle at (5, 5), the pixel whose colour is
            // checked below.
            const bool allowed = x >= 2 && x <= 8 && y >= 2 && y <= 8;
            EXPECT_TRUE(!opaque || allowed) << "pixel " << x << "," << y;
            inside += opaque;
        }
    EXPECT_GT(inside, 10);
    const TPaletteEntry &centre = images_->Palette()[Pixel(HitMark, 5, 5)];
    // The sum is done in int, so doubling cannot wrap at 255. With a red of 200, a green or blue
    // of 99 passes and 100 fails.
    EXPECT_GT(centre.Red, 2 * std::max(centre.Green, centre.Blue)) << "the splash is red";
}

TEST_F(PackedImages, HitCountBackgroundsKeepTheTextReadable) {
    // The yellow count (playing frame) sits at screen (500, 440) over any part of the
    // landscape's lower band the scroll brings there; the blue count of the end screen at
    // (100, 220). Yellow needs a dark ground, blue a light one.
    struct Case {
        // X1 and Y1 are exclusive, so the Landscape box spans 780 by 30 pixels and the End box 330
        // by 60.
        int Image, X0, Y0, X1, Y1;
        // Turns both bounds round: true makes Limit and Worst upper bounds, false makes them lower
        // bounds.
        bool NeedsDark;
        double Limit; // mean luminance bound
        double Worst; // no single pixel beyond this
    };
    const Case cases[] = {
        {Landscape, 500, 440, 1280, 470, true, 60.0, 140.0},
        {End, 90, 210, 420, 270, false, 200.0, 160.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("image " + std::to_string(c.Image));
        double sum = 0;
        int count = 0;
        for (int y = c.Y0; y < c.Y1; ++y)
            for (int x = c.X0; x < c.X1; ++x) {
                const double lum = Luminance(Pixel(c.Image, x, y));
                sum += lum;
                ++count;
                // ASSERT leaves the test at the first bad pixel, so a wrong picture gives one
                // message instead of thousands. The cases after it are then not run.
                if (c.NeedsDark)
                    ASSERT_LE(lum, c.Worst) << "pixel " << x << "," << y;
                else
                    ASSERT_GE(lum, c.Worst) << "pixel " << x << "," << y;
            }
        if (c.NeedsDark)
            EXPECT_LE(sum / count, c.Limit);
        else
            EXPECT_GE(sum / count, c.Limit);
    }
}

// Covers what the other tests do not look at one by one: whatever the reader drops or the writer
// fills in differently shows up here as a changed byte.
TEST_F(PackedImages, WritingBackGivesTheSameBytes) {
    TMemoryStream out;
    images_->WriteData(out);
    EXPECT_TRUE(out.Bytes() == *bytes_);
}

} // namespace
