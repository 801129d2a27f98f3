// SPDX-License-Identifier: GPL-2.0-or-later
#include "Commands.h"

#include "Bmp.h"
#include "Files.h"
#include "Input.h"
#include "Manifest.h"
#include "Wav.h"
#include "assets/GameImages.h"
#include "assets/GameSounds.h"
#include "framework/Exception.h"
#include "framework/Stream.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>
#include <ostream>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

namespace {
// Reads the library the way the game does. The library's own texts ("Stream read error") stay
// as they are, after the name of the file they are about.
template <typename List>
void ReadLibrary(TLibraryInput &input, List &list, const std::string &file) {
    try {
        list.ReadData(input.Stream());
    } catch (const std::bad_alloc &) {
        // A failed allocation becomes the same exception type as a format error, so a caller has
        // one type to catch and the text still names the file.
        throw Exception(file + ": too large to be read into memory");
    } catch (const Exception &e) {
        // This throws a new plain Exception, so a more derived type thrown by ReadData does not
        // get past here; its text does.
        throw Exception(file + ": " + e.what());
    }
}

// Encodes the whole list in memory. An error while encoding therefore comes before the output file
// is touched.
template <typename List> std::vector<uint8_t> Written(const List &list) {
    TMemoryStream stream;
    list.WriteData(stream);
    return stream.TakeBytes();
}

// Adds a bare "s" for every number but 1: 0 gives "0 bytes", 1 gives "1 byte". A word with an
// irregular plural would come out wrong.
std::string Plural(int64_t n, const char *word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// Shows the four fields that PackSounds compares, so its message about a mismatch contains the
// field that differs.
std::string FormatText(const TWaveFormat &f) {
    return "tag " + std::to_string(f.wFormatTag) + ", " + Plural(f.nChannels, "channel") + ", " +
           std::to_string(f.nSamplesPerSec) + " Hz, " + std::to_string(f.wBitsPerSample) + " bits";
}

// A file name for an entry, made from its stored name: lower-case letters and digits, other
// runs of characters as one '-'; "image"/"sound" when nothing is left, and a number added
// when the name is already taken.
std::string EntryFileName(const uint8_t name[12], const char *fallback, const char *extension,
                          std::set<std::string> &taken) {
    // For example, a length byte of 8 followed by "Big Gun!" becomes "big-gun-" in the loop, then
    // "big-gun" once the trailing dash is cut, and "big-gun.bmp" with the extension.
    std::string base;
    // The first byte is the length of the text and can say up to 255, but only 11 bytes follow it
    // in the array; without the limit the loop would read past the end.
    const size_t length = name[0] > 11 ? 11 : name[0];
    for (size_t i = 1; i <= length; ++i) {
        char c = static_cast<char>(name[i]);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        // Bytes above 127 fall outside these ranges whether char is signed or not, so they count
        // as separators. A separator at the start adds nothing, and a run of them adds a single
        // dash.
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            base += c;
        else if (!base.empty() && base.back() != '-')
            base += '-';
    }
    while (!base.empty() && base.back() == '-')
        base.pop_back();
    if (base.empty())
        base = fallback;
    std::string candidate = base + extension;
    // Numbering starts at 2: a second "gun" becomes "gun-2.bmp". Each candidate is looked up
    // again, so if an entry stored as "gun 2" has already taken that name, the next one tried is
    // "gun-3.bmp".
    for (int n = 2; taken.count(candidate); ++n)
        candidate = base + "-" + std::to_string(n) + extension;
    taken.insert(candidate);
    return candidate;
}

std::string Join(const std::string &dir, const std::string &name) {
    return (std::filesystem::path(dir) / name).string();
}
} // namespace

// A library is valid when ReadData gets through it without throwing. Bytes left over after the
// last entry are reported but do not make it invalid; a failure leaves as an exception, not as a
// return value.
int CheckCommand(const std::string &file, std::ostream &out) {
    TLibraryInput input(file);
    std::string summary;
    if (input.Kind() == LibraryKind::Image) {
        TGameImages images;
        ReadLibrary(input, images, file);
        summary = "image library, " + Plural(images.Count(), "image");
    } else {
        TGameSounds sounds;
        ReadLibrary(input, sounds, file);
        summary = "sound library, " + Plural(sounds.Count(), "sound");
    }
    // Both numbers are asked for after ReadLibrary, since they depend on how far the list has read
    // into the input.
    const int64_t used = input.BytesRead();
    const int64_t after = input.BytesLeft();
    out << file << ": valid " << summary << ", " << used << " bytes";
    if (after > 0)
        out << " (" << Plural(after, "byte") << " after the last entry ignored)";
    out << "\n";
    return 0;
}

int InfoCommand(const std::string &file, std::ostream &out) {
    TLibraryInput input(file);
    if (input.Kind() == LibraryKind::Image) {
        TGameImages images;
        ReadLibrary(input, images, file);
        const TGameImageLibHeader &h = images.Header();
        // The signature is passed with its length of 4, so it needs no terminating zero, and bytes
        // that do not print can still be shown.
        out << "kind: image library\n"
            << "signature: " << Escaped(reinterpret_cast<const uint8_t *>(h.Signature), 4) << "\n"
            << "count: " << images.Count() << "\n"
            << "reserved: " << ToHex(h.Reserved, 4) << "\n";
        for (int32_t i = 0; i < images.Count(); ++i) {
            const TGameImageRecord r = images.GetImage(i);
            // The byte count is that of the stored rows with their padding, so it can be larger
            // than width times height.
            out << "image " << i << ": " << r.Width << "x" << r.Height << ", "
                << RowBytes(r.Width) * r.Height << " pixel bytes, name \"" << NameText(r.Name)
                << "\"\n";
        }
    } else {
        TGameSounds sounds;
        ReadLibrary(input, sounds, file);
        out << "kind: sound library\n"
            << "signature: " << Escaped(reinterpret_cast<const uint8_t *>(sounds.Signature()), 4)
            << "\n"
            << "count: " << sounds.Count() << "\n";
        for (int32_t i = 0; i < sounds.Count(); ++i) {
            const TGameSoundRecord r = sounds.GetSound(i);
            out << "sound " << i << ": " << FormatText(r.Format) << ", name \"" << NameText(r.Name)
                << "\", pan " << r.Pan << ", volume " << r.Volume << ", " << r.Size
                << " sample bytes\n";
        }
    }
    return 0;
}

// The copy is decoded and encoded again, not taken byte for byte. What follows the last entry in
// the input is not part of the list and so does not reach the output.
int CopyCommand(const std::string &in, const std::string &out) {
    std::vector<uint8_t> bytes;
    TLibraryInput input(in);
    if (input.Kind() == LibraryKind::Image) {
        TGameImages images;
        ReadLibrary(input, images, in);
        bytes = Written(images);
    } else {
        TGameSounds sounds;
        ReadLibrary(input, sounds, in);
        bytes = Written(sounds);
    }
    // A copy over its own input is fine: the library was read whole, and written back it is
    // the same library.
    ReplaceFile(out, bytes);
    return 0;
}

namespace {
// A file that is not there yet is written and noted as added; one that is there is replaced,
// unless it is the library being unpacked.
void WriteEntryFile(const std::string &path, const std::vector<uint8_t> &bytes,
                    const std::string &library, std::vector<std::string> &added) {
    // This comes before the path is noted or written, so a refused path does not enter the list of
    // files to remove.
    RefuseOutputOverInputs(path, {library});
    std::error_code error;
    const bool isNew = !std::filesystem::exists(path, error);
    // Noted before the write, so that a file left behind by a write that fails halfway is removed
    // too.
    if (isNew)
        added.push_back(path);
    ReplaceFile(path, bytes);
}

// Only the list that kind names has been filled; the other is empty and is not looked at. The
// caller's added list grows as files are written, so it is usable even when this throws.
void UnpackInto(LibraryKind kind, const TGameImages &images, const TGameSounds &sounds,
                const std::string &library, const std::string &dir,
                std::vector<std::string> &added) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error || !std::filesystem::is_directory(dir))
        throw Exception("Cannot create folder \"" + dir + "\". " + error.message());

    Manifest m;
    m.Kind = kind;
    std::set<std::string> taken{"library.txt"};
    if (kind == LibraryKind::Image) {
        const TGameImageLibHeader &h = images.Header();
        std::memcpy(m.Signature, h.Signature, 4);
        std::memcpy(m.Reserved, h.Reserved, 4);
        // Packing takes the palette from the manifest, because DecodeBmp ignores the colour table
        // of the BMP files.
        std::memcpy(m.Palette, h.Palette, sizeof m.Palette);
        for (int32_t i = 0; i < images.Count(); ++i) {
            const TGameImageRecord r = images.GetImage(i);
            ManifestImage item;
            item.File = EntryFileName(r.Name, "image", ".bmp", taken);
            // The file name loses case, punctuation and the like, so the 12 stored bytes are kept
            // beside it for packing to put back unchanged.
            std::memcpy(item.Name, r.Name, 12);
            WriteEntryFile(Join(dir, item.File), EncodeBmp(r, h.Palette), library, added);
            m.Images.push_back(std::move(item));
        }
    } else {
        std::memcpy(m.Signature, sounds.Signature(), 4);
        for (int32_t i = 0; i < sounds.Count(); ++i) {
            const TGameSoundRecord r = sounds.GetSound(i);
            ManifestSound item;
            item.File = EntryFileName(r.Name, "sound", ".wav", taken);
            std::memcpy(item.Name, r.Name, 12);
            item.Pan = r.Pan;
            item.Volume = r.Volume;
            // PackSounds later holds the WAV file against this format and refuses it when they
            // disagree.
            item.Format = r.Format;
            WriteEntryFile(Join(dir, item.File), EncodeWav(r), library, added);
            m.Sounds.push_back(std::move(item));
        }
    }
    // The manifest comes last because it lists the file names chosen in the loops above.
    const std::string text = FormatManifest(m);
    WriteEntryFile(Join(dir, "library.txt"), std::vector<uint8_t>(text.begin(), text.end()),
                   library, added);
}
} // namespace

int UnpackCommand(const std::string &file, const std::string &dir) {
    TLibraryInput input(file);
    const LibraryKind kind = input.Kind();
    // Everything is read and checked before the folder is touched.
    TGameImages images;
    TGameSounds sounds;
    if (kind == LibraryKind::Image)
        ReadLibrary(input, images, file);
    else
        ReadLibrary(input, sounds, file);

    // What the unpack makes is removed again when it fails (a full disk, say): the folders it
    // made with all in them, else the files it added to a folder that was there.
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path made;
    // Climbs from the target to the topmost folder that does not exist yet, and must run before
    // UnpackInto creates them. With only /tmp there, "/tmp/a/b" sets made to /tmp/a/b, then
    // /tmp/a, and stops at /tmp, so /tmp/a is what a failure removes. If the target exists, made
    // stays empty.
    for (fs::path p = fs::path(dir).lexically_normal(); !p.empty() && !fs::exists(p, error);
         p = p.parent_path()) {
        made = p;
        // The parent of a root is the root itself, so without this the loop would not end if the
        // root could not be found.
        if (p == p.parent_path())
            break;
    }
    std::vector<std::string> added;
    try {
        UnpackInto(kind, images, sounds, file, dir, added);
    } catch (...) {
        // Errors while cleaning up are dropped, so that the one that stopped the unpack is what
        // the caller sees.
        std::error_code ignored;
        // A folder made by this run holds nothing older, so it can go whole. In a folder that was
        // already there, files that stood before are not in added and are left in place.
        if (!made.empty())
            fs::remove_all(made, ignored);
        else
            for (const std::string &path : added)
                fs::remove(path, ignored);
        throw;
    }
    return 0;
}

namespace {
// The reverse of the image half of UnpackInto. Entries are added in manifest order, which decides
// their index in the library.
std::vector<uint8_t> PackImages(const Manifest &m, const std::string &dir) {
    TGameImageLibHeader header{};
    std::memcpy(header.Signature, m.Signature, 4);
    std::memcpy(header.Reserved, m.Reserved, 4);
    std::memcpy(header.Palette, m.Palette, sizeof header.Palette);
    TGameImages images;
    images.SetHeader(header);
    for (const ManifestImage &item : m.Images) {
        const std::string path = Join(dir, item.File);
        BmpPixels pixels = DecodeBmp(ReadWholeFile(path), path);
        TGameImageHeader entry{};
        // The size comes from the BMP and not from the manifest, so a picture may be replaced by
        // one of other dimensions.
        entry.Width = pixels.Width;
        entry.Height = pixels.Height;
        std::memcpy(entry.Name, item.Name, 12);
        images.AddImage(entry, std::move(pixels.Bits));
    }
    return Written(images);
}

std::vector<uint8_t> PackSounds(const Manifest &m, const std::string &dir) {
    TGameSounds sounds;
    sounds.SetSignature(m.Signature);
    for (const ManifestSound &item : m.Sounds) {
        const std::string path = Join(dir, item.File);
        WavSamples wav = DecodeWav(ReadWholeFile(path), path);
        const TWaveFormat &f = item.Format;
        // The block size and byte rate are not compared; the entry below takes them from the
        // manifest with the rest of the format.
        if (wav.FormatTag != f.wFormatTag || wav.Channels != f.nChannels ||
            wav.SamplesPerSec != f.nSamplesPerSec || wav.BitsPerSample != f.wBitsPerSample) {
            TWaveFormat found{};
            found.wFormatTag = wav.FormatTag;
            found.nChannels = wav.Channels;
            found.nSamplesPerSec = wav.SamplesPerSec;
            found.wBitsPerSample = wav.BitsPerSample;
            throw Exception(path + ": WAV format (" + FormatText(found) +
                            ") disagrees with library.txt (" + FormatText(f) + ")");
        }
        TGameSoundHeader entry{};
        entry.Format = f;
        std::memcpy(entry.Name, item.Name, 12);
        entry.Pan = item.Pan;
        entry.Volume = item.Volume;
        // The length is the WAV's own, so a sound may be made longer or shorter without a change
        // to the manifest.
        entry.Size = wav.Size;
        sounds.AddSound(entry, std::move(wav.Data));
    }
    return Written(sounds);
}

// The packed bytes must read back as a library, or they are not written at all.
void CheckPacked(LibraryKind kind, const std::vector<uint8_t> &bytes) {
    // The list read here is thrown away; what counts is whether ReadData throws. Its message goes
    // up as it is, without a file name, since these bytes are not in a file yet.
    TReadOnlyMemoryStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
    if (kind == LibraryKind::Image)
        TGameImages().ReadData(stream);
    else
        TGameSounds().ReadData(stream);
}
} // namespace

int PackCommand(const std::string &dir, const std::string &out) {
    // Nothing is written before everything was read and checked: a failed pack leaves OUT as
    // it was.
    const std::string manifestPath = Join(dir, "library.txt");
    const std::vector<uint8_t> text = ReadWholeFile(manifestPath);
    const Manifest m = ParseManifest(std::string(text.begin(), text.end()), manifestPath);
    // Only the extension of the other kind is refused: images may go to "x.iml" or "x.bin", but
    // not to "x.sdl".
    const bool wrongName =
        m.Kind == LibraryKind::Image ? HasExtension(out, "sdl") : HasExtension(out, "iml");
    if (wrongName)
        throw Exception("\"" + out + "\" names a library of the other kind than " + manifestPath +
                        " describes");
    const std::vector<uint8_t> bytes =
        m.Kind == LibraryKind::Image ? PackImages(m, dir) : PackSounds(m, dir);
    CheckPacked(m.Kind, bytes);
    // The manifest and every file it names are inputs, unlike a copy's of no use once written
    // over: `pack d d/library.txt` would lose the manifest.
    std::vector<std::string> inputs = {manifestPath};
    for (const ManifestImage &item : m.Images)
        inputs.push_back(Join(dir, item.File));
    for (const ManifestSound &item : m.Sounds)
        inputs.push_back(Join(dir, item.File));
    // The last step that can refuse the output; it has to stand before ReplaceFile, which would
    // write over an input of the same path.
    RefuseOutputOverInputs(out, inputs);
    ReplaceFile(out, bytes);
    return 0;
}
