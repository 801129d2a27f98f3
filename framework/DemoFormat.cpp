// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/DemoFormat.h"

#include <algorithm>
#include <cstring>

namespace demo_format {
namespace {
// Writes and reads the bytes of a demo. TEncoder appends a header and then tagged records to one
// buffer; TDecoder walks the same layout with bounds checks and tells bytes that stop early from
// bytes that are wrong. Both remember the last clock reading, because a clock record holds only
// the step from it, so records must be read in the order they were written, after the header.
// TDigest stands apart as a running hash.
void PutVarint(std::vector<uint8_t> &out, uint64_t value) {
    while (value >= 0x80) {
        // The low seven bits go first, and the top bit says that more bytes follow: 300 is written
        // as AC 02.
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

// Moves the sign into the lowest bit so that small numbers of either sign stay short: 0, -1, 1, -2
// become 0, 1, 2, 3. Shifting a negative value right by 63 gives all ones, which flips the other
// bits.
uint64_t ZigZag(int64_t value) {
    return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
}

// Undoes ZigZag: for 3 the shift gives 1 and the low bit gives the mask -1, and 1 ^ -1 is -2.
int64_t UnZigZag(uint64_t value) {
    return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
}

// Lowest byte first, whatever the machine's own order: 0x0102 in two bytes is written as 02 01.
void PutLittle(std::vector<uint8_t> &out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The kinds of event a demo holds, as their numbers in the file.
constexpr uint8_t LastEventKind = static_cast<uint8_t>(platform::TEventKind::Toggled);
// The decoder refuses keys above this one, so a key added after it in TKey needs this bound moved
// too.
constexpr uint8_t LastKey = static_cast<uint8_t>(platform::TKey::Backspace);
constexpr int32_t MaxButton = 8;
// The click count has a single byte in the file, so the encoder caps it here.
constexpr int32_t MaxClicks = 255;
} // namespace

void TEncoder::Header(const THeader &header) {
    FBytes.insert(FBytes.end(), Signature, Signature + sizeof Signature);
    PutLittle(FBytes, header.Version, 2);
    // The cut keeps the length within what TDecoder::Header accepts. The text must not be empty,
    // since the decoder refuses a length of 0.
    const size_t length = std::min(header.GameVersion.size(), MaxVersionText);
    FBytes.push_back(static_cast<uint8_t>(length));
    FBytes.insert(FBytes.end(), header.GameVersion.begin(), header.GameVersion.begin() + length);
    PutLittle(FBytes, header.DataDigest, 8);
}

void TEncoder::Record(const TRecord &record) {
    FBytes.push_back(static_cast<uint8_t>(record.Kind));
    switch (record.Kind) {
    case TRecordKind::Clock:
        // The unsigned difference may wrap, and the cast turns it into a signed step: a clock
        // going from 500 back to 400 gives -100, stored as 199.
        PutVarint(FBytes, ZigZag(static_cast<int64_t>(record.Value - FLastClock)));
        FLastClock = record.Value;
        break;
    case TRecordKind::TimeOfDay:
        PutVarint(FBytes, record.Value);
        break;
    case TRecordKind::Pointer:
        PutVarint(FBytes, ZigZag(record.X));
        PutVarint(FBytes, ZigZag(record.Y));
        break;
    case TRecordKind::Event: {
        const platform::TEvent &e = record.Event;
        FBytes.push_back(static_cast<uint8_t>(e.Kind));
        switch (e.Kind) {
        case platform::TEventKind::Key:
            FBytes.push_back(static_cast<uint8_t>(e.Key));
            FBytes.push_back(e.Alt ? 1 : 0);
            break;
        case platform::TEventKind::Text: {
            const size_t length = std::min(e.Text.size(), MaxTypedText);
            FBytes.push_back(static_cast<uint8_t>(length));
            FBytes.insert(FBytes.end(), e.Text.begin(), e.Text.begin() + length);
            break;
        }
        case platform::TEventKind::MouseDown:
        case platform::TEventKind::MouseUp:
            FBytes.push_back(static_cast<uint8_t>(e.Button));
            PutVarint(FBytes, ZigZag(e.X));
            PutVarint(FBytes, ZigZag(e.Y));
            FBytes.push_back(static_cast<uint8_t>(std::min(e.Clicks, MaxClicks)));
            break;
        // The other kinds are complete with their kind byte, and EventRecord likewise reads
        // nothing more for them.
        default:
            break;
        }
        break;
    }
    case TRecordKind::Check:
        PutVarint(FBytes, record.Frame);
        PutVarint(FBytes, record.Value);
        PutLittle(FBytes, record.PageDigest, 8);
        PutLittle(FBytes, record.StateDigest, 8);
        break;
    case TRecordKind::NoEvent:
    case TRecordKind::End:
        break;
    }
}

bool TDecoder::Byte(uint8_t &value) {
    if (FPos >= FSize)
        return false;
    value = FData[FPos++];
    return true;
}

bool TDecoder::Bytes(void *out, size_t count) {
    // FPos never passes FSize, so this subtraction can't wrap, while FPos + count could for a huge
    // count.
    if (FSize - FPos < count)
        return false;
    std::memcpy(out, FData + FPos, count);
    FPos += count;
    return true;
}

bool TDecoder::Varint(uint64_t &value) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        uint8_t b;
        if (!Byte(b))
            return false;
        // The tenth byte lands at shift 63, where one bit of the 64 is left, so only 0 or 1 fits.
        if (shift == 63 && b > 1)
            Damaged("a number too large");
        value |= uint64_t{b & 0x7Fu} << shift;
        if (!(b & 0x80)) {
            // One spelling per number: a last byte of 0 would only make it longer.
            if (b == 0 && shift > 0)
                Damaged("a number written longer than it is");
            return true;
        }
    }
    Damaged("a number too large");
}

bool TDecoder::Signed(int32_t &value, int32_t low, int32_t high) {
    uint64_t raw;
    if (!Varint(raw))
        return false;
    const int64_t v = UnZigZag(raw);
    // Checked while the value still has 64 bits; narrowing first could turn a far-off number into
    // one within the range.
    if (v < low || v > high)
        Damaged("a place off the picture");
    value = static_cast<int32_t>(v);
    return true;
}

void TDecoder::Damaged(const char *what) const {
    // FPos is where reading stands, usually just past the field at fault; for an unknown tag Next
    // first steps back to the tag.
    throw TDemoError("damaged at byte " + std::to_string(FPos) + ": " + what);
}

THeader TDecoder::Header() {
    char signature[sizeof Signature];
    if (!Bytes(signature, sizeof signature) ||
        std::memcmp(signature, Signature, sizeof Signature) != 0)
        throw TDemoError("not a Vorlan demo");
    uint8_t version[2];
    if (!Bytes(version, 2))
        throw TDemoError("cut short in its header");
    THeader header;
    header.Version = static_cast<uint16_t>(version[0] | version[1] << 8);
    if (header.Version > demo_format::Version)
        throw TDemoError("a demo of a newer format (version " + std::to_string(header.Version) +
                         "; this game plays version " + std::to_string(demo_format::Version) + ")");
    if (header.Version == 0)
        throw TDemoError("not a Vorlan demo (format version 0)");
    uint8_t length;
    if (!Byte(length))
        throw TDemoError("cut short in its header");
    if (length == 0 || length > MaxVersionText)
        throw TDemoError("damaged header: a game version of " + std::to_string(length) + " bytes");
    // The text is taken straight from FData without going through Bytes, so the bytes left must be
    // checked here.
    if (FSize - FPos < length)
        throw TDemoError("cut short in its header");
    header.GameVersion.assign(reinterpret_cast<const char *>(FData + FPos), length);
    FPos += length;
    for (const char c : header.GameVersion)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            throw TDemoError("damaged header: a game version that is no text");
    uint8_t digest[8];
    if (!Bytes(digest, 8))
        throw TDemoError("cut short in its header");
    // Starts at the highest byte and shifts it up as the lower ones join, which undoes the order
    // PutLittle wrote.
    for (int i = 7; i >= 0; --i)
        header.DataDigest = header.DataDigest << 8 | digest[i];
    return header;
}

bool TDecoder::EventRecord(platform::TEvent &event) {
    uint8_t kind;
    if (!Byte(kind))
        return false;
    // Must come before the cast below, so that the switch sees only kinds within the known range.
    if (kind > LastEventKind)
        Damaged("an event of no known kind");
    event = platform::TEvent{};
    event.Kind = static_cast<platform::TEventKind>(kind);
    switch (event.Kind) {
    case platform::TEventKind::Key: {
        uint8_t key, alt;
        if (!Byte(key) || !Byte(alt))
            return false;
        if (key > LastKey || alt > 1)
            Damaged("a key of no known kind");
        event.Key = static_cast<platform::TKey>(key);
        event.Alt = alt != 0;
        return true;
    }
    case platform::TEventKind::Text: {
        uint8_t length;
        if (!Byte(length))
            return false;
        if (length == 0 || length > MaxTypedText)
            Damaged("typed text of an impossible length");
        if (FSize - FPos < length)
            return false;
        event.Text.assign(reinterpret_cast<const char *>(FData + FPos), length);
        FPos += length;
        if (event.Text.find('\0') != std::string::npos)
            Damaged("typed text with a zero byte");
        return true;
    }
    case platform::TEventKind::MouseDown:
    case platform::TEventKind::MouseUp: {
        uint8_t button, clicks;
        if (!Byte(button))
            return false;
        if (button == 0 || button > MaxButton)
            Damaged("a mouse button of no known kind");
        event.Button = button;
        // The reads run from left to right and stop at the first that fails, which keeps the
        // encoder's order of X, Y, clicks.
        if (!Signed(event.X, 0, PictureWidth - 1) || !Signed(event.Y, 0, PictureHeight - 1) ||
            !Byte(clicks))
            return false;
        event.Clicks = clicks;
        return true;
    }
    default:
        return true;
    }
}

TDecoder::TNext TDecoder::Next(TRecord &record) {
    // Once the end mark has been read, further calls give End without touching the bytes or the
    // record.
    if (FEnded)
        return TNext::End;
    // Kept so that a record cut off midway can be given back: after CutShort, Offset tells where
    // the last whole record ended.
    const size_t start = FPos;
    uint8_t tag;
    if (!Byte(tag))
        return TNext::CutShort;
    record = TRecord{};
    record.Kind = static_cast<TRecordKind>(tag);
    bool whole = true;
    switch (record.Kind) {
    case TRecordKind::Clock: {
        uint64_t raw;
        whole = Varint(raw);
        if (whole) {
            // From a last reading of 100 the step may go down to -100, which gives 0; -101 is
            // refused.
            const int64_t step = UnZigZag(raw);
            // The step back as an unsigned count: the most negative step has no positive twin.
            if (step < 0 && uint64_t{0} - static_cast<uint64_t>(step) > FLastClock)
                Damaged("a clock reading before zero");
            if (step > 0 && uint64_t(step) > UINT64_MAX - FLastClock)
                Damaged("a number too large");
            // Unsigned addition wraps modulo 2^64, so adding a negative step subtracts it; the two
            // checks above rule out a result outside the 64 bits.
            FLastClock += static_cast<uint64_t>(step);
            record.Value = FLastClock;
        }
        break;
    }
    case TRecordKind::TimeOfDay:
        whole = Varint(record.Value);
        break;
    case TRecordKind::Pointer:
        whole = Signed(record.X, 0, PictureWidth - 1) && Signed(record.Y, 0, PictureHeight - 1);
        break;
    case TRecordKind::Event:
        whole = EventRecord(record.Event);
        break;
    case TRecordKind::Check: {
        uint8_t page[8], state[8];
        // The fields must be read in the order Record wrote them. The digests are put together
        // only when all the bytes were there.
        whole = Varint(record.Frame) && Varint(record.Value) && Bytes(page, 8) && Bytes(state, 8);
        if (whole)
            for (int i = 7; i >= 0; --i) {
                record.PageDigest = record.PageDigest << 8 | page[i];
                record.StateDigest = record.StateDigest << 8 | state[i];
            }
        break;
    }
    case TRecordKind::NoEvent:
        break;
    case TRecordKind::End:
        FEnded = true;
        if (FPos != FSize)
            Damaged("bytes after the end");
        return TNext::End;
    default:
        FPos = start;
        Damaged("a record of no known kind");
    }
    // The record may be partly filled at this point, so a caller must not use it after CutShort.
    if (!whole) {
        FPos = start;
        return TNext::CutShort;
    }
    return TNext::Record;
}

// Calls chain: adding "ab" gives the same value as adding "a" and then "b", and a size of 0
// changes nothing.
void TDigest::Add(const void *data, size_t size) {
    const auto *p = static_cast<const uint8_t *>(data);
    for (size_t i = 0; i < size; ++i) {
        // FNV-1a needs the XOR before the multiplication; swapping them gives other digests, which
        // would no longer match those stored in demos.
        FValue ^= p[i];
        FValue *= 0x100000001b3ull;
    }
}

// Takes the bytes by shifting, lowest first, so the digest doesn't depend on the machine's byte
// order. Each value adds eight bytes, however small it is.
void TDigest::AddValue(int64_t value) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    Add(bytes, sizeof bytes);
}

} // namespace demo_format
