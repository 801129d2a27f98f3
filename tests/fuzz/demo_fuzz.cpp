// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes given to the demo reader are either a header and records, each of which writes back
// as the same bytes, or refused with a one-line reason; cut anywhere, they read up to the cut.
#include "fuzz_check.h"

#include "framework/DemoFormat.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using demo_format::TDecoder;
    TDecoder decoder(data, size);
    demo_format::TEncoder encoder;
    try {
        encoder.Header(decoder.Header());
        Require(encoder.Bytes().size() == decoder.Offset() &&
                    std::memcmp(encoder.Bytes().data(), data, decoder.Offset()) == 0,
                "a header read writes back as other bytes");
        demo_format::TRecord record;
        size_t records = 0;
        for (;;) {
            const size_t before = decoder.Offset();
            const TDecoder::TNext next = decoder.Next(record);
            if (next == TDecoder::TNext::CutShort) {
                Require(decoder.Offset() == before, "a record cut short was taken in part");
                break;
            }
            if (next == TDecoder::TNext::End) {
                Require(decoder.Offset() == size, "bytes after the end mark were taken");
                encoder.Record(record);
                break;
            }
            Require(decoder.Offset() > before, "a record of no bytes");
            encoder.Record(record);
            ++records;
            Require(records <= size, "more records than bytes");
        }
    } catch (const demo_format::TDemoError &e) {
        const std::string reason = e.what();
        Require(!reason.empty() && reason.find_first_of("\r\n") == std::string::npos,
                "a refused demo has no one-line reason");
        return 0;
    }
    // What was read writes back as the bytes it came from: nothing was guessed or lost.
    Require(encoder.Bytes().size() <= size &&
                std::memcmp(encoder.Bytes().data(), data, encoder.Bytes().size()) == 0,
            "records read write back as other bytes");
    return 0;
}
