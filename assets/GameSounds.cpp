// SPDX-License-Identifier: GPL-2.0-or-later
#include "assets/GameSounds.h"

#include "framework/ByteOrder.h"

#include <cstdint>
#include <cstring>

// wFormatTag 0, nChannels 2, nSamplesPerSec 4, nAvgBytesPerSec 8, nBlockAlign 12,
// wBitsPerSample 14, cbSize 16, Reserved 18.
TWaveFormat DecodeWaveFormat(const uint8_t *bytes) {
    TWaveFormat f{};
    f.wFormatTag = LoadLe16(bytes);
    f.nChannels = LoadLe16(bytes + 2);
    // The stored bytes 11 2B 00 00 (hex) load as 0x2B11, which is 11025.
    f.nSamplesPerSec = LoadLe32(bytes + 4);
    f.nAvgBytesPerSec = LoadLe32(bytes + 8);
    f.nBlockAlign = LoadLe16(bytes + 12);
    f.wBitsPerSample = LoadLe16(bytes + 14);
    f.cbSize = LoadLe16(bytes + 16);
    f.Reserved = LoadLe16(bytes + 18);
    return f;
}

// Mirrors DecodeWaveFormat offset for offset; a change to one needs the same change in the other.
void EncodeWaveFormat(const TWaveFormat &f, uint8_t *bytes) {
    StoreLe16(bytes, f.wFormatTag);
    StoreLe16(bytes + 2, f.nChannels);
    StoreLe32(bytes + 4, f.nSamplesPerSec);
    StoreLe32(bytes + 8, f.nAvgBytesPerSec);
    StoreLe16(bytes + 12, f.nBlockAlign);
    StoreLe16(bytes + 14, f.wBitsPerSample);
    StoreLe16(bytes + 16, f.cbSize);
    StoreLe16(bytes + 18, f.Reserved);
}

// Signature 0..3, Count 4..7.
TGameSoundLibHeader TSoundLibraryFormat::Decode(const uint8_t *bytes, TGameSoundLibHeader header) {
    // Kept in the case it was read, so a library marked "sl10" passes the signature check and is
    // written back as "sl10".
    std::memcpy(header.Signature, bytes, 4);
    header.Count = LoadLeI32(bytes + 4);
    return header;
}

void TSoundLibraryFormat::Encode(const TGameSoundLibHeader &header, uint8_t *bytes) {
    std::memcpy(bytes, header.Signature, 4);
    StoreLeI32(bytes + 4, header.Count);
}

// The wave format 0..19, Name 20..31, Pan 32, Volume 36, Size 40.
TGameSoundHeader TSoundLibraryFormat::Decode(const uint8_t *bytes, TGameSoundHeader header) {
    // The header passed in mainly picks this overload; each of its fields is overwritten.
    header.Format = DecodeWaveFormat(bytes);
    std::memcpy(header.Name, bytes + 20, sizeof header.Name);
    header.Pan = LoadLeI32(bytes + 32);
    header.Volume = LoadLeI32(bytes + 36);
    // DataBytes returns this number as the payload length, so reading stops with the NoData text
    // when it is 0 or negative.
    header.Size = LoadLeI32(bytes + 40);
    return header;
}

// The fields fill all 44 bytes without a gap, which matters because WriteData passes a buffer it
// has not initialised.
void TSoundLibraryFormat::Encode(const TGameSoundHeader &header, uint8_t *bytes) {
    EncodeWaveFormat(header.Format, bytes);
    std::memcpy(bytes + 20, header.Name, sizeof header.Name);
    StoreLeI32(bytes + 32, header.Pan);
    StoreLeI32(bytes + 36, header.Volume);
    StoreLeI32(bytes + 40, header.Size);
}

// Compiles the shared list's members for sounds here, as the header's extern template declaration
// expects.
template class TEntryList<TSoundLibraryFormat>;

TGameSoundRecord TGameSounds::GetSound(int32_t index) const {
    // A bad index throws here, before any record is filled.
    const TEntry &entry = EntryAt(index);
    TGameSoundRecord record;
    record.Format = entry.Header.Format;
    std::memcpy(record.Name, entry.Header.Name, sizeof record.Name);
    record.Pan = entry.Header.Pan;
    record.Volume = entry.Header.Volume;
    record.Size = entry.Header.Size;
    // Borrowed from the list: clearing, reloading or destroying the list leaves this pointer
    // dangling.
    record.Data = entry.Data.get();
    return record;
}

void TGameSounds::SetSignature(const char signature[4]) {
    // Copies exactly four characters and adds no terminator, so Signature() must not be read as a
    // C string. Clear leaves these letters alone, so they may be set before or after sounds are
    // added, but ReadData replaces them.
    std::memcpy(FHeader.Signature, signature, 4);
}
