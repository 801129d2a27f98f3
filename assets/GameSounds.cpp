// SPDX-License-Identifier: GPL-2.0-or-later
#include "assets/GameSounds.h"

#include <cstring>

// The header declares this instantiation extern, so the list's out-of-line members are compiled
// here.
template class TEntryList<TSoundLibraryFormat>;

TGameSoundRecord TGameSounds::GetSound(int32_t index) const {
    const TEntry &entry = EntryAt(index);
    TGameSoundRecord record;
    record.Format = entry.Header.Format;
    std::memcpy(record.Name, entry.Header.Name, sizeof record.Name);
    record.Pan = entry.Header.Pan;
    record.Volume = entry.Header.Volume;
    record.Size = entry.Header.Size;
    // Still owned by the list: clearing or reloading it frees these samples.
    record.Data = entry.Data.get();
    return record;
}

void TGameSounds::SetSignature(const char signature[4]) {
    // Exactly four bytes, no terminator added or needed.
    std::memcpy(FHeader.Signature, signature, 4);
}
