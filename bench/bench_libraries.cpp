// SPDX-License-Identifier: GPL-2.0-or-later
// Reading and writing the game's full-size libraries from and to memory, next to a plain copy
// of the same bytes: reading should cost little more than moving the bytes once.
#include "assets/GameImages.h"
#include "assets/GameSounds.h"
#include "framework/Stream.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
void Put32(std::vector<uint8_t> &out, int32_t value) {
    const size_t at = out.size();
    out.resize(at + 4);
    std::memcpy(out.data() + at, &value, 4);
}

// The shape of the game's image library: nine images, 1,299,104 bytes in all.
const std::vector<uint8_t> &ImageStream() {
    static const std::vector<uint8_t> stream = [] {
        const int32_t sizes[][2] = {{640, 480}, {1280, 480}, {194, 199}, {70, 160}, {70, 160},
                                    {47, 72},   {47, 72},    {12, 11},   {640, 480}};
        std::vector<uint8_t> out;
        out.reserve(1299104);
        out.assign({'I', 'L', '1', '0'});
        Put32(out, 9);
        out.resize(1036, 7); // reserved word and palette
        for (const auto &size : sizes) {
            Put32(out, size[0]);
            Put32(out, size[1]);
            out.resize(out.size() + 12, 'n');
            const auto bits = static_cast<size_t>(RowBytes(size[0]) * size[1]);
            for (size_t i = 0; i < bits; ++i)
                out.push_back(static_cast<uint8_t>(i * 31));
        }
        return out;
    }();
    return stream;
}

// The shape of the game's sound library: nine 8-bit mono sounds, 410,420 bytes in all.
const std::vector<uint8_t> &SoundStream() {
    static const std::vector<uint8_t> stream = [] {
        const int32_t sizes[] = {231160, 8810, 9480, 11356, 9920, 6544, 9420, 9936, 113390};
        std::vector<uint8_t> out;
        out.reserve(410420);
        out.assign({'S', 'L', '1', '0'});
        Put32(out, 9);
        for (const int32_t size : sizes) {
            const uint8_t format[20] = {1, 0, 1, 0, 0x11, 0x2b, 0, 0, 0x11, 0x2b,
                                        0, 0, 1, 0, 8,    0,    0, 0, 0,    0};
            const size_t at = out.size();
            out.resize(at + sizeof format);
            std::memcpy(out.data() + at, format, sizeof format);
            out.resize(out.size() + 12, 'n');
            Put32(out, 0);
            Put32(out, 0);
            Put32(out, size);
            for (int32_t i = 0; i < size; ++i)
                out.push_back(static_cast<uint8_t>(128 + (i % 64)));
        }
        return out;
    }();
    return stream;
}

void CopyBytes(benchmark::State &state, const std::vector<uint8_t> &source) {
    std::vector<uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}

template <typename List> void Read(benchmark::State &state, const std::vector<uint8_t> &source) {
    List list;
    for (auto _ : state) {
        TReadOnlyMemoryStream stream(source.data(), static_cast<int64_t>(source.size()));
        list.ReadData(stream);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}

// fresh: a new memory stream each time, so its growth (fresh pages, zero fill, moves) counts;
// otherwise one stream is written over and over, which is the cost of WriteData itself.
template <typename List>
void Write(benchmark::State &state, const std::vector<uint8_t> &source, bool fresh) {
    List list;
    TReadOnlyMemoryStream input(source.data(), static_cast<int64_t>(source.size()));
    list.ReadData(input);
    TMemoryStream reused;
    for (auto _ : state) {
        TMemoryStream created;
        TMemoryStream &stream = fresh ? created : reused;
        stream.SetPosition(0);
        list.WriteData(stream);
        benchmark::DoNotOptimize(stream.Memory());
        if (stream.Size() != static_cast<int64_t>(source.size()))
            state.SkipWithError("written stream differs in size");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}

void BM_ImageCopy(benchmark::State &state) {
    CopyBytes(state, ImageStream());
}
void BM_ImageRead(benchmark::State &state) {
    Read<TGameImages>(state, ImageStream());
}
void BM_ImageWrite(benchmark::State &state) {
    Write<TGameImages>(state, ImageStream(), false);
}
void BM_ImageWriteFresh(benchmark::State &state) {
    Write<TGameImages>(state, ImageStream(), true);
}
void BM_SoundCopy(benchmark::State &state) {
    CopyBytes(state, SoundStream());
}
void BM_SoundRead(benchmark::State &state) {
    Read<TGameSounds>(state, SoundStream());
}
void BM_SoundWrite(benchmark::State &state) {
    Write<TGameSounds>(state, SoundStream(), false);
}
void BM_SoundWriteFresh(benchmark::State &state) {
    Write<TGameSounds>(state, SoundStream(), true);
}
} // namespace

BENCHMARK(BM_ImageCopy);
BENCHMARK(BM_ImageRead);
BENCHMARK(BM_ImageWrite);
BENCHMARK(BM_ImageWriteFresh);
BENCHMARK(BM_SoundCopy);
BENCHMARK(BM_SoundRead);
BENCHMARK(BM_SoundWrite);
BENCHMARK(BM_SoundWriteFresh);

BENCHMARK_MAIN();
