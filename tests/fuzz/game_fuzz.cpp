// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes, taken as everything the game hears from outside (clock, time of day, pointer and
// events, in a demo's record form), play the real game form for a bounded number of frames
// without a crash, a hang or a broken rule of the round. On every frame shown: the phase only
// goes forward, the count never falls and rises by at most one for each press of a button, the
// villain stays on the landscape (one step beyond its area at most), the scroll stays in its
// range, the round's time left never grows, every colour shown is its palette entry or darker,
// the page is the picture's size, and the score file changes once at most, at the round's end.
// The player's own keys come in beside the bytes' events: the volume keys, F12 and Alt+Enter
// (only Alt+Enter where the bytes are a demo, played back). The volumes stay in range, in the
// game and at the sound output, and each one told is the game's; no screenshot is written but for
// a press of F12 (never during a demo's playback: its records cannot ask for one), and each one
// taken is written by the run's end.
#include "GameFeed.h"
#include "fuzz_check.h"

#include "framework/Application.h"
#include "framework/DemoFormat.h"
#include "framework/TimerQueue.h"
#include "game/Playfield.h"
#include "game/Target.h"
#include "game/Volume.h"
#include "game/VorlanForm.h"
#include "pack/display/GameScreen.h"
#include "platform/Audio.h"
#include "platform/Events.h"
#include "platform/TestHooks.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// A run of the title, a whole round and the end screen shows about 4400 frames.
constexpr uint64_t MaxFrames = 12000;

// In a folder of the process's own, gone at its end.
const fs::path &ScoreFile() {
    static const test_support::TTempFolder folder("game-fuzz");
    static const fs::path path = folder / "Highscore.dat";
    return path;
}

// The score file's bytes; a mark no file holds while there is none.
std::string ScoreBytes() {
    std::ifstream in(ScoreFile(), std::ios::binary);
    if (!in)
        return std::string(1, '\0');
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool NoBrighter(uint32_t shown, uint32_t full) {
    for (const int shift : {0, 8, 16})
        if (((shown >> shift) & 0xff) > ((full >> shift) & 0xff))
            return false;
    return true;
}

// The player's own keys, pressed while the bytes play, one every KeyPeriod frames (a second of
// play) from a frame the bytes choose, so that an input plays the same again: a key the bytes
// choose, pressed a number of times over (as many as take a volume from one end to the other), then
// another. F12 and Alt+Enter are no events of the game's: the window system's events take them on
// their way, so they go in there, as a real press does.
//
// Bytes that begin as a demo does (its header whole) play as --playdemo plays it: the player's
// keys are not the game's, and the window system's answers are not passed on (a message of the
// player's own would take a step of the loop the recording did not take, and put the demo out of
// step); Alt+Enter still switches the window. No F12 is pressed there, and no screenshot may come:
// a demo's records cannot ask for one. Bytes that are records only are a player's run: the volume
// keys come before the bytes' events, and of the window system's answers the window's new mode and
// size reach the game (the rest, the dummy driver's focus, the bytes give, as in the feed).
class TPlayerKeys : public platform::TEventSource {
  public:
    static constexpr uint64_t KeyPeriod = 60;
    // A switch of the window costs the dummy driver some milliseconds: one every ten seconds of a
    // playback (most inputs are), so that the inputs play in about the time they took before.
    static constexpr uint64_t PlaybackKeyPeriod = 600;
    static constexpr uint64_t MostPresses = platform::audio::FullVolume / VolumeStep + 2;
    enum TKey { Switch, Screenshot, MusicDown, MusicUp, SoundDown, SoundUp, Keys };

    // Stands in front of the feed, which stands in front of the window system's own events.
    TPlayerKeys(const uint8_t *data, size_t size, bool playback, platform::TEventSource &feed)
        : FFeed(feed), FSystem((platform::SetEventSource(nullptr), platform::EventSource())),
          FPlayback(playback) {
        for (size_t i = 0; i < size; ++i)
            FChoice = (FChoice ^ data[i]) * 0x100000001b3ull;
        FPeriod = playback ? PlaybackKeyPeriod : KeyPeriod;
        FFirst = FChoice % FPeriod;
        platform::SetEventSource(this);
    }
    // Presses the next key when the frame shown is one of its frames.
    void Frame(uint64_t frame) {
        if (FSwitchBack) {
            platform::test_hooks::PushKey(platform::TKey::Enter, true);
            FSwitchBack = false;
        }
        if (frame < FFirst || (frame - FFirst) % FPeriod != 0)
            return;
        if (FLeft == 0) {
            FChoice = FChoice * 6364136223846793005ull + 1442695040888963407ull;
            // A playback's player only switches the window.
            FKey = static_cast<TKey>((FChoice >> 33) % (FPlayback ? 1 : Keys));
            // Two switches in a row are none: a switch is pressed once.
            FLeft = FKey == Switch ? 1 : 1 + (FChoice >> 45) % MostPresses;
        }
        --FLeft;
        switch (FKey) {
        case Switch:
            // There and back on the next frame: the dummy driver's full screen is the size of
            // its desktop, and every frame drawn into it costs several times one in the window.
            platform::test_hooks::PushKey(platform::TKey::Enter, true);
            FSwitchBack = true;
            break;
        case Screenshot:
            platform::test_hooks::PushScreenshotKey();
            ++FScreenshots;
            break;
        case MusicDown:
            FTyped.push_back("9");
            break;
        case MusicUp:
            FTyped.push_back("0");
            break;
        case SoundDown:
            FTyped.push_back("-");
            break;
        case SoundUp:
            FTyped.push_back("+");
            break;
        case Keys:
            break;
        }
    }
    bool Poll(platform::TEvent &event) override {
        platform::TEvent own;
        while (FSystem.Poll(own))
            if (!FPlayback && (own.Kind == platform::TEventKind::Toggled ||
                               own.Kind == platform::TEventKind::Resized)) {
                event = own;
                return true;
            }
        if (!FTyped.empty()) {
            event = platform::TEvent{};
            event.Kind = platform::TEventKind::Text;
            event.Text = FTyped.front();
            FTyped.pop_front();
            return true;
        }
        return FFeed.Poll(event);
    }
    // Presses of F12 so far.
    uint64_t Screenshots() const { return FScreenshots; }
    bool Playback() const { return FPlayback; }

  private:
    platform::TEventSource &FFeed;
    platform::TEventSource &FSystem;
    const bool FPlayback;
    uint64_t FChoice = 0xcbf29ce484222325ull;
    uint64_t FPeriod = KeyPeriod;
    uint64_t FFirst = 0;
    TKey FKey = Switch;
    bool FSwitchBack = false;
    uint64_t FLeft = 0;
    std::deque<const char *> FTyped;
    uint64_t FScreenshots = 0;
};

// Whether the bytes begin as a demo does, with its signature and a whole header (the feed then
// reads the records after it).
bool DemoHeaderFirst(const uint8_t *data, size_t size) {
    if (size < sizeof demo_format::Signature ||
        std::memcmp(data, demo_format::Signature, sizeof demo_format::Signature) != 0)
        return false;
    demo_format::TDecoder decoder(data, size);
    try {
        decoder.Header();
        return true;
    } catch (const demo_format::TDemoError &) {
        return false;
    }
}

// What the player was told: the screenshots written (on the writer's thread) and the volumes.
struct TTold {
    std::atomic<uint64_t> Screenshots{0};
    uint64_t Volumes = 0;
};

bool InRange(const TVolumes &v) {
    return v.Music >= 0 && v.Music <= platform::audio::FullVolume && v.Sound >= 0 &&
           v.Sound <= platform::audio::FullVolume;
}

// Any other line (a trace, a screenshot not written) goes to stderr, as the program writes it.
void CheckTold(const std::string &line, const TVorlanform *form, TTold &told) {
    if (line.rfind("vorlan: screenshot ", 0) == 0) {
        ++told.Screenshots;
        return;
    }
    int music = -1, sound = -1;
    if (std::sscanf(line.c_str(), "vorlan: music volume %d, sound volume %d", &music, &sound) !=
        2) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    ++told.Volumes;
    Require(InRange({music, sound}), "a volume told is out of range");
    Require(form && form->Volumes == TVolumes{music, sound}, "the volumes told are not the game's");
}

// What the frames before this one showed.
struct TSeen {
    int32_t Phase = gsTitle;
    int32_t Hits = 0;
    uint64_t Presses = 0;
    // Presses that have not counted a hit yet.
    uint64_t Stabs = 0;
    int64_t TimeLeft = -1;
    std::string Score;
    bool ScoreWritten = false;
};

void CheckFrame(TVorlanform &form, const TGameFeed &feed, const TPlayerKeys &keys,
                const TTold &told, TSeen &seen) {
    const TGameState &g = form.Game;
    Require(InRange(form.Volumes), "the volumes left their range");
    Require(platform::audio::MusicVolume() == form.Volumes.Music &&
                platform::audio::SoundVolume() == form.Volumes.Sound,
            "the sound output's volumes are not the game's");
    Require(told.Screenshots <= keys.Screenshots(),
            keys.Playback() ? "a screenshot was written during a demo's playback"
                            : "a screenshot was written without F12");
    Require(g.State == gsTitle || g.State == gsPlaying || g.State == gsOver,
            "the phase is none of the game's");
    Require(g.State >= seen.Phase, "the game went back to an earlier phase");
    Require(g.Hits >= seen.Hits, "the count fell");
    // A stab's hit is counted after the frame that shows the thrust: a press may count on a
    // later frame than the one it reached, but once only.
    seen.Stabs += feed.Presses() - seen.Presses;
    const uint64_t rise = uint64_t(g.Hits - seen.Hits);
    Require(rise <= seen.Stabs, "the count rose by more than one a stab");
    seen.Stabs -= rise;
    if (g.State == gsPlaying) {
        Require(LeftmostScroll <= g.ScrollX && g.ScrollX <= 0 && g.ScrollY == 0,
                "the scroll left its range");
        Require(g.TargetX >= 0 && g.TargetX + BoxLeft < LandscapeWidth + g.Speed &&
                    g.TargetY >= FirstPlaceRow && g.TargetY < ScreenHeight + g.Speed,
                "the villain left the landscape");
        const int64_t left = Application->Timers().MsUntilDue(form.Timer60s, feed.LastUs() / 1000);
        if (left >= 0) {
            Require(seen.TimeLeft < 0 || left <= seen.TimeLeft, "the round's time ran backwards");
            seen.TimeLeft = left;
        }
    }
    TGameScreen &screen = *form.Screen;
    Require(screen.Primary() && screen.Primary()->Width() == TGameScreen::ScreenWidth &&
                screen.Primary()->Height() == TGameScreen::ScreenHeight,
            "the page is not the picture's size");
    for (size_t i = 0; i < 256; ++i)
        Require(NoBrighter(screen.ShownColors()[i], PaletteRgb(screen.Palette()[i])),
                "a colour shown is none of the palette's");
    const std::string score = ScoreBytes();
    if (score != seen.Score) {
        Require(g.State == gsOver && !seen.ScoreWritten,
                "the score file was written outside a round's end");
        seen.ScoreWritten = true;
        seen.Score = score;
    }
    seen.Phase = g.State;
    seen.Hits = g.Hits;
    seen.Presses = feed.Presses();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool prepared = [] {
        headless::Prepare();
        return true;
    }();
    (void)prepared;
    std::error_code ignored;
    fs::remove(ScoreFile(), ignored);
    fs::remove(headless::SettingsFilePath(), ignored);
    fs::remove_all(headless::ScreenshotFolder(), ignored);

    TGameFeed feed(data, size);
    feed.OnDry = [] {
        if (Application)
            Application->Terminate();
    };
    TPlayerKeys keys(data, size, DemoHeaderFirst(data, size), feed);
    TSeen seen;
    seen.Score = ScoreBytes();
    TTold told;
    uint64_t frames = 0;
    headless::TRun run;
    run.Ready = [&](TVorlanform &form) {
        form.Screen->OnPresented = [&](const std::array<uint32_t, 256> &) {
            CheckFrame(form, feed, keys, told, seen);
            keys.Frame(frames);
            if (++frames >= MaxFrames)
                feed.Stop();
        };
    };
    run.Tell = [&told](const std::string &line) { CheckTold(line, Vorlanform, told); };
    run.ErrorBox = [](const std::string &text) {
        std::fprintf(stderr, "%s\n", text.c_str());
        Require(false, "the game showed an error");
    };
    run.Done = [](TVorlanform *form, int exitCode) {
        Require(form != nullptr, "the game form was not made");
        return exitCode;
    };
    headless::Play(headless::Settings(ScoreFile().string()), run);
    // Play has waited for the pictures still being written: each is a file of its own.
    uint64_t written = 0;
    for (const fs::directory_entry &entry :
         fs::directory_iterator(headless::ScreenshotFolder(), ignored))
        written += entry.path().extension() == ".png";
    Require(written == told.Screenshots && written <= keys.Screenshots(),
            "the screenshots written are not those told");
    return 0;
}
