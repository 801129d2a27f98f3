// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes given to the image library reader either read into a list that writes back the
// very bytes it read and reads again into the same list, or fail with one of the library's own
// texts and leave the list empty.
#include "assets/LibraryStreams.h"
#include "assets/PipeLikeStream.h"
#include "fuzz_check.h"

#include "assets/GameImages.h"
#include "framework/Exception.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
bool KnownFailure(const std::string &text) {
    return text == image_text::NotALibrary || text == image_text::NoTable ||
           text == image_text::NoBits || text == framework_text::StreamReadError;
}

void RequireSameImages(const TGameImages &a, const TGameImages &b, const char *what) {
    Require(a.Count() == b.Count(), what);
    Require(std::memcmp(&a.Header(), &b.Header(), sizeof(TGameImageLibHeader)) == 0, what);
    for (int32_t i = 0; i < a.Count(); ++i) {
        const TGameImageRecord x = a.GetImage(i);
        const TGameImageRecord y = b.GetImage(i);
        Require(x.Width == y.Width && x.Height == y.Height, what);
        Require(std::memcmp(x.Name, y.Name, sizeof x.Name) == 0, what);
        // The whole pixel block of both: a block shorter than its size shows up under ASan.
        const size_t bits = static_cast<size_t>(RowBytes(x.Width) * x.Height);
        Require(std::memcmp(x.Bits, y.Bits, bits) == 0, what);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The list holds a library already: a failed read must drop it, a good one replace it.
    TGameImages images;
    const std::vector<uint8_t> before = streams::ImageStream({{3, 2}, {5, 1}});
    TReadOnlyMemoryStream old(before.data(), static_cast<int64_t>(before.size()));
    images.ReadData(old);

    // The same bytes through a stream that cannot seek (a pipe) must end the same way.
    TGameImages piped;
    const std::string pipedError = ReadThroughPipe(piped, data, size);

    TReadOnlyMemoryStream stream(data, static_cast<int64_t>(size));
    try {
        images.ReadData(stream);
    } catch (const Exception &e) {
        Require(pipedError == e.what(), "a pipe gave another failure than memory");
        Require(KnownFailure(e.what()), "a failed read raised a text of its own");
        Require(images.Count() == 0, "a failed read left images in the list");
        bool refused = false;
        try {
            images.GetImage(0);
        } catch (const Exception &) {
            refused = true;
        }
        Require(refused, "a failed read left an image to hand out");
        return 0;
    }

    Require(images.Count() >= 1, "a library without images was read");
    Require(pipedError.empty(), "a pipe failed where memory did not");
    RequireSameImages(images, piped, "a pipe gave another list than memory");
    int64_t end = static_cast<int64_t>(sizeof(TGameImageLibHeader));
    for (int32_t i = 0; i < images.Count(); ++i) {
        const TGameImageRecord image = images.GetImage(i);
        Require(image.Width >= 1 && image.Height >= 1, "an image has no pixels");
        Require(image.Bits != nullptr, "an image has no pixel block");
        end +=
            static_cast<int64_t>(sizeof(TGameImageHeader)) + RowBytes(image.Width) * image.Height;
    }
    Require(end <= static_cast<int64_t>(size), "the images claim more bytes than were given");
    Require(stream.Position() == end, "the stream does not stand behind the last image");

    TMemoryStream written;
    images.WriteData(written);
    Require(written.Bytes().size() == static_cast<size_t>(end) &&
                std::memcmp(written.Memory(), data, static_cast<size_t>(end)) == 0,
            "writing the list back does not give the bytes it was read from");

    TGameImages again;
    written.SetPosition(0);
    again.ReadData(written);
    RequireSameImages(images, again, "reading the written list gives another list");

    TGameImages copy;
    images.AssignTo(copy);
    RequireSameImages(images, copy, "a copy of the list differs from it");
    return 0;
}
