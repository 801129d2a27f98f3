// SPDX-License-Identifier: GPL-2.0-or-later
#include "Wav.h"

#include "Bytes.h"
#include "Files.h"
#include "framework/Exception.h"

#include <cstring>
#include <limits>

namespace {
// Builds a WAV file in memory from a sound record and takes the format and samples out of one.
// EncodeWav writes a fixed layout of a "fmt " chunk followed by a "data" chunk, while DecodeWav
// accepts the chunks in either order with others between them. Every refusal goes through Refuse,
// which throws with the caller's label, so the checks need no return after them.
[[noreturn]] void Refuse(const std::string &label, const std::string &why) {
    throw Exception(label + ": " + why);
}
} // namespace

std::vector<uint8_t> EncodeWav(const TGameSoundRecord &sound) {
    const TWaveFormat &f = sound.Format;
    // Plain PCM has the 16-byte format; any other tag gets the 18-byte one with no extra bytes.
    const uint32_t formatBytes = f.wFormatTag == 1 ? 16 : 18;
    const auto size = static_cast<uint32_t>(sound.Size);
    const uint32_t pad = size & 1; // chunks start on even offsets
    std::vector<uint8_t> out;
    out.reserve(12 + 8 + formatBytes + 8 + size + pad);
    PutTag(out, "RIFF");
    // Counts everything after this field, pad byte included. Five bytes of PCM give 4 + 8 + 16 + 8
    // + 5 + 1 = 42, in a file of 50 bytes.
    PutU32(out, 4 + 8 + formatBytes + 8 + size + pad);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, formatBytes);
    PutU16(out, f.wFormatTag);
    PutU16(out, f.nChannels);
    PutU32(out, f.nSamplesPerSec);
    PutU32(out, f.nAvgBytesPerSec);
    PutU16(out, f.nBlockAlign);
    PutU16(out, f.wBitsPerSample);
    if (formatBytes == 18)
        PutU16(out, 0);
    PutTag(out, "data");
    // The data size leaves out the pad byte, so a reader gets back the exact sample count.
    PutU32(out, size);
    out.insert(out.end(), sound.Data, sound.Data + size);
    if (pad)
        out.push_back(0);
    return out;
}

WavSamples DecodeWav(const std::vector<uint8_t> &file, const std::string &label) {
    const uint8_t *p = file.data();
    const size_t fileSize = file.size();
    if (fileSize < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        Refuse(label, "not a RIFF WAVE file");
    // The RIFF size may not be trusted: the chunks are walked within the file's real bytes.
    const uint8_t *format = nullptr;
    const uint8_t *data = nullptr;
    uint32_t dataSize = 0;
    size_t at = 12;
    // The size check and the guarded pad step keep at from passing fileSize, so this subtraction
    // can't wrap. Fewer than 8 trailing bytes can't hold a chunk header and are ignored.
    while (fileSize - at >= 8) {
        const uint8_t *chunk = p + at;
        const uint32_t size = GetU32(chunk + 4);
        if (size > fileSize - at - 8)
            Refuse(label, "WAV chunk \"" + Escaped(chunk, 4) + "\" of " + std::to_string(size) +
                              " bytes runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (format)
                Refuse(label, "WAV file has two \"fmt \" chunks");
            // The fields read below reach up to byte 15 of the chunk; anything after that is
            // ignored.
            if (size < 16)
                Refuse(label, "WAV \"fmt \" chunk is too short");
            format = chunk + 8;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (data)
                Refuse(label, "WAV file has two \"data\" chunks");
            data = chunk + 8;
            dataSize = size;
        }
        at += 8 + size;
        if ((size & 1) && at < fileSize)
            ++at; // the pad byte after an odd-sized chunk
    }
    if (!format)
        Refuse(label, "WAV file has no \"fmt \" chunk");
    if (!data)
        Refuse(label, "WAV file has no \"data\" chunk");
    if (dataSize == 0)
        Refuse(label, "WAV file holds no samples");
    // Size is a signed 32-bit field, so a larger value would not survive the cast below.
    if (dataSize > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        Refuse(label, "WAV file holds too many samples for a library");

    WavSamples result;
    result.FormatTag = GetU16(format);
    result.Channels = GetU16(format + 2);
    result.SamplesPerSec = GetU32(format + 4);
    result.BitsPerSample = GetU16(format + 14);
    result.Size = static_cast<int32_t>(dataSize);
    // The buffer starts uninitialized, and the copy fills all of it. The result owns its samples
    // and doesn't depend on file afterwards.
    result.Data = std::make_unique_for_overwrite<uint8_t[]>(dataSize);
    std::memcpy(result.Data.get(), data, dataSize);
    return result;
}
