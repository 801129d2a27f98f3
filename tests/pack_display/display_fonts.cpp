// SPDX-License-Identifier: GPL-2.0-or-later
// Finding the text's font: the Liberation twin where it is installed, fontconfig's nearest face
// where it is not, and a clear failure when there is no font at all.
#include "pack_display/FontPlaces.h"

#include "framework/Exception.h"
#include "pack/display/GameCanvas.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Drops the folder, so a test can name the expected face wherever it lies. An empty path stays
// empty, which is how the case without any font compares equal to its "".
std::string FileName(const std::string &path) {
    return path.empty() ? "" : std::filesystem::path(path).filename().string();
}

TEST(Fonts, TheTwinTheNearestFaceOrNothing) {
    using W = TFontPlaces::TWhere;
    struct Face {
        const char *File;
        W Where;
    };
    const struct {
        const char *What;
        std::vector<Face> Faces;
        // Set where a face is placed through fontconfig. The cases with faces only in the named
        // folder, or with none, run without it.
        bool NeedsFontconfig;
        const char *Want; // for "Times New Roman", bold
    } cases[] = {
        {"the twin installed",
         {{"LiberationSerif-Bold.ttf", W::Fontconfig}, {"DejaVuSerif-Bold.ttf", W::Fontconfig}},
         true,
         "LiberationSerif-Bold.ttf"},
        {"no twin: the nearest serif bold",
         {{"DejaVuSans-Bold.ttf", W::Fontconfig},
          {"DejaVuSerif.ttf", W::Fontconfig},
          {"DejaVuSerif-Bold.ttf", W::Fontconfig}},
         true,
         "DejaVuSerif-Bold.ttf"},
        {"no serif bold: the serif face, made bold by the renderer",
         {{"DejaVuSans-Bold.ttf", W::Fontconfig}, {"DejaVuSerif.ttf", W::Fontconfig}},
         true,
         "DejaVuSerif.ttf"},
        {"no serif at all: whatever fontconfig has",
         {{"DejaVuSans-Bold.ttf", W::Fontconfig}},
         true,
         "DejaVuSans-Bold.ttf"},
        {"fontconfig knows none, the folder has the twin",
         {{"LiberationSerif-Regular.ttf", W::Named}, {"LiberationSerif-Bold.ttf", W::Named}},
         false,
         "LiberationSerif-Bold.ttf"},
        {"fontconfig knows none, the folder has the twin's regular face",
         {{"LiberationSerif-Regular.ttf", W::Named}},
         false,
         "LiberationSerif-Regular.ttf"},
        {"fontconfig knows none, the folder has another family of the set",
         {{"LiberationSans-Bold.ttf", W::Named}},
         false,
         "LiberationSans-Bold.ttf"},
        {"no font at all", {}, false, ""},
    };
    // Asked once, before any case places its faces.
    const bool fontconfig = TFontPlaces::FontconfigThere();
    // Each asked as it comes, and begun ahead on a thread of its own (as the display's start
    // does): the same answer.
    for (const bool ahead : {false, true})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.What) + (ahead ? ", looked up ahead" : ""));
            // A failure, not a skip, so a machine without fontconfig cannot pass quietly. The loop
            // still goes on: of the 16 passes (8 cases, twice) 8 fail here and the other 8 are
            // checked.
            if (c.NeedsFontconfig && !fontconfig) {
                ADD_FAILURE() << TFontPlaces::NoFontconfig;
                continue;
            }
            // Made anew in each pass: faces left from an earlier case would spoil the later ones,
            // above all the last, which expects no font.
            TFontPlaces places;
            bool there = true;
            // No break on a missing face, so one run names them all; the case is dropped only
            // after the loop.
            for (const Face &face : c.Faces) {
                if (!places.Add(face.File, face.Where)) {
                    ADD_FAILURE() << TFontPlaces::Missing(face.File);
                    there = false;
                }
            }
            if (!there)
                continue;
            // The same three arguments as the question below, so that both ask for the same face.
            if (ahead)
                LocateFontSoon("Times New Roman", true, false);
            EXPECT_EQ(FileName(LocateFont("Times New Roman", true, false)), c.Want);
        }
}

TEST(Fonts, TheCanvasWritesWithTheStandInAndFailsWithoutAnyFont) {
    ASSERT_TRUE(TFontPlaces::FontconfigThere()) << TFontPlaces::NoFontconfig;
    // One byte a pixel, 200 wide and 60 high; both canvases below draw into it.
    std::vector<uint8_t> bits(200 * 60, 0);
    const auto pixels = [&bits] { return TPixels{bits.data(), 200, 60, 200}; };
    const auto noPalette = []() -> const TPaletteEntry * { return nullptr; };
    TGameCanvas canvas(pixels, noPalette);
    canvas.Font.Name = "Times New Roman";
    canvas.Font.Style = {fsBold};
    canvas.Font.Size = 20;
    // With a solid brush the text's box would be painted too, and the count below could pass
    // without letters.
    canvas.Brush.Style = bsClear;
    {
        TFontPlaces places;
        ASSERT_TRUE(places.Add("DejaVuSerif-Bold.ttf"))
            << TFontPlaces::Missing("DejaVuSerif-Bold.ttf");
        // Ink is index 0 without a palette: start from another value.
        std::fill(bits.begin(), bits.end(), uint8_t{7});
        canvas.TextOut(2, 2, "Treffer: 0");
        // All 12000 pixels were 7 before the draw, so each 0 counted here was written by it.
        EXPECT_GT(std::count(bits.begin(), bits.end(), uint8_t{0}), 100);
    }
    {
        TFontPlaces places;
        // A new canvas, since the first has already drawn this very text and could repeat it from
        // kept ink without looking for a font.
        TGameCanvas bare(pixels, noPalette);
        bare.Font = canvas.Font;
        try {
            bare.TextOut(2, 2, "Treffer: 0");
            ADD_FAILURE() << "text without a font";
        } catch (const Exception &error) {
            // The lookup itself answers with an empty path; drawing turns that into an error
            // naming the font asked for.
            EXPECT_EQ(error.Message(), "No font found for \"Times New Roman\"");
        }
    }
}
} // namespace
