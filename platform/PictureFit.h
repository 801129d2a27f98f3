// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where the game's picture goes in a window of any size, and which picture pixel a window
// pixel shows. Plain arithmetic, shared by the presents and the pointer.
#include <cstdint>

namespace platform {
struct TPictureFit {
    // The picture's rectangle in the window (output pixels), centred; bars around it are black.
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;
    // The whole factor the picture is first enlarged by with nearest sampling, and whether one
    // linear-filtered step then brings that down to W x H. Without the step the picture is
    // drawn straight into the rectangle with nearest sampling.
    int32_t Factor = 1;
    bool Filtered = false;
    // The picture's own size, for mapping back.
    int32_t PictureW = 0;
    int32_t PictureH = 0;
};

// The picture as large as the window allows at its own shape: the window's height on a screen
// wider than the picture, its width on a narrower one. Every picture pixel keeps one size: it is
// enlarged by the smallest whole factor that reaches the rectangle, then filtered down to it,
// so its edges are soft by one output pixel at most. With integerScale the rectangle is the
// largest whole multiple that fits instead (crisp, the rest black); in a window smaller than
// the picture both shrink it to fit.
TPictureFit FitPicture(int32_t pictureW, int32_t pictureH, int32_t outputW, int32_t outputH,
                       bool integerScale);

struct TPicturePoint {
    int32_t X = 0;
    int32_t Y = 0;
};

// The picture pixel under the output pixel (x, y), clamped to the picture: the bars beside it
// count as its edge columns, which scroll the landscape.
TPicturePoint PicturePixelAt(const TPictureFit &fit, int32_t x, int32_t y);
} // namespace platform
