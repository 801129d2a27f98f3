// SPDX-License-Identifier: GPL-2.0-or-later
// Crafted demos, made from a good one for the tests of what a stranger's demo may hold: its
// records read and written again with one thing changed.
//   make_demo clock-leap IN OUT   from the 100th clock reading on, every one 2^62 us later
//   make_demo clock-back IN OUT   the 100th clock reading before the first, the rest as they were
#include "framework/DemoFormat.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_demo clock-leap|clock-back IN OUT\n");
        return 2;
    }
    const std::string kind = argv[1];
    std::ifstream in(argv[2], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    constexpr uint64_t Leap = uint64_t{1} << 62;
    constexpr int Changed = 100;
    try {
        demo_format::TDecoder decoder(bytes.data(), bytes.size());
        demo_format::TEncoder encoder;
        encoder.Header(decoder.Header());
        demo_format::TRecord record;
        int clocks = 0;
        for (;;) {
            const auto next = decoder.Next(record);
            if (next == demo_format::TDecoder::TNext::CutShort)
                break;
            if (record.Kind == demo_format::TRecordKind::Clock) {
                ++clocks;
                if (kind == "clock-leap" && clocks >= Changed)
                    record.Value += Leap;
                else if (kind == "clock-back" && clocks == Changed)
                    record.Value = 0;
            }
            encoder.Record(record);
            if (next == demo_format::TDecoder::TNext::End)
                break;
        }
        if (clocks < Changed) {
            std::fprintf(stderr, "make_demo: %s holds only %d clock readings\n", argv[2], clocks);
            return 1;
        }
        std::ofstream out(argv[3], std::ios::binary);
        out.write(reinterpret_cast<const char *>(encoder.Bytes().data()),
                  std::streamsize(encoder.Bytes().size()));
        return out ? 0 : 1;
    } catch (const demo_format::TDemoError &error) {
        std::fprintf(stderr, "make_demo: %s: %s\n", argv[2], error.what());
        return 1;
    }
}
