// SPDX-License-Identifier: GPL-2.0-or-later
#include "AllocationGuard.h"
#include "LibraryStreams.h"
#include "LibraryTestSupport.h"
#include "assets/GameImages.h"
#include "assets/GameSoundLib.h"
#include "assets/GameSounds.h"
#include "framework/Filer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {
// Checks how a packed sound library is read, written, copied, stored as a property and loaded from
// a file. The tests build their streams from lists of sample sizes, mostly this one: three sounds
// of 5, 17 and 1 bytes. The table-driven part damages a good stream in one way, reads it into a
// list that already holds sounds, then expects either a full round trip or one exact error text
// and an empty list. The later tests take the list and its owning component through copying,
// clearing and reloading, comparing the written bytes with the stream that went in.
const std::vector<int32_t> kSizes = {5, 17, 1};
const std::string kReadError = "Stream read error";

// Builds a new stream on each call, so a test may damage its copy while later calls still give the
// undamaged bytes to compare with.
std::vector<uint8_t> Good() {
    return streams::SoundStream(kSizes);
}

// One way to damage a good stream. Change edits the bytes in place, and Error is the exact text
// the read must then raise.
struct MalformedCase {
    const char *Name;
    std::function<void(std::vector<uint8_t> &)> Change;
    std::string Error; // empty: the stream must be read
};

// Failed cases print by name, not as raw bytes.
void PrintTo(const MalformedCase &c, std::ostream *os) {
    *os << c.Name;
}

// Overwrites the first four bytes without a terminator, so s needs at least four characters and b
// at least four bytes.
void SetSignature(std::vector<uint8_t> &b, const char *s) {
    std::memcpy(b.data(), s, 4);
}
// The sound count is a 32-bit number at offset 4, right behind the signature. Only the number
// changes, not the sounds that follow it.
void SetCount(std::vector<uint8_t> &b, int32_t n) {
    streams::SetI32(b, 4, n);
}
// The size field sits 40 bytes into a sound's entry, and the samples begin at 44. The samples stay
// as they were, so the stated size and the bytes present disagree. Offsets come from kSizes, so
// this fits only streams built from that list.
void SetSize(std::vector<uint8_t> &b, size_t sound, int32_t size) {
    streams::SetI32(b, streams::SoundEntryOffset(kSizes, sound) + 40, size);
}
// Meant for sizes below the current one; a larger size would pad the stream with zero bytes
// instead.
void CutTo(std::vector<uint8_t> &b, size_t size) {
    b.resize(size);
}

// Must stay below kReadError, which is copied into the table when it is built. The numbers follow
// from kSizes: a count of 4 is one more than the three sounds, and size 2 for the last sound is
// one more than its single byte. Cutting at 43 bytes into an entry loses the last header byte,
// while 50 leaves 6 of the second sound's 17 samples.
const MalformedCase kCases[] = {
    {"LowerCaseSignature", [](auto &b) { SetSignature(b, "sl10"); }, ""},
    {"MixedCaseSignature", [](auto &b) { SetSignature(b, "sL10"); }, ""},
    {"BytesAfterLastSound", [](auto &b) { b.insert(b.end(), 50, 0xee); }, ""},
    {"SignatureSL11", [](auto &b) { SetSignature(b, "SL11"); }, sound_text::NotALibrary},
    {"ImageSignature", [](auto &b) { SetSignature(b, "IL10"); }, sound_text::NotALibrary},
    {"ZeroByteInSignature", [](auto &b) { b[3] = 0; }, sound_text::NotALibrary},
    {"ZeroSignature", [](auto &b) { std::memset(b.data(), 0, 4); }, sound_text::NotALibrary},
    {"CountZero", [](auto &b) { SetCount(b, 0); }, sound_text::NoTable},
    {"CountNegative", [](auto &b) { SetCount(b, -1); }, sound_text::NoTable},
    {"CountMinimum", [](auto &b) { SetCount(b, INT32_MIN); }, sound_text::NoTable},
    {"CountOneTooMany", [](auto &b) { SetCount(b, 4); }, kReadError},
    {"CountHuge", [](auto &b) { SetCount(b, INT32_MAX); }, kReadError},
    {"SizeZero", [](auto &b) { SetSize(b, 0, 0); }, sound_text::NoData},
    {"LaterSizeZero", [](auto &b) { SetSize(b, 2, 0); }, sound_text::NoData},
    {"SizeNegative", [](auto &b) { SetSize(b, 1, -5); }, sound_text::NoData},
    // A sound's own size check speaks before the stream runs out behind it.
    {"OnlySoundSizeZeroNothingBehind",
     [](auto &b) {
         // The stream ends right behind the only entry's header, so a reader that went for samples
         // first would report a read error instead.
         SetCount(b, 1);
         SetSize(b, 0, 0);
         CutTo(b, streams::SoundEntryOffset(kSizes, 0) + streams::SoundEntryHeaderBytes);
     },
     sound_text::NoData},
    {"FirstOfThreeSizeZeroNothingBehind",
     [](auto &b) {
         // The count still says three, so the two later entries are missing as well, yet the first
         // entry's size must be what gets reported.
         SetSize(b, 0, 0);
         CutTo(b, streams::SoundEntryOffset(kSizes, 0) + streams::SoundEntryHeaderBytes);
     },
     sound_text::NoData},
    {"SizeOneTooMany", [](auto &b) { SetSize(b, 2, 2); }, kReadError},
    {"SizeHuge", [](auto &b) { SetSize(b, 1, INT32_MAX); }, kReadError},
    {"Empty", [](auto &b) { b.clear(); }, kReadError},
    {"CutInHeader", [](auto &b) { CutTo(b, 6); }, kReadError},
    {"CutAfterHeader", [](auto &b) { CutTo(b, streams::SoundHeaderBytes); }, kReadError},
    {"CutInSoundHeader", [](auto &b) { CutTo(b, streams::SoundEntryOffset(kSizes, 1) + 43); },
     kReadError},
    {"CutInSamples", [](auto &b) { CutTo(b, streams::SoundEntryOffset(kSizes, 1) + 50); },
     kReadError},
    {"LastSampleMissing", [](auto &b) { b.pop_back(); }, kReadError},
};

class SoundStreamCases : public ::testing::TestWithParam<std::tuple<MalformedCase, TSource>> {};

TEST_P(SoundStreamCases, ReadsOrFailsWithItsTextAndLeavesTheListEmpty) {
    // Named apart, not as a structured binding, which the lambda below could not capture
    // for the clang that include-what-you-use is built on in Debian 12.
    const MalformedCase &c = std::get<0>(GetParam());
    const TSource source = std::get<1>(GetParam());
    std::vector<uint8_t> bytes = Good();
    c.Change(bytes);

    TGameSounds sounds;
    ReadInto(sounds, Good()); // a failed read must also drop what was there before
    // Reset after the preload, so that the largest request measured below does not include it.
    allocation_guard::Reset();
    const std::string error = ErrorOf([&] { ReadInto(sounds, bytes, source); });

    if (c.Error.empty()) {
        EXPECT_EQ(error, "(no error)");
        EXPECT_EQ(sounds.Count(), 3);
        // Compared with the changed bytes, so an unusual signature spelling must be written back
        // as read. Head drops the 50 extra bytes of BytesAfterLastSound.
        EXPECT_EQ(Written(sounds), Head(bytes, Good().size()));
        return;
    }
    EXPECT_EQ(error, c.Error);
    EXPECT_EQ(sounds.Count(), 0);
    EXPECT_EQ(ErrorOf([&] { sounds.GetSound(0); }), sound_text::IndexOutOfRange);
    // A stream that cannot tell its size is read in steps of at most 1 MiB.
    if (allocation_guard::Active()) {
        // Matters most for CountHuge and SizeHuge: a reader that reserved memory for a stated
        // 2147483647 up front would go far beyond 1048576 bytes.
        EXPECT_LE(allocation_guard::LargestRequest(), size_t{1} << 20);
    }
}

// Combine crosses each case with each source, so the error texts must not depend on how the bytes
// are delivered.
INSTANTIATE_TEST_SUITE_P(Sounds, SoundStreamCases,
                         ::testing::Combine(::testing::ValuesIn(kCases), kBothSources),
                         CaseAndSourceName<MalformedCase>);

TEST(SoundLibrary, ReadsRecordsAndWritesTheSameBytes) {
    std::vector<uint8_t> bytes = streams::SoundStream(kSizes, "sL10");
    bytes.insert(bytes.end(), {1, 2, 3}); // not part of the library
    TGameSounds sounds;
    TReadOnlyMemoryStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
    sounds.ReadData(stream);
    // The reader must stop right behind the last sound, leaving the three extra bytes unread for
    // whoever uses the stream next.
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(bytes.size()) - 3);

    ASSERT_EQ(sounds.Count(), 3);
    EXPECT_EQ(std::string(sounds.Signature(), 4), "sL10");
    const TGameSoundRecord second = sounds.GetSound(1);
    const size_t at = streams::SoundEntryOffset(kSizes, 1);
    // The format's bytes as the library holds them (little-endian numbers).
    uint8_t format[20];
    EncodeWaveFormat(second.Format, format);
    EXPECT_EQ(0, std::memcmp(format, bytes.data() + at, 20));
    EXPECT_EQ(second.Format.nSamplesPerSec, 11025u);
    // Part of the 20 format bytes; a non-zero value shows that it survives reading.
    EXPECT_EQ(second.Format.Reserved, 0x3413);
    EXPECT_EQ(0, std::memcmp(second.Name, bytes.data() + at + 20, 12));
    // Negative pan and volume show that both are read as signed numbers.
    EXPECT_EQ(second.Pan, -100);
    EXPECT_EQ(second.Volume, -999);
    EXPECT_EQ(second.Size, 17);
    EXPECT_EQ(0, std::memcmp(second.Data, bytes.data() + at + 44, 17));

    EXPECT_EQ(Written(sounds), Head(bytes, bytes.size() - 3));
}

TEST(SoundLibrary, GetSoundOutsideTheTableRaisesInsteadOfReading) {
    TGameSounds sounds;
    EXPECT_EQ(ErrorOf([&] { sounds.GetSound(0); }), sound_text::IndexOutOfRange);
    ReadInto(sounds, Good());
    // With three sounds, 3 is the first index past the end; the two extremes would expose a check
    // that overflows.
    for (const int32_t index : {-1, 3, INT32_MIN, INT32_MAX})
        EXPECT_EQ(ErrorOf([&] { sounds.GetSound(index); }), sound_text::IndexOutOfRange) << index;
    EXPECT_EQ(sounds.GetSound(2).Size, 1);
}

TEST(SoundLibrary, ClearKeepsTheSignature) {
    TGameSounds sounds;
    ReadInto(sounds, streams::SoundStream(kSizes, "sl10"));
    sounds.Clear();
    EXPECT_EQ(sounds.Count(), 0);
    EXPECT_EQ(std::string(sounds.Signature(), 4), "sl10");
}

TEST(SoundLibrary, CopyIsDeepAndLeavesTheSourceAlone) {
    TGameSounds source;
    ReadInto(source, Good());
    TGameSounds dest;
    // Four sounds and another signature, so anything left over from the old content would show in
    // the written bytes.
    ReadInto(dest, streams::SoundStream({9, 9, 9, 9}, "sl10"));

    dest.Assign(source);
    EXPECT_EQ(Written(dest), Good());
    EXPECT_NE(dest.GetSound(1).Data, source.GetSound(1).Data);

    // Flips a byte inside the source's own sample memory; the copy must not change with it.
    const_cast<uint8_t *>(source.GetSound(1).Data)[0] ^= 0xff;
    EXPECT_EQ(Written(dest), Good());
    EXPECT_NE(Written(source), Good());
}

TEST(SoundLibrary, CopyToItselfChangesNothing) {
    TGameSounds sounds;
    ReadInto(sounds, Good());
    // An Assign that cleared its destination before copying would lose the sounds here.
    sounds.Assign(sounds);
    EXPECT_EQ(Written(sounds), Good());
}

TEST(SoundLibrary, CopyOfAnEmptyListEmptiesTheDestination) {
    TGameSounds empty;
    TGameSounds dest;
    ReadInto(dest, Good());
    dest.Assign(empty);
    EXPECT_EQ(dest.Count(), 0);
    EXPECT_EQ(ErrorOf([&] { dest.GetSound(0); }), sound_text::IndexOutOfRange);
}

TEST(SoundLibrary, CopyFromAnotherClassIsRefusedAndChangesNothing) {
    TGameImages images;
    ReadInto(images, streams::ImageStream({{2, 2}}));
    TGameSounds sounds;
    ReadInto(sounds, Good());
    EXPECT_EQ(ErrorOf([&] { sounds.Assign(images); }),
              "Cannot assign a TGameImages to a TGameSounds");
    EXPECT_EQ(Written(sounds), Good());
}

TEST(SoundLibrary, StoresOneBinaryPropertyOnlyWhenItHoldsSounds) {
    TGameSounds sounds;
    TBinaryPropertyWriter emptyWriter;
    emptyWriter.SetPathPrefix("Sounds.");
    sounds.DefineProperties(emptyWriter);
    // An empty list must leave no entry at all, not an entry with an empty value.
    EXPECT_TRUE(emptyWriter.Values().empty());

    ReadInto(sounds, Good());
    TBinaryPropertyWriter writer;
    writer.SetPathPrefix("Sounds.");
    sounds.DefineProperties(writer);
    ASSERT_EQ(writer.Values().size(), 1u);
    // The key is the path prefix followed by the property's own name.
    ASSERT_EQ(writer.Values().count("Sounds.Sounds"), 1u);
    EXPECT_EQ(writer.Values().at("Sounds.Sounds"), Good());

    TGameSounds loaded;
    TBinaryPropertyReader reader(writer.Values());
    reader.SetPathPrefix("Sounds.");
    loaded.DefineProperties(reader);
    EXPECT_EQ(Written(loaded), Good());

    TGameSounds missing;
    const TBinaryValues none;
    TBinaryPropertyReader noneReader(none);
    noneReader.SetPathPrefix("Sounds.");
    // A missing property is no error: the list simply stays empty.
    missing.DefineProperties(noneReader);
    EXPECT_EQ(missing.Count(), 0);
}

TEST(SoundLibraryComponent, LoadFromFileRemembersTheFileAndReloadReadsItAgain) {
    TGameSoundLib lib(nullptr);
    EXPECT_EQ(ErrorOf([&] { lib.Reload(); }), "LoadFromFile must be called first");

    const TempPath file("sounds.sdl");
    file.Write(Good());
    lib.LoadFromFile(file.str());
    EXPECT_EQ(lib.LibraryFile(), file.str());
    EXPECT_EQ(lib.Count(), 3);

    // The audio component empties a library read from a file once its buffers exist, and
    // reads the file again when the buffers must be made anew.
    lib.Sounds().Clear();
    EXPECT_EQ(lib.Count(), 0);
    // Clearing the sounds must not forget the file name, or this call would raise as the first one
    // did.
    lib.Reload();
    EXPECT_EQ(Written(lib.Sounds()), Good());
}

TEST(SoundLibraryComponent, FailedLoadFromFileForgetsTheFile) {
    TGameSoundLib lib(nullptr);
    const TempPath good("good.sdl");
    good.Write(Good());
    // A good load comes first, so that there is a remembered file for the failure to forget.
    lib.LoadFromFile(good.str());

    const TempPath missing("missing.sdl");
    EXPECT_EQ(ErrorOf([&] { lib.LoadFromFile(missing.str()); }),
              "Cannot open file \"" + missing.str() + "\". No such file or directory");
    EXPECT_FALSE(lib.LoadedFromFile());
    EXPECT_EQ(ErrorOf([&] { lib.Reload(); }), "LoadFromFile must be called first");

    const TempPath notSounds("images.sdl");
    notSounds.Write(streams::ImageStream({{2, 2}}));
    // Loads the good file again because the next failure comes later: that file opens, but its
    // content is refused. Name and sounds must both be gone afterwards.
    lib.LoadFromFile(good.str());
    EXPECT_EQ(ErrorOf([&] { lib.LoadFromFile(notSounds.str()); }), sound_text::NotALibrary);
    EXPECT_EQ(lib.LibraryFile(), "");
    EXPECT_EQ(lib.Count(), 0);
}

TEST(SoundLibraryComponent, SetSoundsCopiesAndKeepsNoReference) {
    auto sounds = std::make_unique<TGameSounds>();
    ReadInto(*sounds, Good());
    TGameSoundLib lib(nullptr);
    lib.SetSounds(*sounds);
    // Destroys the source before the comparison, so a component that merely pointed at it could
    // not pass reliably.
    sounds.reset();
    EXPECT_EQ(Written(lib.Sounds()), Good());
}
} // namespace
