// SPDX-License-Identifier: GPL-2.0-or-later
// The demo reader: what a good demo reads back as, and the one-line refusal of everything else.
#include "framework/DemoFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using demo_format::TDecoder;
using demo_format::TDemoError;
using demo_format::TEncoder;
using demo_format::THeader;
using demo_format::TRecord;
using demo_format::TRecordKind;

namespace {
// The header every test here builds on. Encode, HeaderSize and the patched offsets in
// RefusesWithOneLine all lean on the same bytes, so a game version of another length moves
// everything behind it. Version is left unset on purpose of the comparison in
// ReadsBackWhatWasWritten, and the digest's eight bytes all differ, so a lost or misplaced one
// shows.
THeader SomeHeader() {
    THeader header;
    header.GameVersion = "1.2.3";
    header.DataDigest = 0x0123456789abcdefull;
    return header;
}

// A short run: a clock reading or two, the time of day, the pointer, a click, typed text, an
// empty poll, a check and the end.
std::vector<TRecord> SomeRecords() {
    std::vector<TRecord> records;
    // The returned reference points into the vector and the next add may move its storage, so each
    // record has to be filled in before another is added.
    auto add = [&](TRecordKind kind) -> TRecord & {
        records.emplace_back();
        records.back().Kind = kind;
        return records.back();
    };
    add(TRecordKind::Clock).Value = 5'000'000;
    add(TRecordKind::TimeOfDay).Value = 1'765'000'000'123ull;
    TRecord &pointer = add(TRecordKind::Pointer);
    // 639 and 0, like the click's 479 below, sit on the edges of a 640 by 480 picture, where a
    // range check that is off by one would refuse them.
    pointer.X = 639;
    pointer.Y = 0;
    TRecord &click = add(TRecordKind::Event);
    click.Event.Kind = platform::TEventKind::MouseDown;
    click.Event.Button = 1;
    click.Event.X = 320;
    click.Event.Y = 479;
    click.Event.Clicks = 2;
    TRecord &key = add(TRecordKind::Event);
    key.Event.Kind = platform::TEventKind::Key;
    key.Event.Key = platform::TKey::Escape;
    TRecord &text = add(TRecordKind::Event);
    text.Event.Kind = platform::TEventKind::Text;
    // Two characters in three bytes of UTF-8, so a length counted in characters would not read
    // back.
    text.Event.Text = "q\xc3\xa4";
    add(TRecordKind::Event).Event.Kind = platform::TEventKind::FocusLost;
    add(TRecordKind::NoEvent);
    add(TRecordKind::Clock).Value = 4'999'000; // a clock may step back
    TRecord &check = add(TRecordKind::Check);
    check.Frame = 61;
    check.Value = 1'000'123;
    check.PageDigest = 0xfeedfacecafebeefull;
    check.StateDigest = 42;
    // The end must come last: RefusesWithOneLine expects even one byte after it to be refused.
    add(TRecordKind::End);
    return records;
}

// The header goes first because the decoder takes it before any record. The order of the records
// is kept as given.
std::vector<uint8_t> Encode(const THeader &header, const std::vector<TRecord> &records) {
    TEncoder encoder;
    encoder.Header(header);
    for (const TRecord &record : records)
        encoder.Record(record);
    return encoder.Bytes();
}

// Measured by encoding rather than written as a number. It is also the offset of the first
// record's kind byte in whatever Encode makes from SomeHeader.
size_t HeaderSize() {
    TEncoder encoder;
    encoder.Header(SomeHeader());
    return encoder.Bytes().size();
}

// Reads the whole demo; the reason it was refused, or "".
std::string Refusal(const std::vector<uint8_t> &bytes) {
    try {
        TDecoder decoder(bytes.data(), bytes.size());
        decoder.Header();
        TRecord record;
        // Both End and CutShort leave this loop, so a demo that merely stops early also gives "".
        // Only a thrown TDemoError counts as a refusal.
        while (decoder.Next(record) == TDecoder::TNext::Record) {
        }
        return "";
    } catch (const TDemoError &error) {
        return error.what();
    }
}
} // namespace

TEST(DemoFormat, ReadsBackWhatWasWritten) {
    const std::vector<TRecord> written = SomeRecords();
    const std::vector<uint8_t> bytes = Encode(SomeHeader(), written);
    TDecoder decoder(bytes.data(), bytes.size());
    const THeader header = decoder.Header();
    // SomeHeader sets no version, so this checks the one a header gets without being asked.
    EXPECT_EQ(header.Version, demo_format::Version);
    EXPECT_EQ(header.GameVersion, "1.2.3");
    EXPECT_EQ(header.DataDigest, SomeHeader().DataDigest);
    // The last record is the end, which Next reports as TNext::End and not as a record, so the
    // loop stops one short and the end is checked after it.
    for (size_t i = 0; i + 1 < written.size(); ++i) {
        // A fresh record each time: every field is compared, also those its kind does not use, and
        // leftovers from the record before would spoil that.
        TRecord read;
        // Stops the test at once, since after one failed read the later records no longer line up
        // with the written ones.
        ASSERT_EQ(decoder.Next(read), TDecoder::TNext::Record) << "record " << i;
        const TRecord &w = written[i];
        EXPECT_EQ(read.Kind, w.Kind);
        EXPECT_EQ(read.Value, w.Value) << "record " << i;
        EXPECT_EQ(read.X, w.X);
        EXPECT_EQ(read.Y, w.Y);
        EXPECT_EQ(read.Frame, w.Frame);
        EXPECT_EQ(read.PageDigest, w.PageDigest);
        EXPECT_EQ(read.StateDigest, w.StateDigest);
        EXPECT_EQ(read.Event.Kind, w.Event.Kind);
        EXPECT_EQ(read.Event.Key, w.Event.Key);
        EXPECT_EQ(read.Event.Text, w.Event.Text);
        EXPECT_EQ(read.Event.Button, w.Event.Button);
        EXPECT_EQ(read.Event.X, w.Event.X);
        EXPECT_EQ(read.Event.Y, w.Event.Y);
        EXPECT_EQ(read.Event.Clicks, w.Event.Clicks);
    }
    TRecord end;
    EXPECT_EQ(decoder.Next(end), TDecoder::TNext::End);
    EXPECT_EQ(decoder.Offset(), bytes.size());
}

// A recording that was killed stops anywhere: every cut after the header reads the records
// before it and then says the demo stops there; a cut in the header is refused.
TEST(DemoFormat, CutAtAnyByte) {
    const std::vector<uint8_t> whole = Encode(SomeHeader(), SomeRecords());
    // The full length is left out, because only the uncut demo reaches its end. A cut of 0 is the
    // empty file.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + cut);
        TDecoder decoder(bytes.data(), bytes.size());
        if (cut < HeaderSize()) {
            EXPECT_THROW(decoder.Header(), TDemoError) << "cut at " << cut;
            continue;
        }
        decoder.Header();
        TRecord record;
        TDecoder::TNext next;
        // A cut inside a record must come back as CutShort too, not as an error: an exception here
        // would fail the test.
        while ((next = decoder.Next(record)) == TDecoder::TNext::Record) {
        }
        EXPECT_EQ(next, TDecoder::TNext::CutShort) << "cut at " << cut;
        EXPECT_LE(decoder.Offset(), cut);
    }
}

TEST(DemoFormat, RefusesWithOneLine) {
    const std::vector<uint8_t> good = Encode(SomeHeader(), SomeRecords());
    const size_t h = HeaderSize();
    // Gives a copy of the good demo with bytes overwritten, or pushed in before the given offset.
    // Overwriting keeps the length and must stay inside the demo. Inserting at h puts a whole new
    // record ahead of the first, while inserting at h + 1 lands between the first clock's kind
    // byte and its number.
    auto changed = [&](size_t at, std::vector<uint8_t> replacement, bool insert = false) {
        std::vector<uint8_t> bytes = good;
        if (insert)
            bytes.insert(bytes.begin() + long(at), replacement.begin(), replacement.end());
        else
            std::copy(replacement.begin(), replacement.end(), bytes.begin() + long(at));
        return bytes;
    };
    // Each byte carries seven bits and a high bit saying that more follow, so ten of them make 70
    // bits, more than a uint64_t holds.
    const std::vector<uint8_t> tenFF(10, 0xFF);
    // The offsets in the reasons count what was already read. An unknown kind is reported at its
    // own byte, h, but a bad number after its last byte: 0x80 0x00 at h + 1 and h + 2 is refused
    // at h + 3.
    struct TCase {
        const char *Name;
        std::vector<uint8_t> Bytes;
        std::string Reason; // the start of the line
    } cases[] = {
        {"empty file", {}, "not a Vorlan demo"},
        {"another file", changed(0, {'M', 'T', 'h', 'd'}), "not a Vorlan demo"},
        {"format version 0", changed(8, {0, 0}), "not a Vorlan demo (format version 0)"},
        {"a newer format", changed(8, {3, 0}),
         "a demo of a newer format (version 3; this game plays version 2)"},
        {"a game version of no bytes", changed(10, {0}), "damaged header: a game version of 0"},
        {"a game version of 200 bytes", changed(10, {200}),
         "damaged header: a game version of 200"},
        {"a game version that is no text", changed(11, {'\n'}),
         "damaged header: a game version that is no text"},
        {"a record of no known kind", changed(h, {'?'}),
         "damaged at byte " + std::to_string(h) + ": a record of no known kind"},
        {"a number of 70 bits", changed(h + 1, tenFF, true), "damaged at byte"},
        {"a number written long", changed(h + 1, {0x80, 0x00}, true),
         "damaged at byte " + std::to_string(h + 3) + ": a number written longer"},
        {"a pointer off the picture", changed(h, {'p', 0x80, 0x0A, 0x00}, true),
         "damaged at byte " + std::to_string(h + 3) + ": a place off the picture"},
        {"an event of no known kind", changed(h, {'e', 99}, true), "damaged at byte"},
        {"typed text of 200 bytes", changed(h, {'e', 6, 200}, true),
         "damaged at byte " + std::to_string(h + 3) + ": typed text of an impossible length"},
        {"a clock reading before zero", changed(h, {'c', 0x01}, true),
         "damaged at byte " + std::to_string(h + 2) + ": a clock reading before zero"},
        {"bytes after the end",
         [&] {
             std::vector<uint8_t> b = good;
             // The extra byte lands at index good.size(), which is the offset the reason names.
             b.push_back('n');
             return b;
         }(),
         "damaged at byte " + std::to_string(good.size()) + ": bytes after the end"},
    };
    for (const TCase &c : cases) {
        const std::string reason = Refusal(c.Bytes);
        // Searching backwards from position 0 can match only at the start, so this tests a prefix.
        // An accepted demo gives "", which finds nothing and fails here.
        EXPECT_EQ(reason.rfind(c.Reason, 0), 0u) << c.Name << ": " << reason;
        // This matters most for the game version that starts with a line break: the reason may not
        // carry that byte along.
        EXPECT_EQ(reason.find('\n'), std::string::npos) << c.Name;
    }
}
