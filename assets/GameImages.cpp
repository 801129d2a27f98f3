// SPDX-License-Identifier: GPL-2.0-or-later
#include "assets/GameImages.h"

#include "framework/ByteOrder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Turns the image list's stream headers into structs and back, and works out how many pixel bytes
// follow each image header. The shared list code calls Decode and then DataBytes for each image it
// reads, and Encode for each it writes. GetImage hands out entries, while SetHeader starts a list
// built by hand.
int64_t RowBytes(int32_t width) {
    // Width 5 gives (40 + 31) / 32 = 2 groups of 32 bits, so 8 bytes. Widening first keeps the
    // multiplication from overflowing int32_t.
    return ((int64_t{width} * 8 + 31) / 32) * 4;
}

int64_t TImageLibraryFormat::DataBytes(const TGameImageHeader &header) {
    // Both sides are tested because two negative ones would multiply to a plausible positive size.
    if (header.Width < 1 || header.Height < 1)
        return 0;
    return RowBytes(header.Width) * header.Height; // at most about 2^33 * 2^31 / 2^31: no overflow
}

// Signature 0..3, Count 4..7, Reserved 8..11, the palette's 256 x 4 bytes from 12.
TGameImageLibHeader TImageLibraryFormat::Decode(const uint8_t *bytes, TGameImageLibHeader header) {
    std::memcpy(header.Signature, bytes, 4);
    header.Count = LoadLeI32(bytes + 4);
    std::memcpy(header.Reserved, bytes + 8, 4);
    for (size_t i = 0; i < 256; ++i) {
        const uint8_t *entry = bytes + 12 + 4 * i;
        header.Palette[i] = {entry[0], entry[1], entry[2], entry[3]};
    }
    return header;
}

void TImageLibraryFormat::Encode(const TGameImageLibHeader &header, uint8_t *bytes) {
    std::memcpy(bytes, header.Signature, 4);
    StoreLeI32(bytes + 4, header.Count);
    std::memcpy(bytes + 8, header.Reserved, 4);
    for (size_t i = 0; i < 256; ++i) {
        const TPaletteEntry &entry = header.Palette[i];
        uint8_t *to = bytes + 12 + 4 * i;
        to[0] = entry.Red;
        to[1] = entry.Green;
        to[2] = entry.Blue;
        to[3] = entry.Flags;
    }
}

// Width 0..3, Height 4..7, Name 8..19.
TGameImageHeader TImageLibraryFormat::Decode(const uint8_t *bytes, TGameImageHeader header) {
    header.Width = LoadLeI32(bytes);
    header.Height = LoadLeI32(bytes + 4);
    std::memcpy(header.Name, bytes + 8, sizeof header.Name);
    return header;
}

void TImageLibraryFormat::Encode(const TGameImageHeader &header, uint8_t *bytes) {
    StoreLeI32(bytes, header.Width);
    StoreLeI32(bytes + 4, header.Height);
    std::memcpy(bytes + 8, header.Name, sizeof header.Name);
}

// The one instantiation behind the header's extern template declaration.
template class TEntryList<TImageLibraryFormat>;

TGameImageRecord TGameImages::GetImage(int32_t index) const {
    const TEntry &entry = EntryAt(index);
    TGameImageRecord record;
    record.Width = entry.Header.Width;
    record.Height = entry.Header.Height;
    std::memcpy(record.Name, entry.Header.Name, sizeof record.Name);
    // The pointer lasts until the list is cleared, read again or destroyed; adding images moves
    // the table but not the pixel blocks.
    record.Bits = entry.Data.get();
    return record;
}

void TGameImages::SetHeader(const TGameImageLibHeader &header) {
    Clear();
    FHeader = header;
    // The table is empty now, so the given count must not survive; AddEntry counts up from here.
    FHeader.Count = 0;
}
