// SPDX-License-Identifier: GPL-2.0-or-later
// A damaged music file: whatever is wrong with hintergrund.mid, the failure is answered once with
// a beep and one trace line that names the file and says what is wrong, the sounds still start,
// the title tune plays, and a round starts with Enter and is played without music.
#include "game/RulesFixture.h"
#include "support/CraftedMidi.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>

namespace {
namespace fs = std::filesystem;

struct MusicDamage {
    const char *Name;
    std::function<void(const fs::path &)> Damage;
    std::string Reason; // a part of the trace line after the file's name
};

// Failed cases print by name.
void PrintTo(const MusicDamage &c, std::ostream *os) {
    *os << c.Name;
}

void CutShort(const fs::path &path) {
    // The header and the first bytes of the track: the track's length promises more.
    fs::resize_file(path, 26);
}

void RandomBytes(const fs::path &path) {
    std::mt19937 random(1234);
    std::string bytes(700, '\0');
    for (char &c : bytes)
        c = static_cast<char>(random() & 0xFF);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void ZeroLength(const fs::path &path) {
    fs::resize_file(path, 0);
}

void Directory(const fs::path &path) {
    fs::remove(path);
    fs::create_directory(path);
    std::ofstream(path / "inside.mid") << "not looked at";
}

// The file replaced by crafted bytes.
std::function<void(const fs::path &)> Crafted(crafted_midi::Bytes (*make)()) {
    return [make](const fs::path &path) {
        const crafted_midi::Bytes bytes = make();
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    };
}

crafted_midi::Bytes FourOfSixTracks() {
    return crafted_midi::CutAtTrackBoundary(6, 4);
}

// A named pipe nobody writes into: opening it must not wait for a writer.
void Fifo(const fs::path &path) {
    fs::remove(path);
    ::mkfifo(path.c_str(), 0600);
}

const MusicDamage kDamages[] = {
    {"CutShort", CutShort, "a MIDI track ends early"},
    {"RandomBytes", RandomBytes, "not a standard MIDI file"},
    {"ZeroLength", ZeroLength, "not a standard MIDI file"},
    {"Directory", Directory, "Is a directory"},
    {"Fifo", Fifo, "not a standard MIDI file"},
    {"CutAtTrackBoundary", Crafted(FourOfSixTracks), "the MIDI file ends after 4 of its 6 tracks"},
    {"HeaderOnly", Crafted(crafted_midi::HeaderOnly), "the file holds no notes"},
    {"NoNotes", Crafted(crafted_midi::NoNotes), "the file holds no notes"},
    {"OneSamplePass", Crafted(crafted_midi::OneSamplePass), "the music is too short to be played"},
};

class DamagedMusic : public RulesFixture, public ::testing::WithParamInterface<MusicDamage> {};

TEST_P(DamagedMusic, BeepsTracesOneLineAndPlaysWithoutMusic) {
    const MusicDamage &damage = GetParam();
    damage.Damage(folder / "hintergrund.mid");
    StartGame();

    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(traces.size(), 1u) << ::testing::PrintToString(traces);
    const std::string &line = traces.front();
    EXPECT_NE(line.find("hintergrund.mid"), std::string::npos) << line;
    EXPECT_NE(line.find(damage.Reason), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);

    // The sounds were made and the title tune plays.
    EXPECT_EQ(form->Game.State, gsTitle);
    ASSERT_EQ(form->Audio->BufferCount(), 9);
    EXPECT_TRUE(Playing(0));

    presents.clear();
    ToPlaying();
    ASSERT_FALSE(presents.empty());
    EXPECT_TRUE(presents.front().Sounds & (1 << 1)); // the round's start is heard as it fades
    EXPECT_FALSE(form->Midi->MusicPlaying());
    EXPECT_TRUE(form->Timer60s->Enabled());
    // Playing without music raises nothing further.
    for (int i = 0; i < 20; ++i)
        Settle();
    EXPECT_EQ(form->Game.State, gsPlaying);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(traces.size(), 1u) << ::testing::PrintToString(traces);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedMusic, ::testing::ValuesIn(kDamages),
                         [](const auto &testCase) { return std::string(testCase.param.Name); });
} // namespace
