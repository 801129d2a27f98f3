// SPDX-License-Identifier: GPL-2.0-or-later
#include "AllocationGuard.h"
#include "LibraryStreams.h"
#include "LibraryTestSupport.h"
#include "assets/GameImageLib.h"
#include "assets/GameImages.h"
#include "assets/GameSounds.h"
#include "framework/Filer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {
using Sizes = std::vector<std::pair<int32_t, int32_t>>;
// Widths whose rows carry 0, 2, 0 and 1 padding bytes.
const Sizes kSizes = {{3, 2}, {194, 3}, {12, 11}, {47, 2}};
const std::string kReadError = "Stream read error";

// Builds fresh bytes on each call, so a test can damage its own and still compare with an intact
// stream.
std::vector<uint8_t> Good() {
    return streams::ImageStream(kSizes);
}

struct MalformedCase {
    const char *Name;
    std::function<void(std::vector<uint8_t> &)> Change;
    std::string Error; // empty: the stream must be read
};

// Failed cases print by name, not as raw bytes.
void PrintTo(const MalformedCase &c, std::ostream *os) {
    *os << c.Name;
}

void SetSignature(std::vector<uint8_t> &b, const char *s) {
    std::memcpy(b.data(), s, 4);
}
void SetCount(std::vector<uint8_t> &b, int32_t n) {
    streams::SetI32(b, 4, n);
}
// The offset comes from kSizes, not from the bytes, so it stays right after another field has been
// changed. The width opens an image's entry and the height follows at +4.
void SetWidth(std::vector<uint8_t> &b, size_t image, int32_t w) {
    streams::SetI32(b, streams::ImageEntryOffset(kSizes, image), w);
}
void SetHeight(std::vector<uint8_t> &b, size_t image, int32_t h) {
    streams::SetI32(b, streams::ImageEntryOffset(kSizes, image) + 4, h);
}
// resize would lengthen a short stream with zero bytes, so this is a cut only while size is at
// most the current length.
void CutTo(std::vector<uint8_t> &b, size_t size) {
    b.resize(size);
}

// The cuts are picked to end inside a given field: 10 bytes into entry 1 is past the two 4-byte
// sizes and 2 bytes into the 12-byte name, and 25 bytes into entry 2 is the 20-byte entry header
// plus 5 of 132 pixel bytes. LastPixelMissing takes away a padding byte, since rows of 47 pixels
// are stored as 48, and that must fail as well. CountOneTooMany gives four good images before the
// fifth finds no bytes.
const MalformedCase kCases[] = {
    {"LowerCaseSignature", [](auto &b) { SetSignature(b, "il10"); }, ""},
    {"MixedCaseSignature", [](auto &b) { SetSignature(b, "iL10"); }, ""},
    {"BytesAfterLastImage", [](auto &b) { b.insert(b.end(), 100, 0xee); }, ""},
    {"SignatureIL11", [](auto &b) { SetSignature(b, "IL11"); }, image_text::NotALibrary},
    {"SoundSignature", [](auto &b) { SetSignature(b, "SL10"); }, image_text::NotALibrary},
    {"ZeroByteInSignature", [](auto &b) { b[2] = 0; }, image_text::NotALibrary},
    {"ZeroSignature", [](auto &b) { std::memset(b.data(), 0, 4); }, image_text::NotALibrary},
    {"CountZero", [](auto &b) { SetCount(b, 0); }, image_text::NoTable},
    {"CountNegative", [](auto &b) { SetCount(b, -1); }, image_text::NoTable},
    {"CountMinimum", [](auto &b) { SetCount(b, INT32_MIN); }, image_text::NoTable},
    {"CountOneTooMany", [](auto &b) { SetCount(b, 5); }, kReadError},
    {"CountHuge", [](auto &b) { SetCount(b, INT32_MAX); }, kReadError},
    {"WidthZero", [](auto &b) { SetWidth(b, 0, 0); }, image_text::NoBits},
    {"HeightZero", [](auto &b) { SetHeight(b, 0, 0); }, image_text::NoBits},
    {"WidthNegative", [](auto &b) { SetWidth(b, 0, -4); }, image_text::NoBits},
    {"HeightNegative", [](auto &b) { SetHeight(b, 0, -1); }, image_text::NoBits},
    {"LaterImageWidthZero", [](auto &b) { SetWidth(b, 2, 0); }, image_text::NoBits},
    // An image's own size check speaks before the stream runs out behind it.
    {"OnlyImageWidthZeroNothingBehind",
     [](auto &b) {
         // The stream then ends exactly behind the one entry header. Running out at that point
         // must not turn NoBits into kReadError.
         SetCount(b, 1);
         SetWidth(b, 0, 0);
         CutTo(b, streams::ImageEntryOffset(kSizes, 0) + streams::ImageEntryHeaderBytes);
     },
     image_text::NoBits},
    {"OnlyImageHeightNegativeNothingBehind",
     [](auto &b) {
         SetCount(b, 1);
         SetHeight(b, 0, -3);
         CutTo(b, streams::ImageEntryOffset(kSizes, 0) + streams::ImageEntryHeaderBytes);
     },
     image_text::NoBits},
    {"FirstOfFourWidthZeroNothingBehind",
     [](auto &b) {
         // The count stays 4, so the stream is also too short for the other three entries. A
         // reader that weighed the count against the stream's length up front, or went on to the
         // next entry before judging this one, would report kReadError instead.
         SetWidth(b, 0, 0);
         CutTo(b, streams::ImageEntryOffset(kSizes, 0) + streams::ImageEntryHeaderBytes);
     },
     image_text::NoBits},
    {"HeightHuge", [](auto &b) { SetHeight(b, 1, INT32_MAX); }, kReadError},
    {"SizeHuge",
     [](auto &b) {
         // A width of INT32_MAX rounds up to a row of 2^31 bytes, which no longer fits in int32_t,
         // and times the height that comes to nearly 2^62. The size has to be worked out in 64
         // bits, so that the read runs out of stream and does not wrap to a small or negative
         // size.
         SetWidth(b, 1, INT32_MAX);
         SetHeight(b, 1, INT32_MAX);
     },
     kReadError},
    {"Empty", [](auto &b) { b.clear(); }, kReadError},
    {"CutInHeader", [](auto &b) { CutTo(b, 100); }, kReadError},
    {"CutAfterHeader", [](auto &b) { CutTo(b, streams::ImageHeaderBytes); }, kReadError},
    {"CutInImageHeader", [](auto &b) { CutTo(b, streams::ImageEntryOffset(kSizes, 1) + 10); },
     kReadError},
    {"CutInPixels", [](auto &b) { CutTo(b, streams::ImageEntryOffset(kSizes, 2) + 25); },
     kReadError},
    {"LastPixelMissing", [](auto &b) { b.pop_back(); }, kReadError},
};

class ImageStreamCases : public ::testing::TestWithParam<std::tuple<MalformedCase, TSource>> {};

TEST_P(ImageStreamCases, ReadsOrFailsWithItsTextAndLeavesTheListEmpty) {
    // Named apart, not as a structured binding, which the lambda below could not capture
    // for the clang that include-what-you-use is built on in Debian 12.
    const MalformedCase &c = std::get<0>(GetParam());
    const TSource source = std::get<1>(GetParam());
    std::vector<uint8_t> bytes = Good();
    c.Change(bytes);

    TGameImages images;
    ReadInto(images, Good()); // a failed read must also drop what was there before
    // Reset comes after the preloading read and the editing of the bytes, so their allocations do
    // not count towards the limit checked at the end.
    allocation_guard::Reset();
    const std::string error = ErrorOf([&] { ReadInto(images, bytes, source); });

    if (c.Error.empty()) {
        EXPECT_EQ(error, "(no error)");
        EXPECT_EQ(images.Count(), 4);
        // Head drops the 100 bytes that BytesAfterLastImage appends, as they are not part of the
        // library. Comparing with the changed bytes, not with Good(), also shows that the letter
        // case of the signature is kept.
        EXPECT_EQ(Written(images), Head(bytes, Good().size()));
        return;
    }
    EXPECT_EQ(error, c.Error);
    EXPECT_EQ(images.Count(), 0);
    EXPECT_EQ(ErrorOf([&] { images.GetImage(0); }), image_text::IndexOutOfRange);
    // Nothing bigger than the stream itself may be asked for because of a lying header; a
    // stream that cannot tell its size is read in steps of at most 1 MiB.
    if (allocation_guard::Active()) {
        // CountHuge, HeightHuge and SizeHuge would break this if the reader allocated what the
        // header claims before the bytes arrived. HeightHuge alone claims 196 * INT32_MAX, some
        // 420 billion bytes.
        EXPECT_LE(allocation_guard::LargestRequest(), size_t{1} << 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Images, ImageStreamCases,
                         ::testing::Combine(::testing::ValuesIn(kCases), kBothSources),
                         CaseAndSourceName<MalformedCase>);

TEST(ImageLibrary, ReadsRecordsAndWritesTheSameBytes) {
    const std::vector<uint8_t> bytes = streams::ImageStream(kSizes, "Il10");
    TGameImages images;
    TReadOnlyMemoryStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
    images.ReadData(stream);
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(bytes.size()));

    ASSERT_EQ(images.Count(), 4);
    const TGameImageRecord wide = images.GetImage(1);
    EXPECT_EQ(wide.Width, 194);
    EXPECT_EQ(wide.Height, 3);
    // An entry holds the width at 0, the height at 4, the name at 8 and the pixels at 20.
    const size_t at = streams::ImageEntryOffset(kSizes, 1);
    EXPECT_EQ(0, std::memcmp(wide.Name, bytes.data() + at + 8, 12));
    // 196 bytes per row: the 2 padding bytes of the last row are the block's last bytes.
    EXPECT_EQ(0, std::memcmp(wide.Bits, bytes.data() + at + 20, 196 * 3));
    // 7 ^ 0x5a is 0x5d, so a reader that zeroed the flags byte of the palette would be caught.
    EXPECT_EQ(images.Palette()[7].Flags, 7 ^ 0x5a);

    // Signature case, reserved word, flags, name leftovers and padding all come back.
    EXPECT_EQ(Written(images), bytes);
}

// A multiple of 4 stays as it is and other widths go up to the next one: 194 is 48 * 4 + 2, which
// gives 49 * 4 = 196.
TEST(ImageLibrary, RowBytesRoundWidthUpToFour) {
    const std::pair<int32_t, int64_t> cases[] = {{640, 640}, {194, 196}, {70, 72},
                                                 {47, 48},   {12, 12},   {1, 4}};
    for (const auto &[width, bytes] : cases)
        EXPECT_EQ(RowBytes(width), bytes) << width;
}

TEST(ImageLibrary, GetImageOutsideTheTableRaisesInsteadOfReading) {
    TGameImages images;
    EXPECT_EQ(ErrorOf([&] { images.GetImage(0); }), image_text::IndexOutOfRange);
    ReadInto(images, Good());
    for (const int32_t index : {-1, 4, INT32_MIN, INT32_MAX})
        EXPECT_EQ(ErrorOf([&] { images.GetImage(index); }), image_text::IndexOutOfRange) << index;
    EXPECT_EQ(images.GetImage(3).Width, 47);
}

TEST(ImageLibrary, CopyIsDeepAndLeavesTheSourceAlone) {
    TGameImages source;
    ReadInto(source, Good());
    TGameImages dest;
    // The destination starts with another count, size and signature, so equality with Good() shows
    // that Assign replaces the header along with the images.
    ReadInto(dest, streams::ImageStream({{5, 5}}, "il10"));

    dest.Assign(source);
    EXPECT_EQ(Written(dest), Good());
    EXPECT_NE(dest.GetImage(0).Bits, source.GetImage(0).Bits);

    // Changing the source's pixels afterwards does not reach the copy.
    source.GetImage(0).Bits[0] ^= 0xff;
    EXPECT_EQ(Written(dest), Good());
    EXPECT_NE(Written(source), Good());
}

TEST(ImageLibrary, CopyToItselfChangesNothing) {
    TGameImages images;
    ReadInto(images, Good());
    images.Assign(images);
    EXPECT_EQ(Written(images), Good());
}

TEST(ImageLibrary, CopyOfAnEmptyListEmptiesTheDestinationAndKeepsItsHeader) {
    TGameImages empty;
    ReadInto(empty, streams::ImageStream({{1, 1}}, "il10"));
    empty.Clear();
    TGameImages dest;
    ReadInto(dest, Good());

    // The two streams differ in the case of their signature, so IL10 afterwards is the
    // destination's own. A copy from a list that holds images is different: it brings the source's
    // signature along.
    dest.Assign(empty);
    EXPECT_EQ(dest.Count(), 0);
    EXPECT_EQ(std::string(dest.Header().Signature, 4), "IL10");
    EXPECT_EQ(dest.Header().Reserved[0], 0xde);
}

TEST(ImageLibrary, CopyFromAnotherClassIsRefusedAndChangesNothing) {
    TGameSounds sounds;
    ReadInto(sounds, streams::SoundStream({3}));
    TGameImages images;
    ReadInto(images, Good());
    // The class has to be checked before the destination is cleared, or the images would be gone
    // by the time the error is raised.
    EXPECT_EQ(ErrorOf([&] { images.Assign(sounds); }),
              "Cannot assign a TGameSounds to a TGameImages");
    EXPECT_EQ(Written(images), Good());
}

TEST(ImageLibrary, StoresOneBinaryPropertyOnlyWhenItHoldsImages) {
    TGameImages images;
    TBinaryPropertyWriter emptyWriter;
    emptyWriter.SetPathPrefix("Images.");
    images.DefineProperties(emptyWriter);
    EXPECT_TRUE(emptyWriter.Values().empty());

    ReadInto(images, Good());
    TBinaryPropertyWriter writer;
    writer.SetPathPrefix("Images.");
    images.DefineProperties(writer);
    ASSERT_EQ(writer.Values().size(), 1u);
    // The key is the path prefix followed by the property's own name, so the first Images comes
    // from the caller and the second from DefineProperties.
    ASSERT_EQ(writer.Values().count("Images.Images"), 1u);
    EXPECT_EQ(writer.Values().at("Images.Images"), Good());

    TGameImages loaded;
    TBinaryPropertyReader reader(writer.Values());
    reader.SetPathPrefix("Images.");
    loaded.DefineProperties(reader);
    EXPECT_EQ(Written(loaded), Good());

    // A form without the value gives an empty library; a bad value fails as a bad stream.
    TGameImages missing;
    const TBinaryValues none;
    TBinaryPropertyReader noneReader(none);
    noneReader.SetPathPrefix("Images.");
    missing.DefineProperties(noneReader);
    EXPECT_EQ(missing.Count(), 0);

    const TBinaryValues bad = {{"Images.Images", Head(Good(), 200)}};
    TBinaryPropertyReader badReader(bad);
    badReader.SetPathPrefix("Images.");
    // loaded still holds the four images read above, so the count of 0 shows that a failed
    // property read drops them, just as a failed stream read does.
    EXPECT_EQ(ErrorOf([&] { loaded.DefineProperties(badReader); }), kReadError);
    EXPECT_EQ(loaded.Count(), 0);
}

TEST(ImageLibraryComponent, LoadFromFileRemembersTheFileAndReloadReadsItAgain) {
    TGameImageLib lib(nullptr);
    EXPECT_EQ(ErrorOf([&] { lib.Reload(); }), "LoadFromFile must be called first");

    const TempPath file("images.iml");
    file.Write(Good());
    lib.LoadFromFile(file.str());
    EXPECT_EQ(lib.LibraryFile(), file.str());
    EXPECT_TRUE(lib.LoadedFromFile());
    EXPECT_EQ(lib.Count(), 4);

    // The display clears a library read from a file and reloads it when it needs it again.
    lib.Images().Clear();
    // The file now holds one 8x8 image in place of four, so a count of 1 shows that Reload goes
    // back to the file and does not restore the earlier contents.
    file.Write(streams::ImageStream({{8, 8}}));
    lib.Reload();
    EXPECT_EQ(lib.Count(), 1);
    EXPECT_EQ(lib.Images().GetImage(0).Width, 8);
}

TEST(ImageLibraryComponent, FailedLoadFromFileForgetsTheFile) {
    TGameImageLib lib(nullptr);
    const TempPath good("good.iml");
    good.Write(Good());
    lib.LoadFromFile(good.str());

    const TempPath missing("missing.iml");
    EXPECT_EQ(ErrorOf([&] { lib.LoadFromFile(missing.str()); }),
              "Cannot open file \"" + missing.str() + "\". No such file or directory");
    EXPECT_EQ(lib.LibraryFile(), "");
    EXPECT_FALSE(lib.LoadedFromFile());
    // A failure must drop the name of the earlier file too; otherwise Reload would quietly bring
    // back good.iml.
    EXPECT_EQ(ErrorOf([&] { lib.Reload(); }), "LoadFromFile must be called first");

    const TempPath bad("bad.iml");
    bad.Write(Head(Good(), 1000));
    // good.iml is loaded again so that the next failure, which comes after its file was opened,
    // also has a name and images to lose.
    lib.LoadFromFile(good.str());
    EXPECT_EQ(ErrorOf([&] { lib.LoadFromFile(bad.str()); }), kReadError);
    EXPECT_EQ(lib.LibraryFile(), "");
    EXPECT_EQ(lib.Count(), 0);
}

TEST(ImageLibraryComponent, SetImagesCopiesAndPublishesTheOwnedList) {
    TGameImages images;
    ReadInto(images, Good());
    TGameImageLib lib(nullptr);
    lib.SetImages(images);
    images.Clear();
    EXPECT_EQ(Written(lib.Images()), Good());
    const auto published = lib.PublishedPersistents();
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0].first, "Images");
    // The address is that of the component's own list, so work done through the published pointer
    // acts on that list and not on a copy.
    EXPECT_EQ(published[0].second, &lib.Images());
}
} // namespace
