// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Reading and writing lists through memory streams, and the exact-text check of a failure.
#include "PipeLikeStream.h"
#include "framework/Exception.h"
#include "framework/Stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

// Where a table case's bytes are read from: memory, or a stream that cannot seek.
enum class TSource { Memory, Pipe };
inline const auto kBothSources = ::testing::Values(TSource::Memory, TSource::Pipe);

// A (case, source) test is named by the case's Name and the source.
template <typename TCase>
std::string CaseAndSourceName(const ::testing::TestParamInfo<std::tuple<TCase, TSource>> &info) {
    const TSource source = std::get<1>(info.param);
    return std::string(std::get<0>(info.param).Name) +
           (source == TSource::Memory ? "Memory" : "Pipe");
}

template <typename List>
void ReadInto(List &list, const std::vector<uint8_t> &bytes, TSource source = TSource::Memory) {
    if (source == TSource::Pipe) {
        TPipeLikeStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
        list.ReadData(stream);
        return;
    }
    TReadOnlyMemoryStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
    list.ReadData(stream);
}

template <typename List> std::vector<uint8_t> Written(const List &list) {
    TMemoryStream stream;
    list.WriteData(stream);
    return stream.TakeBytes();
}

// The text of the Exception that action raises, or "(no error)".
template <typename Action> std::string ErrorOf(Action &&action) {
    try {
        action();
    } catch (const Exception &e) {
        return e.what();
    }
    return "(no error)";
}

inline std::vector<uint8_t> Head(const std::vector<uint8_t> &bytes, size_t count) {
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

// A file in the temporary folder, named after the process and the test so that test runs
// side by side do not meet; removed again with the object.
class TempPath {
  public:
    explicit TempPath(const std::string &name)
        : FPath(::testing::TempDir() + "/" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name) {}
    ~TempPath() { std::remove(FPath.c_str()); }
    TempPath(const TempPath &) = delete;
    TempPath &operator=(const TempPath &) = delete;
    const std::string &str() const { return FPath; }
    void Write(const std::vector<uint8_t> &bytes) const {
        TMemoryStream stream(bytes);
        stream.SaveToFile(FPath);
    }

  private:
    std::string FPath;
};
