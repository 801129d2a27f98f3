// SPDX-License-Identifier: GPL-2.0-or-later
// The display's image surfaces and palette, taken from the image library at set-up and made
// anew after the renderer lost them.
#include "framework/Exception.h"
#include "pack/display/GameScreen.h"
#include "platform/Video.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

void TGameScreen::SetImageLibrary(TGameImageLib *library, bool takePalette) {
    FreeImageSurfaces();
    FLibraryApplied = false;
    if (!library || library->Count() == 0)
        return;
    const TGameImages &images = library->Images();
    if (takePalette && ColorDepth == 8) {
        for (int i = 0; i < 256; ++i) {
            FShare.Palette[i] = images.Palette()[i];
            FShare.Palette[i].Flags = 0;
            FShown[i] = PaletteRgb(FShare.Palette[i]);
        }
        FShare.HasPalette = true;
    }
    for (int32_t n = 0; n < images.Count(); ++n)
        FImages.push_back(MakeImageSurface(*library, n));
    FLibraryApplied = true;
    // A library read from a file lives on in the surfaces only.
    if (library->LoadedFromFile())
        library->Images().Clear();
}

// An image's surface: the library draws the image onto it, every pixel opaque; its pixels of
// index 0 are then the see-through ones of transparent draws.
std::unique_ptr<TGameSurface> TGameScreen::MakeImageSurface(const TGameImageLib &library,
                                                            int32_t index) {
    const TGameImageRecord image = library.Images().GetImage(index);
    std::unique_ptr<TGameSurface> surface;
    try {
        surface = std::make_unique<TGameSurface>(&FShare, image.Width, image.Height);
    } catch (const std::bad_alloc &) {
        char text[96];
        std::snprintf(text, sizeof text, display_text::MemorySurface, image.Width, image.Height);
        throw Exception(text);
    }
    library.DrawImage(surface->Canvas(), 0, 0, index);
    surface->ReleaseCanvas();
    surface->FindSpans();
    return surface;
}

TGameSurface *TGameScreen::ImageSurface(int32_t index) {
    if (!FLibraryApplied)
        throw Exception(display_text::NoLibrary);
    if (index < 0 || index >= static_cast<int32_t>(FImages.size()))
        throw Exception(image_text::IndexOutOfRange);
    return FImages[static_cast<size_t>(index)].get();
}

void TGameScreen::RestoreSurfaces() {
    if (!FVideo || !FFront || !FBack)
        throw Exception(display_text::RestoreFailed);
    if (!FVideo->RecreateTexture())
        throw Exception(display_text::RestoreFailed);
    FShare.Lost = false;
    if (ImageLibrary && ImageLibrary->LoadedFromFile())
        ImageLibrary->Reload();
    SetImageLibrary(ImageLibrary, true);
}

std::vector<uint32_t> TGameScreen::ShownPixels() const {
    std::vector<uint32_t> out;
    if (!FFront)
        return out;
    out.reserve(static_cast<size_t>(ScreenWidth) * ScreenHeight);
    const uint8_t *in = FFront->Bits();
    for (int32_t i = 0; i < ScreenWidth * ScreenHeight; ++i)
        out.push_back(FShown[in[i]]);
    return out;
}
