// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The bytes of a demo: a header (signature, format version, the game's version, a digest of the
// game data played), then records in the order the run made them: every clock reading, time of
// day and pointer reading the game took, every input event and every empty poll, a check of the
// page and the round's state once a second, and an end mark. docs/formats.md describes them.
#include "platform/Events.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace demo_format {

inline constexpr char Signature[8] = {'V', 'O', 'R', 'L', 'D', 'E', 'M', 'O'};
// Version 2 checks the page with its texts as asked for, not as the machine's fonts drew them
// (version 1 demos still play, checked as they were recorded).
inline constexpr uint16_t Version = 2;
// The longest game version text and the longest text a key typing event carries.
inline constexpr size_t MaxVersionText = 64;
inline constexpr size_t MaxTypedText = 32;
// The picture's size; a pointer or a click is a place on it.
inline constexpr int32_t PictureWidth = 640;
inline constexpr int32_t PictureHeight = 480;
// The largest demo read: hours of play.
inline constexpr uint64_t MaxFileSize = uint64_t{256} << 20;

struct THeader {
    uint16_t Version = demo_format::Version;
    std::string GameVersion;
    uint64_t DataDigest = 0;
};

enum class TRecordKind : uint8_t {
    Clock = 'c',     // Value: the clock's reading in microseconds
    TimeOfDay = 'd', // Value: milliseconds since 1970
    Pointer = 'p',   // X, Y
    Event = 'e',     // Event
    NoEvent = 'n',   // a poll that found nothing waiting
    Check = 's',     // Frame, Value (microseconds since the first reading), PageDigest, StateDigest
    End = 'z',       // the program ended here
};

struct TRecord {
    TRecordKind Kind = TRecordKind::End;
    uint64_t Value = 0;
    int32_t X = 0;
    int32_t Y = 0;
    uint64_t Frame = 0;
    uint64_t PageDigest = 0;
    uint64_t StateDigest = 0;
    platform::TEvent Event;
};

// A file that is no demo this game can play; what() is one line.
class TDemoError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Writes the header and records into bytes; the clock's readings as steps from the last one.
class TEncoder {
  public:
    void Header(const THeader &header);
    void Record(const TRecord &record);
    std::vector<uint8_t> &Bytes() { return FBytes; }

  private:
    std::vector<uint8_t> FBytes;
    uint64_t FLastClock = 0;
};

// Reads a demo's bytes record by record. The bytes stay the caller's; nothing is allocated by
// what a count or size in them claims.
class TDecoder {
  public:
    TDecoder(const uint8_t *data, size_t size) : FData(data), FSize(size) {}
    // Raises TDemoError for a file that is no demo, a newer format or a damaged header.
    THeader Header();
    enum class TNext { Record, End, CutShort };
    // The next record; CutShort where the bytes stop before the end mark (the run was killed).
    // Raises TDemoError for a damaged record.
    TNext Next(TRecord &record);
    size_t Offset() const { return FPos; }

  private:
    bool Byte(uint8_t &value);
    bool Bytes(void *out, size_t count);
    bool Varint(uint64_t &value);
    bool Signed(int32_t &value, int32_t low, int32_t high);
    bool EventRecord(platform::TEvent &event);
    [[noreturn]] void Damaged(const char *what) const;

    const uint8_t *FData;
    size_t FSize;
    size_t FPos = 0;
    uint64_t FLastClock = 0;
    bool FEnded = false;
};

// 64-bit FNV-1a, the digest of the data, the page and the state.
class TDigest {
  public:
    void Add(const void *data, size_t size);
    void AddValue(int64_t value);
    uint64_t Value() const { return FValue; }

  private:
    uint64_t FValue = 0xcbf29ce484222325ull;
};

} // namespace demo_format
