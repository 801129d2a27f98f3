// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/Filer.h"

#include "framework/Exception.h"

// Moves binary properties between objects and a map keyed by property path, and frames such blocks
// in a stream. Reading runs the object's callback over the stored bytes; writing gives it a fresh
// memory stream and files what it wrote under prefix plus name. Each side ignores the arguments
// meant for the other.
void TBinaryPropertyReader::DefineBinaryProperty(const std::string &name,
                                                 const TStreamProc &readData, const TStreamProc &,
                                                 bool) {
    const auto found = FValues.find(FPrefix + name);
    if (found == FValues.end() || !readData)
        return;
    TReadOnlyMemoryStream stream(found->second.data(), static_cast<int64_t>(found->second.size()));
    readData(stream);
}

void TBinaryPropertyWriter::DefineBinaryProperty(const std::string &name, const TStreamProc &,
                                                 const TStreamProc &writeData, bool hasData) {
    if (!hasData || !writeData)
        return;
    TMemoryStream stream;
    writeData(stream);
    FValues[FPrefix + name] = stream.TakeBytes();
}

void WriteBinaryValue(TStream &stream, const std::vector<uint8_t> &bytes) {
    const auto size = static_cast<uint32_t>(bytes.size());
    // The count goes low byte first whatever the machine's own order: 300 bytes give the header 0A
    // 2C 01 00 00.
    const uint8_t header[5] = {vaBinary, static_cast<uint8_t>(size),
                               static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size >> 16),
                               static_cast<uint8_t>(size >> 24)};
    stream.WriteBuffer(header, sizeof header);
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::vector<uint8_t> ReadBinaryValue(TStream &stream) {
    uint8_t header[5];
    stream.ReadBuffer(header, sizeof header);
    const uint32_t size = header[1] | (uint32_t{header[2]} << 8) | (uint32_t{header[3]} << 16) |
                          (uint32_t{header[4]} << 24);
    // The tag is judged after the whole header is read, so a wrong one leaves the stream five
    // bytes further on.
    if (header[0] != vaBinary)
        throw Exception(framework_text::StreamReadError);
    return stream.ReadBytes(size);
}
