// SPDX-License-Identifier: GPL-2.0-or-later
// The fades: the colours shown step from the palette to black and back, one retrace a step. The
// pages keep their indexes; only the colour table of the present changes.
#include "framework/Exception.h"
#include "pack/display/GameScreen.h"

#include <cstdint>

void TGameScreen::SetShownPalette(int32_t k, int32_t n) {
    for (int i = 0; i < 256; ++i) {
        const TPaletteEntry &entry = FShare.Palette[i];
        if (n <= 0) {
            FShown[i] = k > 0 ? PaletteRgb(entry) : 0;
            continue;
        }
        const auto step = [k, n](uint8_t level) {
            return uint32_t{level} * static_cast<uint32_t>(k) / static_cast<uint32_t>(n);
        };
        FShown[i] = (step(entry.Red) << 16) | (step(entry.Green) << 8) | step(entry.Blue);
    }
}

void TGameScreen::FadeOut(int32_t steps) {
    if (!FShare.HasPalette)
        throw Exception(display_text::NoPalette);
    if (ColorDepth != 8 || !FFront)
        return;
    // No steps to divide by: straight to black in one retrace.
    if (steps <= 0) {
        SetShownPalette(0, 0);
        Present(*FFront);
        return;
    }
    for (int32_t k = steps; k >= 0; --k) {
        SetShownPalette(k, steps);
        Present(*FFront);
    }
}

void TGameScreen::FadeIn(int32_t steps) {
    if (!FShare.HasPalette)
        throw Exception(display_text::NoPalette);
    if (ColorDepth != 8 || !FFront)
        return;
    if (steps <= 0) {
        SetShownPalette(1, 0);
        Present(*FFront);
        return;
    }
    for (int32_t k = 0; k <= steps; ++k) {
        SetShownPalette(k, steps);
        Present(*FFront);
    }
}
