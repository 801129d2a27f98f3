// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/audio/GameMidi.h"

#include "framework/Exception.h"
#include "framework/Stream.h"
#include "pack/audio/AudioOutput.h"
#include "pack/audio/MidiEngine.h"
#include "pack/audio/MidiSequence.h"
#include "platform/Audio.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

using audio_output::TAudioOutput;

namespace {

std::vector<std::string> &SoundFontPaths() {
    static std::vector<std::string> paths = DefaultSoundFontPaths();
    return paths;
}

std::function<void()> &SoundFontLoadHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void()> &EngineWaitHook() {
    static std::function<void()> hook;
    return hook;
}

} // namespace

std::vector<std::string> DefaultSoundFontPaths() {
    // The small General MIDI set first (6 MB, loads in a few hundredths of a second); else the
    // system's default General MIDI soundfont.
    return {
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/etc/alternatives/default-GM.sf2",
        "/usr/share/soundfonts/default.sf2",
    };
}

void SetSoundFontPaths(const std::vector<std::string> &paths) {
    SoundFontPaths() = paths;
}

void SetSoundFontLoadHook(std::function<void()> hook) {
    SoundFontLoadHook() = std::move(hook);
}

void SetEngineWaitHook(std::function<void()> hook) {
    EngineWaitHook() = std::move(hook);
}

// The engine made on a thread of its own. The thread writes Engine or Error and nothing else,
// and the GUI thread reads them only once it has joined it; the song belongs to the GUI thread.
// What the making found (no soundfont) is told once the music has been asked for and the making
// is through, by whichever thread comes second: a game whose display failed never asks for its
// music, and says nothing of it.
struct TMidiEngineStart {
    // A song read from the file, cut and counted as LoadMusic was told.
    struct TSong {
        midi::TMidiSong Song;
        uint32_t Start = 0, End = 0, Repeats = 0;
    };

    std::thread Thread;
    std::unique_ptr<TMidiEngine> Engine;
    std::exception_ptr Error;
    std::optional<TSong> Song;

    // A making still held is dropped unbegun: nobody showed a frame, so nobody will play.
    ~TMidiEngineStart() {
        Drop();
        Join();
    }
    // Waits for the making to be through.
    void Join() {
        if (!Thread.joinable())
            return;
        LetGo();
        if (const std::function<void()> hook = EngineWaitHook())
            hook();
        Thread.join();
    }
    // Before the thread starts: the making waits for LetGo.
    void HoldBack() { FGo = TGo::Held; }
    // A held making may begin.
    void LetGo() { Decide(TGo::Go); }
    // A held making will not begin.
    void Drop() { Decide(TGo::Dropped); }
    // On the thread: waits until the making may begin; false when it was dropped instead.
    bool WaitToGo() {
        std::unique_lock<std::mutex> lock(FGoLock);
        FGoSignal.wait(lock, [this] { return FGo != TGo::Held; });
        return FGo == TGo::Go;
    }
    // The music is asked for.
    void Want() {
        std::lock_guard<std::mutex> guard(FTellLock);
        FWanted = true;
        TellOnceBoth();
    }
    // The making is done (on its thread).
    void Through() {
        std::lock_guard<std::mutex> guard(FTellLock);
        FThrough = true;
        TellOnceBoth();
    }

  private:
    void TellOnceBoth() {
        if (FWanted && FThrough && !FTold && Engine) {
            FTold = true;
            TellMissingSoundFont(*Engine);
        }
    }

    // Whether the making may begin: decided once, by the first LetGo or Drop.
    enum class TGo { Held, Go, Dropped };
    void Decide(TGo to) {
        {
            std::lock_guard<std::mutex> guard(FGoLock);
            if (FGo == TGo::Held)
                FGo = to;
        }
        FGoSignal.notify_all();
    }
    std::mutex FGoLock;
    std::condition_variable FGoSignal;
    TGo FGo = TGo::Go;
    std::mutex FTellLock;
    bool FWanted = false;
    bool FThrough = false;
    bool FTold = false;
};

TGameMidi::TGameMidi(TComponent *owner) : TComponent(owner) {}

TGameMidi::~TGameMidi() {
    // An engine still being made is waited for, then dropped: its thread writes into FStart.
    FStart.reset();
    TAudioOutput &output = TAudioOutput::Instance();
    if (FEngine) {
        output.ClearMusicHook(FEngine.get());
        FEngine.reset();
    }
    if (FOnOutput)
        output.RemoveUser();
}

void TGameMidi::UseOutput() {
    if (FOnOutput)
        return;
    // The music plays on the output of the sound effects when it is open; before their start
    // it needs one of its own. Every later opening of the output takes the hook along.
    TAudioOutput &output = TAudioOutput::Instance();
    output.AddUser();
    try {
        output.EnsureOpen();
    } catch (...) {
        output.RemoveUser();
        throw;
    }
    FOnOutput = true;
}

void TGameMidi::StartMusicEngine(bool held) {
    if (FEngine || FStart)
        return;
    auto start = std::make_unique<TMidiEngineStart>();
    if (held)
        start->HoldBack();
    // The list and the hook as they are now: the thread reads nothing that others may change.
    auto make = [into = start.get(), fonts = SoundFontPaths(), hook = SoundFontLoadHook()] {
        try {
            into->Engine = MakeMidiEngine(fonts, hook);
        } catch (...) {
            into->Error = std::current_exception();
        }
        into->Through();
    };
    try {
        // A held making stays out of the display's start by beginning after the first frame.
        start->Thread = std::thread([make, into = start.get()] {
            if (into->WaitToGo())
                make();
        });
    } catch (const std::system_error &) {
        // No thread to be had: the engine is made here instead.
        make();
    }
    FStart = std::move(start);
}

void TGameMidi::LetMusicEngineGo() {
    if (FStart)
        FStart->LetGo();
}

void TGameMidi::InitializeMusic() {
    if (FEngine)
        return;
    std::unique_ptr<TMidiEngine> engine;
    std::optional<TMidiEngineStart::TSong> song;
    if (FStart) {
        // Taken over first: whatever the thread gave, its start is over.
        const std::unique_ptr<TMidiEngineStart> start = std::move(FStart);
        start->Join();
        start->Want();
        if (start->Error)
            std::rethrow_exception(start->Error);
        engine = std::move(start->Engine);
        song = std::move(start->Song);
    } else {
        engine = MakeMidiEngine(SoundFontPaths(), SoundFontLoadHook());
        TellMissingSoundFont(*engine);
    }
    UseOutput();
    // No hook renders from the engine yet: the song goes in without the lock.
    if (song)
        engine->Player.Load(std::move(song->Song), song->Start, song->End, song->Repeats);
    FEngine = std::move(engine);
    TAudioOutput::Instance().SetMusicHook(&TMidiEngine::Hook, FEngine.get());
}

void TGameMidi::LoadMusic() {
    if (!FEngine && !FStart)
        return;
    // The music is asked for: what the making of its engine found is told, and it takes its
    // place on the output, as InitializeMusic would (so a damaged file beeps through it).
    if (FStart)
        FStart->Want();
    UseOutput();
    // The song before goes first: a file that does not load leaves no music.
    if (FEngine) {
        std::lock_guard<std::mutex> guard(FEngine->Lock);
        FEngine->Player.Unload();
        FEngine->AllSoundsOff();
    } else {
        FStart->Song.reset();
    }
    // The name as given: without a folder it is looked up in the current directory. The
    // framework's file stream refuses a folder of that name as a file it cannot open; a plain
    // stream would open it and fail later with a message that names no file.
    std::vector<uint8_t> bytes;
    {
        TFileStream file(FileName, TFileMode::fmOpenRead);
        try {
            bytes.resize(static_cast<size_t>(std::max<int64_t>(file.Size(), 0)));
        } catch (const std::bad_alloc &) {
            throw Exception(FileName + ": the file is too large to be read");
        }
        if (file.Read(bytes.data(), static_cast<int64_t>(bytes.size())) !=
            static_cast<int64_t>(bytes.size()))
            throw Exception(FileName + ": " + framework_text::StreamReadError);
    }
    midi::TMidiSong song;
    try {
        song = midi::ParseMidi(bytes);
    } catch (const std::runtime_error &e) {
        throw Exception(FileName + ": " + e.what());
    }
    // A file of nothing but a header, or of tracks without a note, is no music to start.
    if (std::none_of(song.Events.begin(), song.Events.end(), [](const midi::TMidiEvent &e) {
            return (e.Status & 0xF0) == 0x90 && e.Data2 > 0;
        }))
        throw Exception(FileName + ": the file holds no notes");
    const uint32_t start = song.MusicTimeToTicks(StartPoint);
    const uint32_t end = Duration > 0 ? song.MusicTimeToTicks(Duration) : 0;
    const uint32_t passEnd = end > 0 && end < song.EndTick ? end : song.EndTick;
    if (start >= passEnd)
        throw Exception(FileName + ": the start point lies beyond the end of the music");
    // Every pass sends all its notes again: a pass shorter than one block of the audio output
    // would send the whole song over and over within each block, holding the engine (and the
    // game waiting on it) for good.
    if (song.TickToSample(passEnd) < platform::audio::DeviceFrames)
        throw Exception(FileName + ": the music is too short to be played (one pass lasts " +
                        std::to_string(song.TickToSample(passEnd)) + " samples)");
    // Repeats - 1 as an unsigned number: 0 gives the largest count, that is without end.
    const uint32_t repeats = static_cast<uint32_t>(Repeats) - 1u;
    if (!FEngine) {
        // The engine is still being made: the song waits for InitializeMusic.
        FStart->Song = TMidiEngineStart::TSong{std::move(song), start, end, repeats};
        return;
    }
    std::lock_guard<std::mutex> guard(FEngine->Lock);
    FEngine->Player.Load(std::move(song), start, end, repeats);
}

void TGameMidi::PlayMusic() {
    // The engine being made is needed now.
    if (FStart)
        InitializeMusic();
    if (!FEngine)
        return;
    // After a removed device the music needs an output again.
    try {
        TAudioOutput::Instance().RecoverIfLost();
    } catch (const Exception &) {
    }
    std::lock_guard<std::mutex> guard(FEngine->Lock);
    FEngine->Player.Play(*FEngine);
}

void TGameMidi::StopMusic() {
    if (!FEngine)
        return;
    std::lock_guard<std::mutex> guard(FEngine->Lock);
    FEngine->Player.Stop();
    FEngine->AllSoundsOff();
}

std::string TGameMidi::SoundFont() const {
    return FEngine ? FEngine->SoundFont : std::string();
}

bool TGameMidi::MusicPlaying() const {
    if (!FEngine)
        return false;
    std::lock_guard<std::mutex> guard(FEngine->Lock);
    return FEngine->Player.Playing();
}
