// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The sound list: numbered PCM sounds with their wave format, name, pan and volume, read from
// and written to the sound library stream ("SL10").
#include "assets/EntryList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#pragma pack(push, 1)
// The 8-byte stream header: the signature, held exactly as read, and the count.
struct TGameSoundLibHeader {
    char Signature[4];
    int32_t Count;
};

// The wave format as stored: the 18 bytes of a WAVEFORMATEX and 2 reserved bytes.
struct TWaveFormat {
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
    uint16_t Reserved;
};

// The 44-byte header ahead of each sound's samples.
struct TGameSoundHeader {
    TWaveFormat Format;
    uint8_t Name[12];
    int32_t Pan;    // -10000 full left .. 10000 full right
    int32_t Volume; // hundredths of a decibel of attenuation: 0 full, -10000 silent
    int32_t Size;   // sample bytes that follow
};
#pragma pack(pop)
static_assert(sizeof(TGameSoundLibHeader) == 8);
static_assert(sizeof(TWaveFormat) == 20);
static_assert(sizeof(TGameSoundHeader) == 44);

// The wave format from and to its 20 bytes as a library stores them.
TWaveFormat DecodeWaveFormat(const uint8_t *bytes);
void EncodeWaveFormat(const TWaveFormat &format, uint8_t *bytes);

// One sound as handed out: a copy whose Data still belongs to the list.
struct TGameSoundRecord {
    TWaveFormat Format{};
    uint8_t Name[12] = {};
    int32_t Pan = 0;
    int32_t Volume = 0;
    int32_t Size = 0;
    const uint8_t *Data = nullptr;
};

namespace sound_text {
inline constexpr const char *NotALibrary = "Not a valid Sound Library File";
inline constexpr const char *NoTable = "TGameSounds: GemMem Failed for FSounds";
inline constexpr const char *NoData = "TGameSounds: GemMem Failed for Sound.Data";
inline constexpr const char *AssignNoTable = "TGameSounds.AssignTo failed (GetMem): ";
inline constexpr const char *AssignNoData = "TGameSounds.AssignTo failed";
inline constexpr const char *IndexOutOfRange = "Sound index out of range";
} // namespace sound_text

// The sound library stream: "SL10" and the count, then the sounds.
struct TSoundLibraryFormat {
    using TLibHeader = TGameSoundLibHeader;
    using TEntryHeader = TGameSoundHeader;
    using TRecord = TGameSoundRecord;
    static constexpr const char *Signature = "SL10";
    static constexpr const char *PropertyName = "Sounds";
    static int64_t DataBytes(const TGameSoundHeader &header) { return header.Size; }
    static TGameSoundLibHeader Decode(const uint8_t *bytes, TGameSoundLibHeader header);
    static TGameSoundHeader Decode(const uint8_t *bytes, TGameSoundHeader header);
    static void Encode(const TGameSoundLibHeader &header, uint8_t *bytes);
    static void Encode(const TGameSoundHeader &header, uint8_t *bytes);
    static constexpr TEntryListTexts Texts{sound_text::NotALibrary,  sound_text::NoTable,
                                           sound_text::NoData,       sound_text::AssignNoTable,
                                           sound_text::AssignNoData, sound_text::IndexOutOfRange};
};
extern template class TEntryList<TSoundLibraryFormat>;

class TGameSounds : public TEntryList<TSoundLibraryFormat> {
  public:
    const char *Signature() const { return FHeader.Signature; }
    // index must lie in 0..Count-1; anything else raises "Sound index out of range".
    TGameSoundRecord GetSound(int32_t index) const;

    std::string ClassName() const override { return "TGameSounds"; }

    // For tools that build a library from parts.
    void SetSignature(const char signature[4]);
    void AddSound(const TGameSoundHeader &header, std::unique_ptr<uint8_t[]> data) {
        AddEntry(header, std::move(data));
    }
};
