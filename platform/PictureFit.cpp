// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/PictureFit.h"

#include <algorithm>

namespace platform {
namespace {
// The picture shrunk to the largest size of its own shape inside the output.
void Shrink(TPictureFit &fit, int32_t outputW, int32_t outputH) {
    const int64_t pw = fit.PictureW, ph = fit.PictureH;
    if (outputW * ph <= outputH * pw) {
        fit.W = outputW;
        fit.H = static_cast<int32_t>((outputW * ph + pw / 2) / pw);
    } else {
        fit.H = outputH;
        fit.W = static_cast<int32_t>((outputH * pw + ph / 2) / ph);
    }
}

// The mapping of one axis: the centre of output pixel p, in picture pixels, clamped.
int32_t Along(int32_t p, int32_t start, int32_t size, int32_t picture) {
    if (size <= 0 || picture <= 0)
        return 0;
    const int64_t twice = 2 * (int64_t{p} - start) + 1;
    if (twice < 0)
        return 0;
    const auto at = static_cast<int32_t>(twice * picture / (2 * int64_t{size}));
    return std::clamp(at, 0, picture - 1);
}
} // namespace

TPictureFit FitPicture(int32_t pictureW, int32_t pictureH, int32_t outputW, int32_t outputH,
                       bool integerScale) {
    TPictureFit fit;
    fit.PictureW = std::max(1, pictureW);
    fit.PictureH = std::max(1, pictureH);
    outputW = std::max(1, outputW);
    outputH = std::max(1, outputH);
    const int32_t whole = std::min(outputW / fit.PictureW, outputH / fit.PictureH);
    if (integerScale && whole > 0) {
        fit.Factor = whole;
        fit.W = fit.PictureW * whole;
        fit.H = fit.PictureH * whole;
    } else if (integerScale) {
        // Smaller than the picture: shrunk to fit with nearest sampling, as it always was.
        Shrink(fit, outputW, outputH);
    } else {
        Shrink(fit, outputW, outputH);
        // The smallest whole factor at or above the rectangle's size (1 for a window smaller
        // than the picture); when that is the rectangle itself no filtering is needed.
        fit.Factor = std::max((fit.W + fit.PictureW - 1) / fit.PictureW,
                              (fit.H + fit.PictureH - 1) / fit.PictureH);
        fit.Filtered = fit.W != fit.PictureW * fit.Factor || fit.H != fit.PictureH * fit.Factor;
    }
    fit.X = (outputW - fit.W) / 2;
    fit.Y = (outputH - fit.H) / 2;
    return fit;
}

TPicturePoint PicturePixelAt(const TPictureFit &fit, int32_t x, int32_t y) {
    return {Along(x, fit.X, fit.W, fit.PictureW), Along(y, fit.Y, fit.H, fit.PictureH)};
}
} // namespace platform
