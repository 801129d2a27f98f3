// SPDX-License-Identifier: GPL-2.0-or-later
// Text into 8-bit pixels by SDL_ttf's solid renderer.
#include "platform/TextRaster.h"

#include <SDL_ttf.h>

#include <cstring>

namespace platform {

// Opens fonts with SDL_ttf, measures text and renders it into 8-bit pixels. StartTextRenderer has
// to succeed before a font is opened, and the faces have to be destroyed before StopTextRenderer,
// because their destructor still calls SDL_ttf. Starting, opening and rendering hand back
// SDL_ttf's message in reason when they fail, while Measure only returns false.
bool StartTextRenderer(std::string &reason) {
    if (TTF_Init() == 0)
        return true;
    reason = TTF_GetError();
    return false;
}

void StopTextRenderer() {
    TTF_Quit();
}

std::unique_ptr<TFontFace> TFontFace::Open(const std::string &file, int pixelSize, unsigned styles,
                                           std::string &reason) {
    // SDL_ttf counts 72 pixels per inch: a "size" of n is an em of n pixels.
    TTF_Font *font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        reason = TTF_GetError();
        return nullptr;
    }
    int style = TTF_STYLE_NORMAL;
    if (styles & tsBold)
        style |= TTF_STYLE_BOLD;
    if (styles & tsItalic)
        style |= TTF_STYLE_ITALIC;
    if (styles & tsUnderline)
        style |= TTF_STYLE_UNDERLINE;
    if (styles & tsStrikeOut)
        style |= TTF_STYLE_STRIKETHROUGH;
    TTF_SetFontStyle(font, style);
    // From here the face owns the font, and its destructor closes it.
    return std::unique_ptr<TFontFace>(new TFontFace(font));
}

TFontFace::~TFontFace() {
    TTF_CloseFont(static_cast<TTF_Font *>(FFont));
}

// SDL_ttf reads the bytes as Latin-1 here, as it does in Render, so both see the same characters.
// On failure width and height keep their old values.
bool TFontFace::Measure(const std::string &text, int32_t &width, int32_t &height) const {
    int w = 0, h = 0;
    if (TTF_SizeText(static_cast<TTF_Font *>(FFont), text.c_str(), &w, &h) != 0)
        return false;
    width = w;
    height = h;
    return true;
}

bool TFontFace::Render(const std::string &text, TTextBitmap &bitmap, std::string &reason) const {
    // The solid renderer gives an 8-bit surface: index 0 for the background, 1 for the ink.
    SDL_Surface *glyphs = TTF_RenderText_Solid(static_cast<TTF_Font *>(FFont), text.c_str(),
                                               SDL_Color{255, 255, 255, 255});
    if (!glyphs) {
        reason = TTF_GetError();
        return false;
    }
    bitmap.Width = glyphs->w;
    bitmap.Height = glyphs->h;
    // The bitmap's rows are packed without padding, while the surface's pitch may be wider than
    // its row, hence the copy row by row. With a width of 5 and a pitch of 8, row 2 is read from
    // byte 16 and written at byte 10.
    bitmap.Pixels.resize(static_cast<size_t>(glyphs->w) * static_cast<size_t>(glyphs->h));
    SDL_LockSurface(glyphs);
    for (int row = 0; row < glyphs->h; ++row)
        std::memcpy(bitmap.Pixels.data() +
                        static_cast<size_t>(row) * static_cast<size_t>(glyphs->w),
                    static_cast<const uint8_t *>(glyphs->pixels) + row * glyphs->pitch,
                    static_cast<size_t>(glyphs->w));
    SDL_UnlockSurface(glyphs);
    SDL_FreeSurface(glyphs);
    return true;
}

} // namespace platform
