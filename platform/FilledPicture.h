// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The picture in its place made on the processor, for machines whose graphics are drawn by the
// processor anyway: the same look as the two GPU steps (each picture pixel enlarged by the whole
// factor with nearest sampling, then one linear step down to the rectangle), computed straight
// at the rectangle's size from a weight for each output column and row.
#include "platform/PictureFit.h"

#include <cstdint>
#include <vector>

namespace platform {
class TFilledPicture {
  public:
    // The tables for a place; the picture is fit.PictureW x fit.PictureH.
    void Choose(const TPictureFit &fit);

    // Where an output row (or column) takes its colour from: picture pixel A, blended with
    // pixel B by Weight/256 (0: A alone).
    struct TTap {
        int32_t A = 0;
        int32_t B = 0;
        int32_t Weight = 0;
    };
    const std::vector<TTap> &Columns() const { return FColumns; }
    const std::vector<TTap> &Rows() const { return FRows; }

    // The output rows that show any of picture rows first..last: false when none does.
    bool OutputRowsOf(int32_t first, int32_t last, int32_t &y0, int32_t &y1) const;
    // Writes output rows y0..y1 of the rectangle from the 32-bit picture (rows fit.PictureW
    // pixels apart) into out, which points at the rectangle's top-left pixel, rows pitch bytes
    // apart.
    void Draw(const uint32_t *picture, int32_t y0, int32_t y1, uint8_t *out, int64_t pitch);

    // Rows made by the loops every processor takes, even where this one has faster ones of its
    // own (SSE2): for the bench and the tests, which compare the two.
    void UsePortableRows(bool portable) { FPortable = portable; }

  private:
    TPictureFit FFit;
    std::vector<TTap> FColumns;
    std::vector<TTap> FRows;
    // The columns as pairs of neighbours, for a row made without a branch: output column x
    // blends picture pixels FPairs[x] and FPairs[x] + 1 by the weights in FPairWeights[8x..]
    // (four times 256 - weight for the first, four times weight for the second, one per
    // channel). Empty where no column blends (whole multiples) or the picture is one pixel wide.
    std::vector<int32_t> FPairs;
    std::vector<uint16_t> FPairWeights;
    // Every column is the picture's own: rows are taken as they are.
    bool FSameColumns = false;
    // Picture rows brought to the rectangle's width, each made once a draw.
    std::vector<uint32_t> FWide;
    std::vector<int32_t> FWideMadeAt;
    int32_t FDraws = 0;
    bool FPortable = false;
};

// Blends two 0xAARRGGBB pixels: a with b by weight/256.
inline uint32_t BlendPixel(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t keep = 256 - weight;
    const uint32_t rb = ((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight + 0x00800080u) >> 8;
    const uint32_t ag =
        ((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight + 0x00800080u;
    return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}
} // namespace platform
