// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the built vorlan-lib on small libraries and unpacked folders made here.
#include "assets/LibraryStreams.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {
using Bytes = std::vector<uint8_t>;

// Drives the built vorlan-lib through the shell and judges it by exit status, output text and the
// files left behind. The streams helpers build small valid libraries, the tests damage or extend
// their bytes, and Run calls the tool on them. Two tables feed parameterised tests: kMalformed
// holds damaged libraries for the reading commands, and kPackFaults holds ways to spoil an
// unpacked folder before pack. A fixture has a fresh folder for each test, so tests share only
// constants. Refused input must leave older output untouched and no new names in the folder.
Bytes ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content, so a test can write the same name again with shorter bytes.
void WriteFile(const fs::path &path, const Bytes &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as empty text, since ReadFile does not report a failed open.
std::string ReadText(const fs::path &path) {
    const Bytes bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

void WriteText(const fs::path &path, const std::string &text) {
    WriteFile(path, Bytes(text.begin(), text.end()));
}

// Replaces the first occurrence of from in the file's text.
void EditText(const fs::path &path, const std::string &from, const std::string &to) {
    std::string text = ReadText(path);
    const size_t at = text.find(from);
    // Fails the test when the text is not there; otherwise the folder would be packed unspoiled
    // and the case would test nothing. ASSERT leaves only this function, so the caller goes on.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    WriteText(path, text);
}

struct Result {
    // Stays -1 unless the command ended normally, and so cannot be mistaken for the tool's 0, 1 or
    // 2.
    int Exit = -1;
    std::string Out;
    std::string Err;
    std::string FirstErrorLine() const { return Err.substr(0, Err.find('\n')); }
};

// Wraps an argument in single quotes for the shell. A quote inside closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string &arg) {
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A fresh folder per test, removed afterwards; Run calls the tool inside it.
class VorlanLib : public ::testing::Test {
  protected:
    fs::path At(const std::string &name) const { return FDir / name; }

    // pipeFrom: a file fed to the tool's standard input through a pipe.
    Result Run(const std::vector<std::string> &args, const fs::path &pipeFrom = {}) const {
        // With pipeFrom, cat feeds the tool. The shell reports the status of a pipeline's last
        // command, so Exit is the tool's and not cat's.
        std::string command = Quoted(VORLAN_LIB_TOOL);
        if (!pipeFrom.empty())
            command = "cat " + Quoted(pipeFrom) + " | " + command;
        // Appended piece by piece: GCC 12 at -O3 warns of overlapping copies (falsely) in
        // " " + Quoted(arg).
        for (const std::string &arg : args) {
            command += ' ';
            command += Quoted(arg);
        }
        // The redirections stand at the end, so in a pipeline they apply to the tool alone.
        command += " >" + Quoted(At("stdout.txt")) + " 2>" + Quoted(At("stderr.txt"));
        const int status = std::system(command.c_str());
        Result r;
        r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.Out = ReadText(At("stdout.txt"));
        r.Err = ReadText(At("stderr.txt"));
        // The capture files lie in the test's own folder and must go before OtherFiles looks for
        // leftovers.
        fs::remove(At("stdout.txt"));
        fs::remove(At("stderr.txt"));
        return r;
    }

    // Names in the folder besides the given ones: leftovers such as temporary files.
    std::vector<std::string> OtherFiles(const std::vector<std::string> &known) const {
        // Looks at the top level only; what lies inside a known subfolder is not reported.
        std::vector<std::string> others;
        for (const auto &entry : fs::directory_iterator(FDir)) {
            const std::string name = entry.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end())
                others.push_back(name);
        }
        return others;
    }

    // Must stay declared before FDir, which is initialised from it. Its destructor removes the
    // folder.
    const test_support::TTempFolder FTemp{"lib"};
    const fs::path FDir = FTemp.Path();
};

using Sizes = std::vector<std::pair<int32_t, int32_t>>;
// Widths 3, 194 and 47 need padding to a multiple of four bytes per row, while 12 needs none, so
// both cases are covered. Other tests rely on these numbers: image 1 is 194x3 and image 2 is
// 12x11.
const Sizes kImageSizes = {{3, 2}, {194, 3}, {12, 11}, {47, 2}};
// Odd sizes, which a WAV file pads to an even length; the padding must not come back as sample
// bytes after unpack and pack.
const std::vector<int32_t> kSoundSizes = {5, 17, 1};
// The first count bytes. count must not exceed the size, as nothing here checks it.
Bytes Head(const Bytes &bytes, size_t count) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}
Bytes Images() {
    // The mixed-case signature is deliberate input: it has to be accepted as IL10 and kept as
    // written, so a copy that normalised the case would differ from these bytes.
    return streams::ImageStream(kImageSizes, "iL10");
}
Bytes Sounds() {
    // Mixed case here too, for the same check on sound libraries.
    return streams::SoundStream(kSoundSizes, "Sl10");
}

TEST_F(VorlanLib, CheckAcceptsLibrariesByExtensionInAnyCase) {
    WriteFile(At("a.IML"), Images());
    Bytes sounds = Sounds();
    sounds.push_back(0xee); // not part of the library
    WriteFile(At("b.Sdl"), sounds);

    const Result images = Run({"check", At("a.IML")});
    EXPECT_EQ(images.Exit, 0) << images.Err;
    EXPECT_NE(images.Out.find("valid image library, 4 images"), std::string::npos) << images.Out;
    const Result soundResult = Run({"check", At("b.Sdl")});
    EXPECT_EQ(soundResult.Exit, 0) << soundResult.Err;
    EXPECT_NE(soundResult.Out.find("valid sound library, 3 sounds"), std::string::npos);
    // The byte 0xee added above is counted and reported, yet the library still passes.
    EXPECT_NE(soundResult.Out.find("1 byte after the last entry ignored"), std::string::npos);
}

// A damaged library, read by every command that reads one: the library's own error text alone
// on stderr, exit 1, nothing on stdout and nothing written.
struct MalformedLibrary {
    // Becomes the test's name, so it has to be unique and made of letters and digits.
    const char *Name;
    // The extension matters: it tells the tool which kind of library to expect.
    const char *File;
    // The file's bytes; none: the file is missing, or is a folder when Folder is set.
    std::function<Bytes()> Content;
    std::string Error; // the whole error line; "@" stands for the file's path
    bool Folder = false;
};

// GoogleTest finds this by the argument's namespace, so it must stay in the same one as the
// struct.
void PrintTo(const MalformedLibrary &c, std::ostream *os) {
    *os << c.Name;
}

// Takes the bytes by value and returns them, so calls can be nested to change two fields, as
// ImageHuge does for width and height.
Bytes With(Bytes bytes, size_t at, int32_t value) {
    streams::SetI32(bytes, at, value);
    return bytes;
}

// Computed at start-up from kImageSizes. Within one source file such constants are initialised in
// order of appearance, so this must stay below the sizes and above the table that uses it.
const size_t kImage1 = streams::ImageEntryOffset(kImageSizes, 1);
const size_t kSound1 = streams::SoundEntryOffset(kSoundSizes, 1);
const size_t kSoundSize1 = kSound1 + 40; // where sound 1 says how many sample bytes follow
// These texts are compared as whole lines, so their spelling has to match the library's output
// letter for letter.
const std::string kNoImageTable = "TGameImage: GemMem Failed for FImages";
const std::string kNoImageBits = "TGameImage: GemMem Failed for ImgHdr.Bits";
const std::string kNoSoundTable = "TGameSounds: GemMem Failed for FSounds";
const std::string kNoSoundData = "TGameSounds: GemMem Failed for Sound.Data";
// Expected wherever the stream ends before the data its header promises.
const std::string kReadError = "Stream read error";

// Counts, widths and sizes of zero or less give the message of the failed allocation, while values
// too large for the file give a read error. The count sits at offset 4, after the four signature
// bytes. ImageCountOneTooMany says 5 where four images follow, so the fifth entry runs past the
// end. Cuts are made in the palette, in an entry's header and one byte before the end, so that
// each part meets a short read.
const MalformedLibrary kMalformed[] = {
    {"ImageSignature", "a.iml", [] { return streams::ImageStream(kImageSizes, "IL11"); },
     "Not a valid Image Library File"},
    {"ImageCountNegative", "a.iml", [] { return With(Images(), 4, -1); }, kNoImageTable},
    {"ImageCountHuge", "a.iml", [] { return With(Images(), 4, 0x7fffffff); }, kReadError},
    {"ImageCountOneTooMany", "a.iml", [] { return With(Images(), 4, 5); }, kReadError},
    {"ImageWidthZero", "a.iml", [] { return With(Images(), kImage1, 0); }, kNoImageBits},
    {"ImageHuge", "a.iml",
     [] { return With(With(Images(), kImage1, 0x7fffffff), kImage1 + 4, 0x7fffffff); }, kReadError},
    {"ImageEmpty", "a.iml", [] { return Bytes{}; }, kReadError},
    {"ImageCutInPalette", "a.iml", [] { return Head(Images(), 700); }, kReadError},
    {"ImageCutInEntryHeader", "a.iml", [] { return Head(Images(), kImage1 + 10); }, kReadError},
    {"ImageCutInPixels", "a.iml", [] { return Head(Images(), Images().size() - 1); }, kReadError},
    {"ImageMissing", "a.iml", nullptr, "Cannot open file \"@\". No such file or directory"},
    {"ImageFolder", "a.iml", nullptr, "Cannot open file \"@\". Is a directory", true},
    {"SoundSignature", "a.sdl", [] { return streams::SoundStream(kSoundSizes, "IL10"); },
     "Not a valid Sound Library File"},
    {"SoundCountZero", "a.sdl", [] { return With(Sounds(), 4, 0); }, kNoSoundTable},
    {"SoundCountHuge", "a.sdl", [] { return With(Sounds(), 4, 0x7fffffff); }, kReadError},
    {"SoundSizeZero", "a.sdl", [] { return With(Sounds(), kSoundSize1, 0); }, kNoSoundData},
    {"SoundSizeHuge", "a.sdl", [] { return With(Sounds(), kSoundSize1, 0x7fffffff); }, kReadError},
    {"SoundEmpty", "a.sdl", [] { return Bytes{}; }, kReadError},
    {"SoundCutInEntryHeader", "a.sdl", [] { return Head(Sounds(), kSound1 + 30); }, kReadError},
    {"SoundCutInSamples", "a.sdl", [] { return Head(Sounds(), Sounds().size() - 1); }, kReadError},
    {"SoundFolder", "a.sdl", nullptr, "Cannot open file \"@\". Is a directory", true},
};

class MalformedLibraries : public VorlanLib,
                           public ::testing::WithParamInterface<MalformedLibrary> {};

// Runs each damaged library through check, info, copy to a new name, copy onto itself and unpack,
// and expects the same single error line from each.
TEST_P(MalformedLibraries, EveryReadingCommandGivesTheLibraryErrorAndWritesNothing) {
    const MalformedLibrary &c = GetParam();
    const fs::path file = At(c.File);
    // A case without content leaves the path missing, or makes it a folder just below.
    if (c.Content)
        WriteFile(file, c.Content());
    if (c.Folder)
        fs::create_directory(file);
    // Builds the full line to compare with. A cut a.iml gives "vorlan-lib: ", its path, ": Stream
    // read error". A missing one gives "vorlan-lib: Cannot open file", with the path put in place
    // of "@" and no second mention before it.
    std::string error = c.Error;
    if (const size_t at = error.find('@'); at != std::string::npos)
        error.replace(at, 1, file.string());
    // The program names itself; a library's own text comes after the name of its file.
    error = "vorlan-lib: " + (c.Content ? file.string() + ": " : "") + error;
    // The output keeps the input's kind, so the extension itself gives no reason to refuse.
    const std::string copy = file.extension() == ".iml" ? "out.iml" : "out.sdl";
    // Taken before any command runs, because one of them names this file as its output as well.
    const Bytes before = c.Content ? ReadFile(file) : Bytes{};

    for (const auto &args : std::vector<std::vector<std::string>>{{"check", file},
                                                                  {"info", file},
                                                                  {"copy", file, At(copy)},
                                                                  {"copy", file, file},
                                                                  {"unpack", file, At("dir")}}) {
        SCOPED_TRACE(args[0] + " " + args.back());
        const Result r = Run(args);
        EXPECT_EQ(r.Exit, 1); // a crash or a sanitizer's report shows up here or on stderr
        EXPECT_EQ(r.Err, error + "\n");
        EXPECT_EQ(r.Out, "");
        // Neither the copy, the unpacked folder nor a temporary file may exist after a failure.
        EXPECT_EQ(OtherFiles({c.File}), std::vector<std::string>{});
    }
    // The damaged file itself is left as it was, even by a copy onto itself.
    if (c.Content) {
        EXPECT_EQ(ReadFile(file), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedLibraries, ::testing::ValuesIn(kMalformed),
                         [](const auto &testCase) { return std::string(testCase.param.Name); });

// Where the name does not tell the kind (a pipe, a name without the ending) the signature does;
// where the name tells it, the name decides.
TEST_F(VorlanLib, KindComesFromTheNameOrElseFromTheSignature) {
    Bytes images = Images();
    images.push_back(0xee); // not part of the library
    WriteFile(At("a.bin"), images);
    WriteFile(At("b"), Sounds());
    // An image library under a sound name: the name wins, so the check must fail on the signature
    // instead of switching kinds.
    WriteFile(At("c.sdl"), Images());
    WriteFile(At("d.bin"), streams::ImageStream(kImageSizes, "IL11"));
    // Two bytes, fewer than a signature has, so there is nothing to recognise.
    WriteFile(At("e.bin"), Bytes{'I', 'L'});
    const std::string imagesValid = "valid image library, 4 images, " +
                                    std::to_string(images.size() - 1) +
                                    " bytes (1 byte after the last entry ignored)\n";
    const std::string soundsValid =
        "valid sound library, 3 sounds, " + std::to_string(Sounds().size()) + " bytes\n";
    // Begins with the closing quote because each case puts the input's name in front.
    const std::string neither =
        "\" is neither an image library (IL10) nor a sound library (SL10)\n";
    struct Case {
        std::vector<std::string> Args;
        fs::path PipeFrom;
        int Exit;
        std::string Out; // stdout, or stderr when Exit is not 0
    };
    const Case cases[] = {
        {{"check", At("a.bin")}, {}, 0, At("a.bin").string() + ": " + imagesValid},
        {{"check", At("b")}, {}, 0, At("b").string() + ": " + soundsValid},
        {{"check", "-"}, At("a.bin"), 0, "-: " + imagesValid},
        {{"check", "-"}, At("b"), 0, "-: " + soundsValid},
        {{"check", "/dev/stdin"}, At("b"), 0, "/dev/stdin: " + soundsValid},
        {{"check", At("c.sdl")},
         {},
         1,
         "vorlan-lib: " + At("c.sdl").string() + ": Not a valid Sound Library File\n"},
        {{"check", At("d.bin")}, {}, 1, "vorlan-lib: \"" + At("d.bin").string() + neither},
        {{"check", "-"}, At("d.bin"), 1, "vorlan-lib: \"-" + neither},
        {{"check", "-"}, At("e.bin"), 1, "vorlan-lib: \"-" + neither},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Args.back() + " " + c.PipeFrom.string());
        const Result r = Run(c.Args, c.PipeFrom);
        EXPECT_EQ(r.Exit, c.Exit);
        // Output is expected on one stream only: stdout on success, stderr on failure.
        EXPECT_EQ(c.Exit == 0 ? r.Out : r.Err, c.Out);
    }
}

// Every reading command takes a library piped in, and gives what it gives for the file.
TEST_F(VorlanLib, ReadingCommandsTakeAPipe) {
    WriteFile(At("a.iml"), Images());
    WriteFile(At("b.sdl"), Sounds());
    for (const char *name : {"a.iml", "b.sdl"}) {
        SCOPED_TRACE(name);
        // These can be equal only while info does not print its input's name; check starts its
        // line with it.
        EXPECT_EQ(Run({"info", "-"}, At(name)).Out, Run({"info", At(name)}).Out);
        const std::string copy = std::string("copy-") + name;
        ASSERT_EQ(Run({"copy", "-", At(copy)}, At(name)).Exit, 0);
        EXPECT_EQ(ReadFile(At(copy)), ReadFile(At(name)));
        // Unpacks from the pipe and packs the result over the copy made above, so pack must also
        // replace an existing file.
        ASSERT_EQ(Run({"unpack", "-", At(std::string("dir-") + name)}, At(name)).Exit, 0);
        ASSERT_EQ(Run({"pack", At(std::string("dir-") + name), At(copy)}).Exit, 0);
        EXPECT_EQ(ReadFile(At(copy)), ReadFile(At(name)));
    }
    // A damaged library through a pipe fails as the file does.
    WriteFile(At("cut.iml"), Head(Images(), Images().size() - 1));
    const Result cut = Run({"check", "-"}, At("cut.iml"));
    EXPECT_EQ(cut.Exit, 1);
    // Piped input is named "-" in the message, where a file would have its path.
    EXPECT_EQ(cut.Err, "vorlan-lib: -: Stream read error\n");
}

TEST_F(VorlanLib, UnknownCommandOrMissingOperandIsAUsageError) {
    // Covers an unknown command, a missing input, no arguments and a copy without its output.
    for (const auto &args : std::vector<std::vector<std::string>>{
             {"frobnicate", "x"}, {"check"}, {}, {"copy", "a.iml"}}) {
        const Result r = Run(args);
        // Usage errors give 2, which keeps them apart from the 1 given for bad data. The test for
        // empty args protects args[0] in the message.
        EXPECT_EQ(r.Exit, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(r.Err.find("usage:"), std::string::npos);
    }
}

TEST_F(VorlanLib, InfoShowsEveryEntryWithNamesMadeSafe) {
    Bytes sounds = Sounds();
    // Sound 0's name: "a", o-umlaut in code page 1252, a quote and a backslash.
    const uint8_t name[5] = {4, 'a', 0xf6, '"', '\\'};
    // Skips the library header, then the 20 bytes before the name in entry 0. The name starts with
    // its length, so the 4 covers the four characters after it.
    std::copy(name, name + 5, sounds.begin() + streams::SoundHeaderBytes + 20);
    WriteFile(At("s.sdl"), sounds);
    WriteFile(At("i.iml"), Images());

    const Result s = Run({"info", At("s.sdl")});
    ASSERT_EQ(s.Exit, 0) << s.Err;
    EXPECT_NE(s.Out.find("signature: Sl10"), std::string::npos) << s.Out;
    // The quote and the backslash are shown as \x22 and \x5c, so they cannot end the quoted name
    // or look like an escape. The byte 0xf6 is printed as hex instead of being converted.
    EXPECT_NE(s.Out.find("sound 0: tag 1, 1 channel, 11025 Hz, 8 bits, name \"a\\xf6\\x22\\x5c\", "
                         "pan 0, volume -1000, 5 sample bytes"),
              std::string::npos)
        << s.Out;
    EXPECT_NE(s.Out.find("sound 2: "), std::string::npos);

    const Result i = Run({"info", At("i.iml")});
    ASSERT_EQ(i.Exit, 0) << i.Err;
    EXPECT_NE(i.Out.find("reserved: deadbeef"), std::string::npos) << i.Out;
    // Rows are padded to four bytes: 194 becomes 196, and 196 * 3 gives 588.
    EXPECT_NE(i.Out.find("image 1: 194x3, 588 pixel bytes, name \"Img1\""), std::string::npos)
        << i.Out;
}

TEST_F(VorlanLib, CopyWritesTheLibraryBackAndNeverLeavesAHalfFile) {
    Bytes images = Images();
    images.insert(images.end(), {1, 2, 3});
    WriteFile(At("in.iml"), images);
    const Result r = Run({"copy", At("in.iml"), At("out.iml")});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    // The three bytes added after the last entry are dropped, so the copy equals the plain
    // library.
    EXPECT_EQ(ReadFile(At("out.iml")), Images());

    // Copying over itself works: the library is read whole before anything is written.
    WriteFile(At("self.sdl"), Sounds());
    EXPECT_EQ(Run({"copy", At("self.sdl"), At("self.sdl")}).Exit, 0);
    EXPECT_EQ(ReadFile(At("self.sdl")), Sounds());

    // A failed copy leaves the old output as it was and nothing else behind.
    WriteFile(At("bad.iml"), Head(Images(), 1100));
    // out.iml still holds the good copy from above, which makes an overwritten or truncated output
    // visible.
    const Result bad = Run({"copy", At("bad.iml"), At("out.iml")});
    EXPECT_EQ(bad.Exit, 1);
    EXPECT_EQ(bad.Err, "vorlan-lib: " + At("bad.iml").string() + ": Stream read error\n");
    EXPECT_EQ(ReadFile(At("out.iml")), Images());
    // The input is good here, but the output's folder does not exist, so the failure comes from
    // the writing side.
    const Result noFolder = Run({"copy", At("in.iml"), At("none/out.iml")});
    EXPECT_EQ(noFolder.Exit, 1);
    EXPECT_EQ(OtherFiles({"in.iml", "out.iml", "self.sdl", "bad.iml"}), std::vector<std::string>{});
}

TEST_F(VorlanLib, PackOfUnpackGivesTheSameBytes) {
    Bytes images = Images();
    images.push_back(9); // dropped: bytes after the last entry are no part of the library
    WriteFile(At("in.iml"), images);
    // Sound 1 in a format other than PCM, stereo: its WAV takes the longer format chunk.
    Bytes sounds = Sounds();
    // Start of sound 1's format. Its fields are little-endian: the byte at 0 is the low byte of
    // the format tag (1 means PCM) and the byte at 2 is the low byte of the channel count.
    const size_t format = streams::SoundEntryOffset(kSoundSizes, 1);
    sounds[format] = 3;
    sounds[format + 2] = 2;
    WriteFile(At("in.sdl"), sounds);
    for (const std::string kind : {"iml", "sdl"}) {
        const Result unpack = Run({"unpack", At("in." + kind), At("dir-" + kind)});
        ASSERT_EQ(unpack.Exit, 0) << unpack.Err;
        const Result pack = Run({"pack", At("dir-" + kind), At("out." + kind)});
        ASSERT_EQ(pack.Exit, 0) << pack.Err;
    }
    // Compared with the plain library, without the 9 added above.
    EXPECT_EQ(ReadFile(At("out.iml")), Images());
    // Compared with the altered sounds, so the changed tag and channel count must survive the WAV
    // file and library.txt.
    EXPECT_EQ(ReadFile(At("out.sdl")), sounds);

    const std::string manifest = ReadText(At("dir-iml/library.txt"));
    EXPECT_NE(manifest.find("kind image\nsignature iL10\nreserved deadbeef\n"), std::string::npos);
    // An entry line starts with the palette index, red, green and blue. The test palette uses i,
    // 255 - i and 3 * i modulo 256, so index 255 gives 255, 0 and 765 - 512 = 253.
    EXPECT_NE(manifest.find("\nentry 255 255 0 253 165\n"), std::string::npos);
    // The long field is the sound format in hex with the low byte first: 112b0000 is 0x2b11, or
    // 11025 Hz.
    EXPECT_NE(ReadText(At("dir-sdl/library.txt"))
                  .find(" 0 -1000 01000100112b0000112b0000010008000000 1234\n"),
              std::string::npos);
}

// The folder of a small library, unpacked by the tool, for the tests that spoil one part.
class VorlanLibPack : public VorlanLib {
  protected:
    // Needs a working unpack. If an ASSERT fails here, GoogleTest does not run the test body.
    void SetUp() override {
        VorlanLib::SetUp();
        WriteFile(At("in.iml"), Images());
        WriteFile(At("in.sdl"), Sounds());
        ASSERT_EQ(Run({"unpack", At("in.iml"), At("img")}).Exit, 0);
        ASSERT_EQ(Run({"unpack", At("in.sdl"), At("snd")}).Exit, 0);
    }

  public:
    // The file name library.txt gives to entry index of the folder.
    std::string EntryFile(const std::string &dir, int index) const {
        // Searched for with a line break in front, so the first line, "kind image", does not
        // match.
        const std::string key = dir == "img" ? "image " : "sound ";
        const std::string text = ReadText(At(dir + "/library.txt"));
        // Each round moves to the start of the next matching line. That lies after the line break
        // just found, so the next search cannot find the same line again; index 1 takes two
        // rounds. The index must exist in the manifest.
        size_t at = 0;
        for (int i = 0; i <= index; ++i)
            at = text.find("\n" + key, at) + 1;
        const size_t start = at + key.size();
        // The name runs up to the next space.
        return text.substr(start, text.find(' ', start) - start);
    }
};

TEST_F(VorlanLibPack, BmpColourTableAndRowOrderAreTheBmpsOwnBusiness) {
    // A bottom-up copy of image 2 with a different colour table packs to the same library.
    const fs::path bmp = At("img/" + EntryFile("img", 2));
    // The pixels start at 1078: 14 bytes of file header, 40 of info header and 256 colours of 4
    // bytes each.
    Bytes file = ReadFile(bmp);
    // Image 2 is 12 wide, already a multiple of four, so a row has no padding.
    const int32_t width = 12, height = 11, rowBytes = 12;
    // Offset 22 is the BMP height. A positive value means the rows are stored from the bottom up,
    // so the rows are reversed below to keep the same picture.
    streams::SetI32(file, 22, height);
    Bytes flipped(file.begin(), file.begin() + 1078);
    // Appends the last row first: row 10 starts at 1078 + 120.
    for (int32_t row = height - 1; row >= 0; --row)
        flipped.insert(flipped.end(), file.begin() + 1078 + row * rowBytes,
                       file.begin() + 1078 + (row + 1) * rowBytes);
    // Overwrites the colour table, bytes 54 to 1077. The result must not change, because the
    // palette is taken from library.txt.
    for (size_t i = 54; i < 1078; ++i)
        flipped[i] = static_cast<uint8_t>(i);
    ASSERT_EQ(width, 12);
    WriteFile(bmp, flipped);

    const Result r = Run({"pack", At("img"), At("out.iml")});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    EXPECT_EQ(ReadFile(At("out.iml")), Images());
}

struct PackFault {
    const char *Name;
    // Also chooses the extension of the output.
    const char *Dir; // "img" or "snd"
    // Spoils the folder; gets the test to reach its files.
    std::function<void(VorlanLibPack &, const fs::path &)> Spoil;
    std::string Error; // a part of the one-line message
};

// Failed cases print by name, not as raw bytes.
void PrintTo(const PackFault &c, std::ostream *os) {
    *os << c.Name;
}

void SetFileI32(const fs::path &path, size_t at, int32_t value) {
    Bytes bytes = ReadFile(path);
    // Writes four bytes, low byte first, and leaves the file's length alone.
    streams::SetI32(bytes, at, value);
    WriteFile(path, bytes);
}

void CutFile(const fs::path &path, size_t size) {
    Bytes bytes = ReadFile(path);
    // Meant for shortening; a size above the current one would add zero bytes instead.
    bytes.resize(size);
    WriteFile(path, bytes);
}

// The offsets are those of the standard formats. In a BMP, 14 is the info header's size, 18 the
// width, 22 the height and 28 the bits per pixel. In a WAV file with a 16-byte format chunk, 24 is
// the sample rate, 36 the name of the data chunk and 40 its size. BmpCutShort keeps 500 of the 588
// pixel bytes of image 1. WavWithoutData keeps 36 bytes, exactly the part before the data chunk.
const PackFault kPackFaults[] = {
    {"NoManifest", "img", [](auto &, const fs::path &d) { fs::remove(d / "library.txt"); },
     "Cannot open file"},
    {"MissingBmp", "img", [](auto &t, const fs::path &d) { fs::remove(d / t.EntryFile("img", 1)); },
     "No such file or directory"},
    {"BmpCutShort", "img",
     [](auto &t, const fs::path &d) { CutFile(d / t.EntryFile("img", 1), 1078 + 500); },
     "does not fit in the file"},
    {"BmpHugeWidth", "img",
     [](auto &t, const fs::path &d) { SetFileI32(d / t.EntryFile("img", 0), 18, 0x7fffffff); },
     "does not fit in the file"},
    {"BmpHugeHeader", "img",
     [](auto &t, const fs::path &d) { SetFileI32(d / t.EntryFile("img", 0), 14, 0x7fffffff); },
     "BMP info header size"},
    {"BmpNotEightBit", "img",
     [](auto &t, const fs::path &d) { SetFileI32(d / t.EntryFile("img", 0), 28, 24); },
     "8 bits per pixel"},
    {"BmpZeroHeight", "img",
     [](auto &t, const fs::path &d) { SetFileI32(d / t.EntryFile("img", 0), 22, 0); },
     "cannot make an image"},
    {"NotABmp", "img",
     [](auto &t, const fs::path &d) { WriteText(d / t.EntryFile("img", 0), "hello"); },
     "not a BMP file"},
    {"PathOutsideFolder", "img",
     [](auto &t, const fs::path &d) {
         // Would lead out of the folder, so it must be refused by its form, whether or not such a
         // file exists.
         EditText(d / "library.txt", "image " + t.EntryFile("img", 0), "image ../in.bmp");
     },
     "must be a plain name inside the folder"},
    {"PathIntoSubfolder", "snd",
     [](auto &t, const fs::path &d) {
         // Stays below the folder, but any separator is refused.
         EditText(d / "library.txt", "sound " + t.EntryFile("snd", 0), "sound x/a.wav");
     },
     "must be a plain name inside the folder"},
    {"NameTooLong", "img",
     [](auto &, const fs::path &d) { EditText(d / "library.txt", " 04496d6731", " 04496d673141"); },
     "name field must be 24 lower-case hex digits"},
    {"UpperCaseHex", "img",
     [](auto &, const fs::path &d) {
         // The same value in capitals: only the lower-case form is accepted.
         EditText(d / "library.txt", "reserved deadbeef", "reserved DEADBEEF");
     },
     "reserved word must be 8 lower-case hex digits"},
    {"DoubleSpace", "img",
     [](auto &, const fs::path &d) { EditText(d / "library.txt", "entry 3 3", "entry 3  3"); },
     "library.txt:8:"},
    {"ColourOutOfRange", "img",
     [](auto &, const fs::path &d) {
         // 256 is the first value that does not fit in a byte; it must be refused and not wrap to
         // 0.
         EditText(d / "library.txt", "entry 3 3 252 9", "entry 3 3 256 9");
     },
     "green 256 is out of range 0..255"},
    {"MissingPaletteEntry", "img",
     [](auto &, const fs::path &d) { EditText(d / "library.txt", "entry 7 7 248 21 93\n", ""); },
     "no \"entry\" line for palette index 7"},
    {"UnknownLine", "snd",
     [](auto &, const fs::path &d) {
         // Put in front of the signature line, so "kind sound" stays first and the unknown word is
         // what fails.
         EditText(d / "library.txt", "signature", "colour red\nsignature");
     },
     "unknown line \"colour\""},
    {"NoKind", "snd",
     [](auto &, const fs::path &d) { EditText(d / "library.txt", "kind sound\n", ""); },
     "the first line must be \"kind image\" or \"kind sound\""},
    {"WrongSignature", "snd",
     [](auto &, const fs::path &d) {
         // Sl10 passes as SL10 because case does not count, so the digits have to change to make
         // it wrong.
         EditText(d / "library.txt", "signature Sl10", "signature SL11");
     },
     "is not SL10"},
    {"NoEntries", "snd",
     [](auto &, const fs::path &d) {
         // The two lines are valid by themselves; only the sounds are missing.
         WriteText(d / "library.txt", "kind sound\nsignature SL10\n");
     },
     "a library holds at least one sound"},
    {"WavFormatDisagrees", "snd",
     [](auto &t, const fs::path &d) { SetFileI32(d / t.EntryFile("snd", 1), 24, 22050); },
     "disagrees with library.txt"},
    {"WavDataSizeLies", "snd",
     [](auto &t, const fs::path &d) { SetFileI32(d / t.EntryFile("snd", 1), 40, 0x7ffffff0); },
     "runs past the end of the file"},
    // A chunk's name is told with its bytes made safe, whatever bytes they are.
    {"WavChunkNameNotText", "snd",
     [](auto &t, const fs::path &d) {
         // Stored low byte first, the value becomes ff fe 64 61, and the last two are "da".
         SetFileI32(d / t.EntryFile("snd", 1), 36, 0x6164feff); // "\xff\xfeda"
         // The oversized length makes the reader complain about this chunk, and the message must
         // then print its name.
         SetFileI32(d / t.EntryFile("snd", 1), 40, 0x7ffffff0);
     },
     "WAV chunk \"\\xff\\xfeda\" of"},
    {"WavWithoutData", "snd",
     [](auto &t, const fs::path &d) { CutFile(d / t.EntryFile("snd", 0), 36); },
     "no \"data\" chunk"},
    {"PanNotANumber", "snd",
     [](auto &, const fs::path &d) { EditText(d / "library.txt", " 0 -1000 ", " 0x -1000 "); },
     "pan \"0x\" is not a decimal number"},
};

class PackFaults : public VorlanLibPack, public ::testing::WithParamInterface<PackFault> {};

TEST_P(PackFaults, FailWithOneLineAndLeaveTheOutputAsItWas) {
    const PackFault &fault = GetParam();
    // Dir is a plain C string, so one side is made a std::string to compare the text and not the
    // pointers.
    const std::string out = fault.Dir == std::string("img") ? "out.iml" : "out.sdl";
    WriteFile(At(out), {1, 2, 3}); // an older output survives a failed pack untouched
    // Comes after SetUp has unpacked both folders; only the folder named by Dir is spoiled.
    fault.Spoil(*this, At(fault.Dir));

    const Result r = Run({"pack", At(fault.Dir), At(out)});
    EXPECT_EQ(r.Exit, 1);
    // rfind from position 0 matches only at the start, so this tests the prefix.
    EXPECT_EQ(r.Err.rfind("vorlan-lib: ", 0), 0u) << r.Err;
    EXPECT_NE(r.Err.find(fault.Error), std::string::npos) << r.Err;
    // The first line break must be the last character, which means exactly one line. Empty text
    // would pass here, since npos equals size() - 1 for size 0, so the prefix test above is needed
    // too.
    EXPECT_EQ(r.Err.find('\n'), r.Err.size() - 1) << r.Err;
    EXPECT_EQ(ReadFile(At(out)), (Bytes{1, 2, 3}));
    // The expected names are the inputs, both unpacked folders and the older output; anything else
    // is a leftover of the failed pack.
    EXPECT_EQ(OtherFiles({"in.iml", "in.sdl", "img", "snd", out}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Folders, PackFaults, ::testing::ValuesIn(kPackFaults),
                         [](const auto &testCase) { return std::string(testCase.param.Name); });
} // namespace
