// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Filers hand a persistent object's stored values to it (reading) or collect them (writing).
// A binary property is a named block of bytes framed as the binary value below.
#include "framework/Stream.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

using TStreamProc = std::function<void(TStream &)>;

class TFiler {
  public:
    virtual ~TFiler() = default;
    // name: the property's name under the current path; readData/writeData: the object's own
    // reader and writer; hasData: whether there is anything to store.
    virtual void DefineBinaryProperty(const std::string &name, const TStreamProc &readData,
                                      const TStreamProc &writeData, bool hasData) = 0;
    // The path ahead of the names defined, e.g. "Images." while a component's Images is filed.
    void SetPathPrefix(std::string prefix) { FPrefix = std::move(prefix); }
    const std::string &PathPrefix() const { return FPrefix; }

  protected:
    std::string FPrefix;
};

// Stored binary values by property path ("Images.Images").
using TBinaryValues = std::map<std::string, std::vector<uint8_t>>;

// Feeds stored values to the readers; a value that is not stored leaves the object as it is.
class TBinaryPropertyReader : public TFiler {
  public:
    explicit TBinaryPropertyReader(const TBinaryValues &values) : FValues(values) {}
    void DefineBinaryProperty(const std::string &name, const TStreamProc &readData,
                              const TStreamProc &writeData, bool hasData) override;

  private:
    const TBinaryValues &FValues;
};

// Collects the values of every property whose object says it has data.
class TBinaryPropertyWriter : public TFiler {
  public:
    void DefineBinaryProperty(const std::string &name, const TStreamProc &readData,
                              const TStreamProc &writeData, bool hasData) override;
    const TBinaryValues &Values() const { return FValues; }

  private:
    TBinaryValues FValues;
};

// A binary value as the framework frames it in stored descriptions: the tag byte, a 32-bit
// little-endian byte count, then the bytes.
inline constexpr uint8_t vaBinary = 0x0A;
void WriteBinaryValue(TStream &stream, const std::vector<uint8_t> &bytes);
// Raises "Stream read error" when the tag is wrong or the count runs past the stream's end.
std::vector<uint8_t> ReadBinaryValue(TStream &stream);
