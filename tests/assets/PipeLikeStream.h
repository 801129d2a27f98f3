// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "framework/Exception.h"
#include "framework/Stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

// A stream that reads like a pipe: bytes in order and no seeking, so it cannot
// tell how much is left.
class TPipeLikeStream : public TStream {
  public:
    TPipeLikeStream(const uint8_t *data, int64_t size) : FData(data), FSize(size) {}
    int64_t Read(void *buffer, int64_t count) override {
        const int64_t n = std::min<int64_t>(count, FSize - FAt);
        if (n > 0)
            std::memcpy(buffer, FData + FAt, static_cast<size_t>(n));
        FAt += std::max<int64_t>(n, 0);
        return std::max<int64_t>(n, 0);
    }
    int64_t Write(const void *, int64_t) override { return 0; }
    int64_t Seek(int64_t, TSeekOrigin) override { return -1; }

  private:
    const uint8_t *FData;
    int64_t FSize;
    int64_t FAt = 0;
};

// Reads the bytes into the list through a TPipeLikeStream; the failure's text, or "" when the
// read went through.
template <typename List> std::string ReadThroughPipe(List &list, const uint8_t *data, size_t size) {
    TPipeLikeStream pipe(data, static_cast<int64_t>(size));
    try {
        list.ReadData(pipe);
    } catch (const Exception &e) {
        return e.what();
    }
    return "";
}
