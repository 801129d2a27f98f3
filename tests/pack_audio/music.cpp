// SPDX-License-Identifier: GPL-2.0-or-later
// The music: a standard MIDI file played through FluidSynth into the audio output.
#include "AudioTestSupport.h"
#include "HeldSoundFont.h"

#include "pack/audio/GameAudio.h"
#include "pack/audio/GameMidi.h"
#include "pack/audio/MidiSequence.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace audio_test;

namespace {

// Runs a test in a folder of its own, as the game looks for its music in the current one.
class TInFolder {
  public:
    explicit TInFolder(const std::string &name) : FOld(std::filesystem::current_path()) {
        FDir = TempPath(name);
        std::filesystem::create_directories(FDir);
        std::filesystem::current_path(FDir);
    }
    ~TInFolder() {
        std::filesystem::current_path(FOld);
        std::filesystem::remove_all(FDir);
    }

  private:
    std::filesystem::path FOld;
    std::string FDir;
};

std::string LoadError(TGameMidi &midi) {
    try {
        midi.LoadMusic();
    } catch (const Exception &e) {
        return e.Message();
    }
    return "";
}

// A short staccato note at the start of each half-second pass: if the music loops, every
// pass starts with an attack; if not, it fades out after the first.
std::vector<uint8_t> PulseFile() {
    return MidiFile({{0, 60, 72, 120}}, 480, 480, 500000, 80 /* square lead */);
}

// Records what the synthesizer is sent, and when, instead of sounding it.
struct TRecorder : midi::TMidiSink {
    int64_t Now = 0;
    std::vector<std::pair<int64_t, int>> Notes; // (sample, key) of each note-on
    void Send(uint8_t status, uint8_t key, uint8_t velocity) override {
        if ((status & 0xF0) == 0x90 && velocity > 0)
            Notes.push_back({Now, key});
    }
    void AllNotesOff() override {}
    void Render(int16_t *, int frames) override { Now += frames; }
};

} // namespace

TEST(Music, PlaysAudibleAndLoopsWithoutEnd) {
    TDiskAudio disk("music");
    double stoppedAt = 0;
    TInFolder folder("music");
    WriteFile("hintergrund.mid", PulseFile());
    {
        TComponent form(nullptr);
        auto *midi = new TGameMidi(&form);
        midi->FileName = "hintergrund.mid";
        midi->InitializeMusic();
        EXPECT_FALSE(midi->SoundFont().empty());
        midi->LoadMusic();
        midi->PlayMusic();
        disk.WaitFor(1.3);
        stoppedAt = disk.Recorded();
        midi->StopMusic();
        disk.WaitFor(1.6);
    }
    const TCapture c = disk.Read();
    ASSERT_GT(c.Frames(), TCapture::Frame(1.5));
    // Each pass: loud during the note, far quieter before the next pass begins.
    for (double pass : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(pass);
        const double note = c.Rms(pass + 0.02, pass + 0.12);
        EXPECT_GT(note, 500.0);
        EXPECT_GT(note, 4 * c.Rms(pass + 0.4, pass + 0.48));
    }
    EXPECT_LT(c.Rms(c.Frames() / double(Rate) - 0.1, 10.0), 20.0) << "not stopped";
    // Stopped, the music ends at once: no ring of the synthesizer's reverb, however long the
    // synthesizer's own lets it fade (one block of the output may still hold music).
    EXPECT_EQ(c.Rms(stoppedAt + 0.1, 10.0), 0.0) << "the music rang on after its stop";
}

// Start-up order of the game: music first on an output of its own, then the sound effects
// start twice, each time replacing the output. The music must follow onto the last one.
TEST(Music, KeepsPlayingOnTheOutputOfTheLastAudioStart) {
    TDiskAudio disk("rehook");
    TInFolder folder("rehook");
    WriteFile("hintergrund.mid", PulseFile());
    {
        TComponent form(nullptr);
        auto *audio = new TGameAudio(&form);
        auto *midi = new TGameMidi(&form);
        midi->FileName = "hintergrund.mid";
        midi->InitializeMusic();
        midi->LoadMusic();
        audio->Initialize();
        audio->Initialize();
        midi->PlayMusic();
        disk.WaitFor(0.4);
    }
    EXPECT_GT(disk.Read().Rms(0.02, 0.12), 500.0);
}

// The game's start: the engine is made on a thread of its own while the sounds open the output.
// Until PlayMusic has waited for it nothing touches the engine, the mix included; then the song
// read meanwhile plays on the output that is open.
TEST(Music, PlayWaitsForTheEngineBeingMadeThenPlaysTheSongReadMeanwhile) {
    TDiskAudio disk("made");
    TInFolder folder("made");
    WriteFile("hintergrund.mid", PulseFile());
    THeldSoundFont held;
    double played = 0;
    {
        TComponent form(nullptr);
        auto *audio = new TGameAudio(&form);
        auto *midi = new TGameMidi(&form);
        midi->FileName = "hintergrund.mid";
        midi->StartMusicEngine();
        midi->LoadMusic();
        audio->Initialize();
        audio->Initialize();
        ASSERT_TRUE(held.WaitUntilHeld());
        EXPECT_FALSE(midi->HasEngine());
        EXPECT_FALSE(midi->MusicPlaying());
        midi->StopMusic();
        std::thread releaser([&held] { held.ReleaseWhenWaitedOn(); });
        midi->PlayMusic();
        releaser.join();
        EXPECT_FALSE(held.GaveUp());
        EXPECT_TRUE(midi->HasEngine());
        EXPECT_FALSE(midi->SoundFont().empty());
        EXPECT_TRUE(midi->MusicPlaying());
        played = disk.Recorded();
        disk.WaitFor(played + 0.6);
    }
    const TCapture c = disk.Read();
    EXPECT_LT(c.Rms(0.0, played - 0.05), 5.0) << "heard before it was played";
    EXPECT_GT(c.Rms(played, played + 0.5), 150.0) << "the music is not heard";
}

// While the engine is being made the file is read at once, and its errors name it; a component
// that goes meanwhile waits for its engine's thread (which writes into it) before it is gone.
TEST(Music, WhileTheEngineIsMadeTheFileIsReadAtOnceAndAComponentGoneWaitsForIt) {
    TInFolder folder("madegone");
    THeldSoundFont held;
    std::thread releaser;
    {
        TComponent form(nullptr);
        auto *midi = new TGameMidi(&form);
        midi->FileName = "hintergrund.mid";
        midi->StartMusicEngine();
        ASSERT_TRUE(held.WaitUntilHeld());
        const std::string missing = LoadError(*midi);
        EXPECT_NE(missing.find("hintergrund.mid"), std::string::npos) << missing;
        EXPECT_NE(missing.find("No such file"), std::string::npos) << missing;
        EXPECT_FALSE(held.Passed());
        releaser = std::thread([&held] { held.ReleaseWhenWaitedOn(); });
    }
    EXPECT_TRUE(held.Passed());
    EXPECT_FALSE(held.GaveUp());
    releaser.join();
}

// The game holds the engine's making back until its first frame is out: a held making does not
// begin on its own, and begins once it is let go or once the engine is waited for.
TEST(Music, AHeldEngineBeginsOnlyWhenLetGoOrWaitedFor) {
    TDiskAudio disk("heldback");
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "let go" : "waited for");
        THeldSoundFont held;
        TComponent form(nullptr);
        auto *midi = new TGameMidi(&form);
        midi->StartMusicEngine(true);
        // A making that is not held comes to its soundfont within milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(held.Held());
        if (letGo) {
            midi->LetMusicEngineGo();
            EXPECT_TRUE(held.WaitUntilHeld());
        }
        std::thread releaser([&held] { held.ReleaseWhenWaitedOn(); });
        midi->InitializeMusic();
        releaser.join();
        EXPECT_TRUE(midi->HasEngine());
        EXPECT_FALSE(held.GaveUp());
    }
    // Neither happens when the display fails before the first frame: the music goes with its
    // making unbegun, and the game's end waits for no soundfont.
    THeldSoundFont held;
    {
        TComponent form(nullptr);
        (new TGameMidi(&form))->StartMusicEngine(true);
    }
    EXPECT_FALSE(held.Held());
}

TEST(Music, LoadingFailsNamingTheFile) {
    TDiskAudio disk("missing");
    TInFolder folder("missing");
    TComponent form(nullptr);
    auto *midi = new TGameMidi(&form);
    midi->FileName = "hintergrund.mid";
    // Without an engine nothing happens at all.
    EXPECT_EQ(LoadError(*midi), "");
    midi->PlayMusic();
    midi->StopMusic();
    midi->InitializeMusic();
    const std::string missing = LoadError(*midi);
    EXPECT_NE(missing.find("hintergrund.mid"), std::string::npos) << missing;
    EXPECT_NE(missing.find("No such file"), std::string::npos) << missing;
    WriteFile("hintergrund.mid", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0});
    const std::string garbage = LoadError(*midi);
    EXPECT_NE(garbage.find("hintergrund.mid"), std::string::npos) << garbage;
    EXPECT_NE(garbage.find("not a standard MIDI file"), std::string::npos) << garbage;
}

// Duration and StartPoint count thousands of music-time units (768 to the quarter note);
// Repeats - 1, as an unsigned number, is the number of passes after the first.
TEST(Music, DurationStartPointAndRepeatsShapeThePasses) {
    // Quarter notes at ticks 0, 480, 960 (keys 60, 62, 64); 1440 ticks, 22050 samples a
    // quarter at 120 beats a minute.
    const midi::TMidiSong song = midi::ParseMidi(
        MidiFile({{0, 240, 60}, {480, 240, 62}, {960, 240, 64}}, 1440, 480, 500000));
    const int64_t q = 22050;
    ASSERT_EQ(song.TicksPerQuarter, 480u);
    // 1000 units = 625 ticks of this file (1000 / 768 quarters).
    ASSERT_EQ(song.MusicTimeToTicks(1), 625u);
    struct TCase {
        const char *Name;
        int32_t StartPoint, Duration, Repeats;
        std::vector<std::pair<int64_t, int>> Notes; // within the first 8 quarters
    };
    const int64_t cut = song.TickToSample(625); // 1000 units
    const TCase cases[] = {
        {"whole file, without end",
         0,
         0,
         0,
         {{0, 60},
          {q, 62},
          {2 * q, 64},
          {3 * q, 60},
          {4 * q, 62},
          {5 * q, 64},
          {6 * q, 60},
          {7 * q, 62}}},
        {"once", 0, 0, 1, {{0, 60}, {q, 62}, {2 * q, 64}}},
        {"twice", 0, 0, 2, {{0, 60}, {q, 62}, {2 * q, 64}, {3 * q, 60}, {4 * q, 62}, {5 * q, 64}}},
        {"cut to 1000 units",
         0,
         1,
         3,
         {{0, 60}, {q, 62}, {cut, 60}, {cut + q, 62}, {2 * cut, 60}, {2 * cut + q, 62}}},
        {"longer than the file", 0, 100, 1, {{0, 60}, {q, 62}, {2 * q, 64}}},
        {"from 1000 units",
         1,
         0,
         2,
         {{2 * q - cut, 64}, {3 * q - cut, 60}, {4 * q - cut, 62}, {5 * q - cut, 64}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        midi::TMidiPlayer player;
        const uint32_t start = song.MusicTimeToTicks(c.StartPoint);
        const uint32_t end = c.Duration > 0 ? song.MusicTimeToTicks(c.Duration) : 0;
        player.Load(song, start, end, static_cast<uint32_t>(c.Repeats) - 1u);
        TRecorder rec;
        player.Play(rec);
        std::vector<int16_t> block(2 * 1000);
        // Played in odd-sized blocks, as a device would ask for them.
        while (rec.Now < 8 * q)
            player.Render(rec, block.data(), 1000 - int(rec.Now % 7));
        // A note at the very end of the window may fall on either side of it.
        std::vector<std::pair<int64_t, int>> heard;
        for (const auto &n : rec.Notes)
            if (n.first < 8 * q)
                heard.push_back(n);
        EXPECT_EQ(heard, c.Notes);
        EXPECT_EQ(player.Playing(), c.Repeats == 0);
    }
}

TEST(Music, TempoChangesMoveTheNotes) {
    // Note 60 at tick 0; at tick 960 the tempo halves (1,000,000 us a quarter) and note 62
    // starts; both end 480 ticks later. 480 ticks a quarter.
    std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 3,    0x07, 0xA1, 0x20, // 500000
                                  0x00, 0x90, 60,   100,  0x87, 0x40,       // 960 ticks later
                                  0xFF, 0x51, 3,    0x0F, 0x42, 0x40,       // 1000000
                                  0x00, 0x90, 62,   100,  0x83, 0x60,       // 480 ticks later
                                  0x80, 60,   0,    0x00, 0x80, 62,   0,    0x00, 0xFF, 0x2F, 0};
    std::vector<uint8_t> bytes = {
        'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
        1,   0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, uint8_t(track.size())};
    // Through push_back: GCC 12 at -O3 warns falsely of a copy out of bounds on a range insert.
    std::copy(track.begin(), track.end(), std::back_inserter(bytes));
    const midi::TMidiSong song = midi::ParseMidi(bytes);
    ASSERT_EQ(song.Events.size(), 4u);
    EXPECT_EQ(song.Events[1].Sample, 44100);         // 960 ticks at 0.5 s a quarter
    EXPECT_EQ(song.Events[2].Sample, 44100 + 44100); // 480 more at 1 s a quarter
    EXPECT_EQ(song.EndTick, 1440u);
}
