// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Text drawn into 8-bit pixels by the system's font renderer: 0 where the background shows, 1
// for the ink. Nothing is smoothed, so the ink takes one palette colour. The text is Latin-1,
// the game's character set.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
// The styles the renderer adds to a face (a face file that has a style itself needs none).
enum TTextStyle : unsigned {
    tsNormal = 0,
    tsBold = 1,
    tsItalic = 2,
    tsUnderline = 4,
    tsStrikeOut = 8,
};

struct TTextBitmap {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels; // Width * Height, row after row
};

// Each user starts the renderer before its first face and stops it once its faces are closed.
// False, with the renderer's reason, when it cannot start.
bool StartTextRenderer(std::string &reason);
void StopTextRenderer();

// A face of a font file at one size, with the styles the renderer adds.
class TFontFace {
  public:
    // An em of pixelSize pixels; nullptr with the renderer's reason when the file is refused.
    static std::unique_ptr<TFontFace> Open(const std::string &file, int pixelSize, unsigned styles,
                                           std::string &reason);
    ~TFontFace();
    TFontFace(const TFontFace &) = delete;
    TFontFace &operator=(const TFontFace &) = delete;

    // The width and height in pixels the text takes; false when it cannot be measured.
    bool Measure(const std::string &text, int32_t &width, int32_t &height) const;
    // False, with the renderer's reason, when the text cannot be drawn.
    bool Render(const std::string &text, TTextBitmap &bitmap, std::string &reason) const;

  private:
    explicit TFontFace(void *font) : FFont(font) {}
    void *FFont;
};
} // namespace platform
