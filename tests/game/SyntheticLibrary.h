// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A small image library with the game's nine image sizes and contents that tell the images
// apart, for tests that draw real frames without the game's art.
#include "assets/GameImages.h"
#include "framework/Stream.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace synthetic {
// Palette indexes the images use.
inline constexpr uint8_t Yellow = 10; // (255, 255, 0)
inline constexpr uint8_t Blue = 11;   // (0, 0, 255)
inline constexpr uint8_t Tree = 20;
inline constexpr uint8_t TargetFrame1 = 30;
inline constexpr uint8_t TargetFrame2 = 31;
inline constexpr uint8_t HitMark = 40;
inline constexpr uint8_t Crosshair = 50;
inline constexpr uint8_t CrosshairFiring = 51;

// Landscape pixels lie in 60..209, end screen pixels in 212..251: never a sprite's index.
inline uint8_t LandscapePixel(int x, int y) {
    return static_cast<uint8_t>(60 + (x * 31 + y) % 150);
}
inline uint8_t TitlePixel(int x, int y) {
    return static_cast<uint8_t>((x * 3 + y * 5) % 256);
}
inline uint8_t EndPixel(int x, int y) {
    return static_cast<uint8_t>(212 + (x + y) % 40);
}

// The tree's opaque part within its 194 x 199 image.
inline bool TreeOpaque(int x, int y) {
    return x >= 20 && x < 174 && y >= 10;
}
// The crosshair: its tip pixel at the top-left corner and a 10 x 10 block further in.
inline bool CrosshairOpaque(int x, int y) {
    return (x == 0 && y == 0) || (x >= 5 && x < 15 && y >= 5 && y < 15);
}

inline TPaletteEntry Colour(int i) {
    if (i == 0)
        return {0, 0, 0, 1};
    if (i == Yellow)
        return {255, 255, 0, 1};
    if (i == Blue)
        return {0, 0, 255, 1};
    // Distinct, never black, never yellow or blue.
    return {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
            static_cast<uint8_t>((i * 7) & 0x7F), 0};
}

inline void Add(TGameImages &images, int width, int height,
                const std::function<uint8_t(int, int)> &pixel) {
    TGameImageHeader header{};
    header.Width = width;
    header.Height = height;
    header.Name[0] = 4;
    std::memcpy(header.Name + 1, "test", 4);
    const int64_t row = RowBytes(width);
    auto bits = std::make_unique<uint8_t[]>(static_cast<size_t>(row * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < row; ++x)
            bits[static_cast<size_t>(y * row + x)] = x < width ? pixel(x, y) : 0;
    images.AddImage(header, std::move(bits));
}

inline void Fill(TGameImages &images) {
    TGameImageLibHeader header{};
    std::memcpy(header.Signature, "IL10", 4);
    for (int i = 0; i < 256; ++i)
        header.Palette[i] = Colour(i);
    images.SetHeader(header);
    Add(images, 640, 480, TitlePixel);
    Add(images, 1280, 480, LandscapePixel);
    Add(images, 194, 199, [](int x, int y) { return TreeOpaque(x, y) ? Tree : uint8_t{0}; });
    // The target frames are see-through in their first five columns.
    Add(images, 70, 160, [](int x, int) { return x < 5 ? uint8_t{0} : TargetFrame1; });
    Add(images, 70, 160, [](int x, int) { return x < 5 ? uint8_t{0} : TargetFrame2; });
    Add(images, 47, 72,
        [](int x, int y) { return CrosshairOpaque(x, y) ? Crosshair : uint8_t{0}; });
    Add(images, 47, 72,
        [](int x, int y) { return CrosshairOpaque(x, y) ? CrosshairFiring : uint8_t{0}; });
    Add(images, 12, 11, [](int, int) { return HitMark; });
    Add(images, 640, 480, EndPixel);
}

// The library as the stream the form stores.
inline std::vector<uint8_t> Stream() {
    TGameImages images;
    Fill(images);
    TMemoryStream stream;
    images.WriteData(stream);
    return stream.TakeBytes();
}
} // namespace synthetic
