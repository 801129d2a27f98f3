// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The image list: one 256-colour palette and numbered 8-bit images, read from and written to
// the image library stream ("IL10").
#include "assets/EntryList.h"
#include "framework/Canvas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#pragma pack(push, 1)
struct TPaletteEntry {
    uint8_t Red;
    uint8_t Green;
    uint8_t Blue;
    uint8_t Flags; // carried unchanged, never interpreted
};

// The 1036-byte stream header, held exactly as read.
struct TGameImageLibHeader {
    char Signature[4];
    int32_t Count;
    uint8_t Reserved[4];
    TPaletteEntry Palette[256];
};

// The 20-byte header ahead of each image's pixels.
struct TGameImageHeader {
    int32_t Width;
    int32_t Height;
    uint8_t Name[12]; // length byte, up to 11 characters, leftover bytes kept as they are
};
#pragma pack(pop)
static_assert(sizeof(TGameImageLibHeader) == 1036);

// A palette entry's colour as the framework writes colours (0x00BBGGRR).
inline TColor PaletteColor(const TPaletteEntry &entry) {
    return static_cast<TColor>(entry.Red | entry.Green << 8 | entry.Blue << 16);
}
static_assert(sizeof(TGameImageHeader) == 20);

// One image as handed out: a copy whose Bits still belong to the list.
struct TGameImageRecord {
    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t Name[12] = {};
    uint8_t *Bits = nullptr; // RowBytes(Width) * Height palette indexes, rows top to bottom
};

// Bytes per pixel row: the width rounded up to a multiple of 4.
int64_t RowBytes(int32_t width);

namespace image_text {
inline constexpr const char *NotALibrary = "Not a valid Image Library File";
inline constexpr const char *NoTable = "TGameImage: GemMem Failed for FImages";
inline constexpr const char *NoBits = "TGameImage: GemMem Failed for ImgHdr.Bits";
inline constexpr const char *AssignNoTable = "TGameImages.AssignTo failed (GetMem): ";
inline constexpr const char *AssignNoBits = "TGameImages.AssignTo failed";
inline constexpr const char *IndexOutOfRange = "Image index out of range";
inline constexpr const char *NoBitmap = "CreateDIBitmap failed";
} // namespace image_text

// The image library stream: "IL10" and the palette, then images of RowBytes(Width) * Height
// pixels each.
struct TImageLibraryFormat {
    using TLibHeader = TGameImageLibHeader;
    using TEntryHeader = TGameImageHeader;
    using TRecord = TGameImageRecord;
    static constexpr const char *Signature = "IL10";
    static constexpr const char *PropertyName = "Images";
    // 0 when the sizes cannot make an image.
    static int64_t DataBytes(const TGameImageHeader &header);
    static TGameImageLibHeader Decode(const uint8_t *bytes, TGameImageLibHeader header);
    static TGameImageHeader Decode(const uint8_t *bytes, TGameImageHeader header);
    static void Encode(const TGameImageLibHeader &header, uint8_t *bytes);
    static void Encode(const TGameImageHeader &header, uint8_t *bytes);
    static constexpr TEntryListTexts Texts{image_text::NotALibrary,  image_text::NoTable,
                                           image_text::NoBits,       image_text::AssignNoTable,
                                           image_text::AssignNoBits, image_text::IndexOutOfRange};
};
extern template class TEntryList<TImageLibraryFormat>;

class TGameImages : public TEntryList<TImageLibraryFormat> {
  public:
    // index must lie in 0..Count-1; anything else raises "Image index out of range".
    TGameImageRecord GetImage(int32_t index) const;
    const TPaletteEntry *Palette() const { return FHeader.Palette; }
    const TGameImageLibHeader &Header() const { return FHeader; }

    std::string ClassName() const override { return "TGameImages"; }

    // For tools that build a library from parts: the header as it will be written, and one
    // image taking ownership of its pixels (RowBytes(Width) * Height bytes).
    void SetHeader(const TGameImageLibHeader &header);
    void AddImage(const TGameImageHeader &header, std::unique_ptr<uint8_t[]> bits) {
        AddEntry(header, std::move(bits));
    }
};
