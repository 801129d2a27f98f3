// SPDX-License-Identifier: GPL-2.0-or-later
// play_compare LIBRARY.iml SCREEN.rgb INDEX
// Compares a 640x480 screenshot (raw 8-bit RGB) with library image INDEX seen through the
// library's palette, pixel for pixel. Exit 0 when they are equal.
#include "assets/GameImages.h"
#include "framework/Stream.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

// Loads the library and the screenshot, turns away mismatched sizes, then checks each screen pixel
// against the colour its palette index stands for; a usage error exits with 2, and a size
// mismatch, a differing pixel or a caught exception with 1.
int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: play_compare LIBRARY.iml SCREEN.rgb INDEX\n");
        return 2;
    }
    try {
        TGameImages images;
        images.LoadFromFile(argv[1]);
        TMemoryStream shot;
        shot.LoadFromFile(argv[2]);
        const int index = std::atoi(argv[3]);
        const TGameImageRecord image = images.GetImage(index);
        // The loop below indexes both buffers without bounds checks, so it relies on these exact
        // sizes: the last pixel's blue is byte 921,599 of 921,600.
        if (image.Width != 640 || image.Height != 480 || shot.Size() != 640 * 480 * 3) {
            std::fprintf(stderr, "sizes differ: image %dx%d, screenshot %lld bytes\n", image.Width,
                         image.Height, static_cast<long long>(shot.Size()));
            return 1;
        }
        const uint8_t *rgb = shot.Memory();
        long wrong = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const uint8_t i = image.Bits[y * RowBytes(image.Width) + x];
                // Colour 0 is black whatever the palette's entry 0 holds.
                const TPaletteEntry c = i == 0 ? TPaletteEntry{0, 0, 0, 0} : images.Palette()[i];
                // Screenshot rows follow each other without padding, unlike the image's, which are
                // stepped by RowBytes: pixel (2, 1) starts at byte (640 + 2) * 3 = 1926.
                const uint8_t *p = rgb + (y * 640 + x) * 3;
                if (p[0] != c.Red || p[1] != c.Green || p[2] != c.Blue) {
                    // Only the first five differences are printed, but counting goes on so that
                    // the total below is complete.
                    if (wrong < 5)
                        std::fprintf(stderr, "(%d, %d): shown %d,%d,%d, image %d,%d,%d\n", x, y,
                                     p[0], p[1], p[2], c.Red, c.Green, c.Blue);
                    ++wrong;
                }
            }
        if (wrong) {
            std::fprintf(stderr, "%ld pixels differ\n", wrong);
            return 1;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "play_compare: %s\n", error.what());
        return 1;
    }
    return 0;
}
