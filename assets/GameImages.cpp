// SPDX-License-Identifier: GPL-2.0-or-later
#include "assets/GameImages.h"

#include <cstring>

int64_t RowBytes(int32_t width) {
    // Widened to 64 bits first, since a large width times 8 would overflow 32. Width 5: (40 + 31)
    // / 32 = 2, times 4 gives 8 bytes.
    return ((int64_t{width} * 8 + 31) / 32) * 4;
}

int64_t TImageLibraryFormat::DataBytes(const TGameImageHeader &header) {
    if (header.Width < 1 || header.Height < 1)
        return 0;
    return RowBytes(header.Width) * header.Height; // at most about 2^33 * 2^31 / 2^31: no overflow
}

template class TEntryList<TImageLibraryFormat>;

TGameImageRecord TGameImages::GetImage(int32_t index) const {
    const TEntry &entry = EntryAt(index);
    TGameImageRecord record;
    record.Width = entry.Header.Width;
    record.Height = entry.Header.Height;
    std::memcpy(record.Name, entry.Header.Name, sizeof record.Name);
    // Dangles once the list is cleared, reloaded or destroyed; adding images leaves it valid.
    record.Bits = entry.Data.get();
    return record;
}

void TGameImages::SetHeader(const TGameImageLibHeader &header) {
    Clear();
    FHeader = header;
    // The table is empty now, whatever count the caller's header carried.
    FHeader.Count = 0;
}
