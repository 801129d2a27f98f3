// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/display/GameCanvas.h"

#include "framework/Exception.h"
#include "pack/display/FontLocator.h"
#include "platform/TextRaster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

// Writes text onto an 8-bit surface as runs of palette indices. TextOut gets a face from OpenFont,
// turns the rendered text into stretches of ink, matches the colours to the current palette,
// reports the text to OnWriting and then fills the pixels. Faces stay open in the cache for the
// canvas's life, so the bare pointers kept for the last font and the last ink remain valid. Sizes
// reach the renderer in pixels: 8 points make 10.67, rounded to 11.
int32_t TFont::PixelHeight() const {
    return static_cast<int32_t>(std::lround(Size * 96.0 / 72.0));
}

// Compares squared distances in red, green and blue, with red in the lowest byte of the colour.
// The strict comparison keeps the lowest index among equals, and an exact match ends the search.
// Without a palette the answer is 0.
uint8_t NearestPaletteIndex(const TPaletteEntry *palette, TColor color) {
    if (!palette)
        return 0;
    const int red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    int best = 0;
    long bestDistance = LONG_MAX;
    for (int i = 0; i < 256; ++i) {
        const long dr = palette[i].Red - red, dg = palette[i].Green - green,
                   db = palette[i].Blue - blue;
        const long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    return static_cast<uint8_t>(best);
}

namespace {
// One horizontal stretch of ink in a rendered text, relative to the text's top-left corner.
struct TInkRun {
    int32_t Row;
    int32_t Left;
    int32_t Length;
};

// The ink of the last text drawn. The count is drawn every frame and changes seldom: rendering
// it once and keeping the stretches of ink saves the renderer's work and two allocations a frame.
// The colours are not part of it; they are applied at every draw.
struct TInkCache {
    // Compared as an identity to see whether the ink still fits; null marks the runs as not
    // usable.
    const platform::TFontFace *Font = nullptr;
    std::string Text;
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<TInkRun> Runs;
};

// Fills a rectangle whose right and bottom edges are exclusive, cut to the surface: left -3 and
// right 5 fill columns 0 to 4. The 64-bit edges let callers add a text's size to any 32-bit
// position without overflow.
void FillClipped(const TPixels &dest, int64_t left, int64_t top, int64_t right, int64_t bottom,
                 uint8_t index) {
    left = std::max<int64_t>(0, left);
    top = std::max<int64_t>(0, top);
    right = std::min<int64_t>(dest.Width, right);
    bottom = std::min<int64_t>(dest.Height, bottom);
    // A negative width would become a huge size_t in memset. An empty height needs no test, as the
    // loop then does not run.
    if (left >= right)
        return;
    for (int64_t row = top; row < bottom; ++row)
        std::memset(dest.Bits + row * dest.Pitch + left, index, static_cast<size_t>(right - left));
}
} // namespace

// Fonts opened so far, by file, size and the styles the renderer adds; the last text's ink.
struct TGameCanvas::Cache {
    std::map<std::tuple<std::string, int, unsigned>, std::unique_ptr<platform::TFontFace>> Fonts;
    // From family, bold and italic to the file found, so that each combination is looked up once.
    std::map<std::tuple<std::string, bool, bool>, std::string> Files;
    TInkCache Ink;
    // The font of the last call, for the canvas that draws with the same font every frame.
    std::string LastName;
    TFontStyles LastStyle;
    int32_t LastSize = 0;
    platform::TFontFace *LastFont = nullptr;
    bool Started = false;
    ~Cache() {
        // The faces close before the renderer stops.
        Fonts.clear();
        if (Started)
            platform::StopTextRenderer();
    }
};

TGameCanvas::TGameCanvas(std::function<TPixels()> pixels,
                         std::function<const TPaletteEntry *()> palette)
    : FPixels(std::move(pixels)), FPalette(std::move(palette)), FCache(new Cache) {}

TGameCanvas::~TGameCanvas() {
    delete FCache;
}

// The preferred index wins whenever its colour matches exactly, even if an equal colour stands
// earlier in the palette: with black at 0 and 5, a preferred 5 stays 5, where the nearest search
// would give 0.
uint8_t TGameCanvas::ColorIndex(TColor color, uint8_t preferred) const {
    const TPaletteEntry *palette = FPalette ? FPalette() : nullptr;
    if (!palette)
        return preferred;
    if (PaletteColor(palette[preferred]) == color)
        return preferred;
    return NearestPaletteIndex(palette, color);
}

uint8_t TGameCanvas::NearestIndex(TColor color) const {
    return NearestPaletteIndex(FPalette ? FPalette() : nullptr, color);
}

platform::TFontFace *TGameCanvas::OpenFont() {
    // Colour is left out of the comparison because it is applied at drawing time; a change of
    // colour alone keeps the same face.
    if (FCache->LastFont && Font.Size == FCache->LastSize && Font.Name == FCache->LastName &&
        Font.Style == FCache->LastStyle)
        return FCache->LastFont;
    // The renderer starts with the first font needed. Started is set only on success, so a failed
    // start is tried again next time and the destructor stops only what was started.
    if (!FCache->Started) {
        std::string reason;
        if (!platform::StartTextRenderer(reason))
            throw Exception("Cannot start the font renderer: " + reason);
        FCache->Started = true;
    }
    const bool bold = Font.Style.count(fsBold) > 0;
    const bool italic = Font.Style.count(fsItalic) > 0;
    const auto fileKey = std::make_tuple(Font.Name, bold, italic);
    auto file = FCache->Files.find(fileKey);
    // An empty result is stored too, so a missing font raises the exception again without another
    // search.
    if (file == FCache->Files.end())
        file = FCache->Files.emplace(fileKey, LocateFont(Font.Name, bold, italic)).first;
    if (file->second.empty())
        throw Exception("No font found for \"" + Font.Name + "\"");
    // A size of zero or less still asks for one pixel.
    const int pixels = std::max(1, Font.PixelHeight());
    // The styles the file itself does not have are made by the renderer.
    unsigned style = platform::tsNormal;
    const std::string &path = file->second;
    // A bold file already has the weight, and adding the style would thicken it twice. Italic
    // below follows the same rule, while underline and strike-out are always left to the renderer.
    if (bold && path.find("Bold") == std::string::npos)
        style |= platform::tsBold;
    if (italic && path.find("Italic") == std::string::npos)
        style |= platform::tsItalic;
    if (Font.Style.count(fsUnderline))
        style |= platform::tsUnderline;
    if (Font.Style.count(fsStrikeOut))
        style |= platform::tsStrikeOut;
    const auto key = std::make_tuple(path, pixels, style);
    auto open = FCache->Fonts.find(key);
    if (open == FCache->Fonts.end()) {
        std::string reason;
        std::unique_ptr<platform::TFontFace> face =
            platform::TFontFace::Open(path, pixels, style, reason);
        if (!face)
            throw Exception("Cannot open font " + path + ": " + reason);
        open = FCache->Fonts.emplace(key, std::move(face)).first;
    }
    // Remembered only once the face is open, so a failure above leaves the previous font's
    // shortcut intact.
    FCache->LastName = Font.Name;
    FCache->LastStyle = Font.Style;
    FCache->LastSize = Font.Size;
    FCache->LastFont = open->second.get();
    return FCache->LastFont;
}

// A failed measurement gives 0 by 0, but a font that cannot be opened still raises its exception.
void TGameCanvas::TextExtent(const std::string &text, int32_t &width, int32_t &height) {
    if (!OpenFont()->Measure(text, width, height))
        width = height = 0;
}

void TGameCanvas::TextOut(int32_t x, int32_t y, const std::string &text) {
    // Comes before the test for empty text, so an empty string takes the context as well. Further
    // calls until Release do not raise the count.
    if (!FHandle) {
        FHandle = true;
        ++FHandlesTaken;
    }
    if (text.empty())
        return;
    const platform::TFontFace *font = OpenFont();
    TInkCache &ink = FCache->Ink;
    if (ink.Font != font || ink.Text != text) {
        // Index 0 for the background, 1 for the ink.
        platform::TTextBitmap glyphs;
        std::string reason;
        if (!font->Render(text, glyphs, reason))
            throw Exception("Cannot draw text: " + reason);
        // If building the runs fails part-way, the null font forces the next call to render again
        // instead of drawing half a text.
        ink.Font = nullptr;
        ink.Runs.clear();
        for (int32_t row = 0; row < glyphs.Height; ++row) {
            const uint8_t *in = glyphs.Pixels.data() + static_cast<size_t>(row) * glyphs.Width;
            // The loop has no step of its own; the body moves col past a blank or a whole run.
            // Pixels 0 1 1 0 1 give one run at 1 of length 2 and one at 4 of length 1.
            for (int32_t col = 0; col < glyphs.Width;) {
                if (in[col] == 0) {
                    ++col;
                    continue;
                }
                const int32_t start = col;
                while (col < glyphs.Width && in[col] != 0)
                    ++col;
                ink.Runs.push_back({row, start, col - start});
            }
        }
        ink.Width = glyphs.Width;
        ink.Height = glyphs.Height;
        ink.Font = font;
        ink.Text = text;
    }
    // Written directly, not by the keyed copy: an ink of index 0 must show too.
    const uint8_t index = NearestIndex(Font.Color);
    const bool filled = Brush.Style != bsClear;
    // Without a box the index is a fixed 0, so two reports of the same text compare equal whatever
    // the brush colour is.
    const uint8_t fill = filled ? NearestIndex(Brush.Color) : 0;
    if (OnWriting) {
        TTextWritten written;
        written.X = x;
        written.Y = y;
        written.Text = text;
        written.FontName = Font.Name;
        // Each style sets the bit of its enum value: bold and underline give 1 + 4 = 5.
        for (const TFontStyle style : Font.Style)
            written.Styles |= 1u << style;
        written.Size = Font.Size;
        written.Ink = index;
        written.Filled = filled;
        written.Fill = fill;
        OnWriting(written);
    }
    // Asked for after OnWriting has returned, so the letters go into the memory that is current at
    // that moment.
    const TPixels dest = FPixels();
    // The box covers the whole rendered area and must come before the runs, or it would paint over
    // the letters.
    if (filled)
        FillClipped(dest, x, y, int64_t{x} + ink.Width, int64_t{y} + ink.Height, fill);
    for (const TInkRun &run : ink.Runs) {
        const int64_t row = int64_t{y} + run.Row;
        const int64_t left = int64_t{x} + run.Left;
        FillClipped(dest, left, row, left + run.Length, row + 1, index);
    }
}
