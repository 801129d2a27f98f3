// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes given to the sound library reader either read into a list that writes back the
// very bytes it read and reads again into the same list, or fail with one of the library's own
// texts and leave the list empty.
#include "assets/LibraryStreams.h"
#include "assets/PipeLikeStream.h"
#include "fuzz_check.h"

#include "assets/GameSounds.h"
#include "framework/Exception.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
bool KnownFailure(const std::string &text) {
    return text == sound_text::NotALibrary || text == sound_text::NoTable ||
           text == sound_text::NoData || text == framework_text::StreamReadError;
}

void RequireSameSounds(const TGameSounds &a, const TGameSounds &b, const char *what) {
    Require(a.Count() == b.Count(), what);
    Require(std::memcmp(a.Signature(), b.Signature(), 4) == 0, what);
    for (int32_t i = 0; i < a.Count(); ++i) {
        const TGameSoundRecord x = a.GetSound(i);
        const TGameSoundRecord y = b.GetSound(i);
        Require(std::memcmp(&x.Format, &y.Format, sizeof x.Format) == 0, what);
        Require(std::memcmp(x.Name, y.Name, sizeof x.Name) == 0, what);
        Require(x.Pan == y.Pan && x.Volume == y.Volume && x.Size == y.Size, what);
        // All samples of both: a block shorter than its size shows up under ASan.
        Require(std::memcmp(x.Data, y.Data, static_cast<size_t>(x.Size)) == 0, what);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The list holds a library already: a failed read must drop it, a good one replace it.
    TGameSounds sounds;
    const std::vector<uint8_t> before = streams::SoundStream({3, 1});
    TReadOnlyMemoryStream old(before.data(), static_cast<int64_t>(before.size()));
    sounds.ReadData(old);

    // The same bytes through a stream that cannot seek (a pipe) must end the same way.
    TGameSounds piped;
    const std::string pipedError = ReadThroughPipe(piped, data, size);

    TReadOnlyMemoryStream stream(data, static_cast<int64_t>(size));
    try {
        sounds.ReadData(stream);
    } catch (const Exception &e) {
        Require(pipedError == e.what(), "a pipe gave another failure than memory");
        Require(KnownFailure(e.what()), "a failed read raised a text of its own");
        Require(sounds.Count() == 0, "a failed read left sounds in the list");
        bool refused = false;
        try {
            sounds.GetSound(0);
        } catch (const Exception &) {
            refused = true;
        }
        Require(refused, "a failed read left a sound to hand out");
        return 0;
    }

    Require(sounds.Count() >= 1, "a library without sounds was read");
    Require(pipedError.empty(), "a pipe failed where memory did not");
    RequireSameSounds(sounds, piped, "a pipe gave another list than memory");
    int64_t end = 8; // signature and count
    for (int32_t i = 0; i < sounds.Count(); ++i) {
        const TGameSoundRecord sound = sounds.GetSound(i);
        Require(sound.Size >= 1 && sound.Data != nullptr, "a sound has no samples");
        end += static_cast<int64_t>(sizeof(TGameSoundHeader)) + sound.Size;
    }
    Require(end <= static_cast<int64_t>(size), "the sounds claim more bytes than were given");
    Require(stream.Position() == end, "the stream does not stand behind the last sound");

    TMemoryStream written;
    sounds.WriteData(written);
    Require(written.Bytes().size() == static_cast<size_t>(end) &&
                std::memcmp(written.Memory(), data, static_cast<size_t>(end)) == 0,
            "writing the list back does not give the bytes it was read from");

    TGameSounds again;
    written.SetPosition(0);
    again.ReadData(written);
    RequireSameSounds(sounds, again, "reading the written list gives another list");

    TGameSounds copy;
    sounds.AssignTo(copy);
    RequireSameSounds(sounds, copy, "a copy of the list differs from it");
    return 0;
}
