// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The image library component a form holds; it owns one image list.
#include "assets/GameImages.h"
#include "assets/LibraryComponent.h"
#include "framework/Canvas.h"

#include <cstdint>
#include <string>

class TGameImageLib : public TLibraryComponent<TGameImages> {
  public:
    using TLibraryComponent::TLibraryComponent;

    TGameImages &Images() { return FList; }
    const TGameImages &Images() const { return FList; }
    // Copies the given list into the owned one.
    void SetImages(const TGameImages &images) { FList.Assign(images); }

    // Draws image index opaque onto the canvas with its top-left corner at (x, y), cut off at
    // the canvas's edges; an index outside 0..Count-1 draws nothing. Colour 0 is black whatever
    // palette entry 0 holds, colour i is entry i, each shown by the canvas's index of that
    // colour. A canvas with no pixels to give raises "CreateDIBitmap failed".
    void DrawImage(TCanvas &canvas, int32_t x, int32_t y, int32_t index) const;

    std::string ClassName() const override { return "TGameImageLib"; }
};
