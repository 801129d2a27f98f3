// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/display/IndexedPng.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <utility>

namespace {
// Both callbacks with state reach this one object, Append through libpng's io pointer and Failed
// through its error pointer, so it must outlive the png struct.
struct TWriting {
    std::vector<uint8_t> Bytes;
    std::string Error;
};

void Append(png_structp png, png_bytep data, png_size_t length) {
    auto *writing = static_cast<TWriting *>(png_get_io_ptr(png));
    writing->Bytes.insert(writing->Bytes.end(), data, data + length);
}

// The bytes go straight to memory, so there is nothing to flush; libpng still gets a function of
// ours in place of its file-based default.
void Flush(png_structp) {}

// libpng's errors come here and leave through its longjmp; the text is kept for the caller.
void Failed(png_structp png, png_const_charp message) {
    auto *writing = static_cast<TWriting *>(png_get_error_ptr(png));
    writing->Error = message ? message : "libpng failed";
    // libpng requires that an error handler does not return; this lands in the setjmp in Write.
    png_longjmp(png, 1);
}

void Warned(png_structp, png_const_charp) {}

// Everything libpng touches between its setjmp and a longjmp is made before; nothing here has
// a destructor to skip.
bool Write(png_structp png, png_infop info, const TIndexedPicture &picture,
           const png_color *palette, png_bytep *rows) {
    // Returns 0 when first called, and nonzero when Failed jumps back here from any of the calls
    // below.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width),
                 static_cast<png_uint_32>(picture.Height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}
} // namespace

std::vector<uint8_t> EncodeIndexedPng(const TIndexedPicture &picture, std::string &error) {
    // The signs are tested before the casts to size_t. The exact match keeps the row pointers
    // below inside Pixels: 640x480 needs 307200 bytes.
    if (picture.Width <= 0 || picture.Height <= 0 ||
        picture.Pixels.size() != size_t(picture.Width) * size_t(picture.Height)) {
        error = "the picture's size does not match its pixels";
        return {};
    }
    TWriting writing;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writing, Failed, Warned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // Destroying accepts a null png, and info is null in both cases, so one branch serves both
        // failures.
        png_destroy_write_struct(&png, nullptr);
        error = "libpng could not start";
        return {};
    }
    png_color palette[256];
    for (size_t i = 0; i < 256; ++i) {
        const uint32_t c = picture.Colours[i];
        // Each cast keeps the low byte: 0x00FF8040 gives red 0xFF, green 0x80, blue 0x40.
        palette[i] = {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                      static_cast<png_byte>(c)};
    }
    std::vector<png_bytep> rows(static_cast<size_t>(picture.Height));
    // The rows point into the picture's own pixels, without a copy; the const is cast away only to
    // fit libpng's type, as writing reads them.
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(picture.Pixels.data() + y * size_t(picture.Width));
    png_set_write_fn(png, &writing, Append, Flush);
    const bool written = Write(png, info, picture, palette, rows.data());
    png_destroy_write_struct(&png, &info);
    if (!written) {
        error = writing.Error;
        return {};
    }
    // A member is not moved on return by itself; without the move the whole file would be copied.
    return std::move(writing.Bytes);
}
