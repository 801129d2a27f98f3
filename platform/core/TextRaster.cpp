// SPDX-License-Identifier: GPL-2.0-or-later
// Text in the build without a font renderer: each letter a block of ink in a cell of its own,
// the cell as wide as the font's average letter (its file says how wide, against its em) and an
// em and a fifth high, a space left blank. Nobody reads it (the build shows nothing), but the
// page gets ink where a text is, of a size that grows with its letters, its em and its font,
// and a demo's checks, which keep the texts apart from the pictures, go as on any build.
#include "platform/TextRaster.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace platform {
namespace {
struct TBlockFace {
    int Em = 1;
    unsigned Styles = tsNormal;
    // The font's average letter width in thousandths of the em.
    int32_t Advance = 500;

    // The average is over every glyph of the font, capitals and signs too, and runs wider than
    // the letters of a text: those take about four fifths of it.
    int32_t CellWidth() const {
        return std::max(1, Em * Advance * 4 / 5000 + ((Styles & tsBold) ? Em / 8 : 0));
    }
    int32_t Height() const { return std::max(1, Em * 6 / 5); }
};

uint32_t Be(const std::vector<uint8_t> &bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return value;
}

// A TrueType or OpenType file's average letter width (its OS/2 table's) over its em (its head
// table's), in thousandths; half an em where the file does not say.
int32_t AverageAdvance(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes(64 * 1024);
    in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
    if (bytes.size() < 12)
        return 500;
    const uint32_t tables = Be(bytes, 4, 2);
    uint32_t em = 0, average = 0;
    for (uint32_t i = 0; i < tables && 12 + 16 * size_t{i} + 16 <= bytes.size(); ++i) {
        const size_t record = 12 + 16 * size_t{i};
        const uint32_t tag = Be(bytes, record, 4), offset = Be(bytes, record + 8, 4);
        if (tag == 0x68656164 && size_t{offset} + 20 <= bytes.size()) // "head"
            em = Be(bytes, offset + 18, 2);
        if (tag == 0x4F532F32 && size_t{offset} + 4 <= bytes.size()) // "OS/2"
            average = Be(bytes, offset + 2, 2);
    }
    if (em == 0 || average == 0 || average > 2 * em)
        return 500;
    return static_cast<int32_t>(average * 1000 / em);
}

bool IsFile(const std::string &path) {
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

bool StartTextRenderer(std::string &) {
    return true;
}

void StopTextRenderer() {}

std::unique_ptr<TFontFace> TFontFace::Open(const std::string &file, int pixelSize, unsigned styles,
                                           std::string &reason) {
    if (!IsFile(file)) {
        reason = "Couldn't open " + file;
        return nullptr;
    }
    auto *face = new TBlockFace{std::max(1, pixelSize), styles, AverageAdvance(file)};
    return std::unique_ptr<TFontFace>(new TFontFace(face));
}

TFontFace::~TFontFace() {
    delete static_cast<TBlockFace *>(FFont);
}

bool TFontFace::Measure(const std::string &text, int32_t &width, int32_t &height) const {
    const auto &face = *static_cast<const TBlockFace *>(FFont);
    width = face.CellWidth() * static_cast<int32_t>(text.size());
    height = face.Height();
    return true;
}

bool TFontFace::Render(const std::string &text, TTextBitmap &bitmap, std::string &reason) const {
    const auto &face = *static_cast<const TBlockFace *>(FFont);
    int32_t width = 0, height = 0;
    Measure(text, width, height);
    if (width == 0) {
        reason = "Text has zero width";
        return false;
    }
    bitmap.Width = width;
    bitmap.Height = height;
    bitmap.Pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    auto ink = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        for (int32_t y = std::max(0, top); y < std::min(height, bottom); ++y)
            for (int32_t x = std::max(0, left); x < std::min(width, right); ++x)
                bitmap.Pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x] = 1;
    };
    const int32_t cell = face.CellWidth();
    // The letters stand between the cap height and the baseline, a pixel apart.
    const int32_t top = height / 5, baseline = height * 4 / 5;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != ' ') {
            const int32_t left = static_cast<int32_t>(i) * cell;
            ink(left, top, left + std::max(1, cell - 1), baseline);
        }
    if (face.Styles & tsUnderline)
        ink(0, baseline + 1, width, baseline + 2);
    if (face.Styles & tsStrikeOut)
        ink(0, (top + baseline) / 2, width, (top + baseline) / 2 + 1);
    return true;
}
} // namespace platform
