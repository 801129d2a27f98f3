#include "pack/audio/GameMidi.h"

#include "framework/Exception.h"
#include "framework/Stream.h"
#include "pack/audio/AudioOutput.h"
#include "pack/audio/MidiSequence.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

using audio_output::TAudioOutput;

namespace {

std::vector<std::string> &SoundFontPaths() {
    static std::vector<std::string> paths = DefaultSoundFontPaths();
    return paths;
}

bool IsFile(const std::string &path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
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

// The synthesizer with its player. The mixer's music hook renders from it on the audio
// thread; the GUI thread takes the lock for everything it changes.
struct TMidiEngine final : midi::TMidiSink {
    fluid_settings_t *Settings = nullptr;
    fluid_synth_t *Synth = nullptr;
    std::string SoundFont;
    std::mutex Lock;
    midi::TMidiPlayer Player;

    ~TMidiEngine() override {
        if (Synth)
            delete_fluid_synth(Synth);
        if (Settings)
            delete_fluid_settings(Settings);
    }

    void Send(uint8_t status, uint8_t data1, uint8_t data2) override {
        const int channel = status & 0x0F;
        switch (status & 0xF0) {
        case 0x80:
            fluid_synth_noteoff(Synth, channel, data1);
            break;
        case 0x90:
            if (data2 == 0)
                fluid_synth_noteoff(Synth, channel, data1);
            else
                fluid_synth_noteon(Synth, channel, data1, data2);
            break;
        case 0xA0:
            fluid_synth_key_pressure(Synth, channel, data1, data2);
            break;
        case 0xB0:
            fluid_synth_cc(Synth, channel, data1, data2);
            break;
        case 0xC0:
            fluid_synth_program_change(Synth, channel, data1);
            break;
        case 0xD0:
            fluid_synth_channel_pressure(Synth, channel, data1);
            break;
        case 0xE0:
            fluid_synth_pitch_bend(Synth, channel, data1 | (data2 << 7));
            break;
        default:
            break;
        }
    }
    void AllNotesOff() override { fluid_synth_all_notes_off(Synth, -1); }
    void Render(int16_t *out, int frames) override {
        fluid_synth_write_s16(Synth, frames, out, 0, 2, out, 1, 2);
    }
    bool Sounding() override { return fluid_synth_get_active_voice_count(Synth) > 0; }

    static void Hook(void *arg, uint8_t *stream, int len) {
        auto *engine = static_cast<TMidiEngine *>(arg);
        std::lock_guard<std::mutex> guard(engine->Lock);
        engine->Player.Render(*engine, reinterpret_cast<int16_t *>(stream), len / 4);
    }
};

TGameMidi::TGameMidi(TComponent *owner) : TComponent(owner) {}

TGameMidi::~TGameMidi() {
    if (FEngine) {
        TAudioOutput &output = TAudioOutput::Instance();
        output.ClearMusicHook(FEngine.get());
        FEngine.reset();
        output.RemoveUser();
    }
}

void TGameMidi::InitializeMusic() {
    if (FEngine)
        return;
    auto engine = std::make_unique<TMidiEngine>();
    engine->Settings = new_fluid_settings();
    if (!engine->Settings)
        throw Exception(midi_text::NoPerformance);
    fluid_settings_setnum(engine->Settings, "synth.sample-rate", platform::audio::Frequency);
    fluid_settings_setnum(engine->Settings, "synth.gain", 0.4);
    fluid_settings_setint(engine->Settings, "synth.cpu-cores", 1);
    engine->Synth = new_fluid_synth(engine->Settings);
    if (!engine->Synth)
        throw Exception(midi_text::NoPerformance);

    for (const std::string &path : SoundFontPaths())
        if (IsFile(path) && fluid_synth_sfload(engine->Synth, path.c_str(), 1) != FLUID_FAILED) {
            engine->SoundFont = path;
            break;
        }
    if (engine->SoundFont.empty())
        std::fprintf(stderr, "Vorlan: no General MIDI soundfont (install timgm6mb-soundfont); the "
                             "music stays silent.\n");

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
    FEngine = std::move(engine);
    output.SetMusicHook(&TMidiEngine::Hook, FEngine.get());
}

void TGameMidi::LoadMusic() {
    if (!FEngine)
        return;
    {
        std::lock_guard<std::mutex> guard(FEngine->Lock);
        FEngine->Player.Unload();
        fluid_synth_all_sounds_off(FEngine->Synth, -1);
    }
    // The name as given: without a folder it is looked up in the current directory. The
    // framework's file stream refuses a folder of that name as a file it cannot open; a plain
    // stream would open it and fail later with a message that names no file.
    std::vector<uint8_t> bytes;
    {
        TFileStream file(FileName, TFileMode::fmOpenRead);
        bytes.resize(static_cast<size_t>(std::max<int64_t>(file.Size(), 0)));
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
    const uint32_t start = song.MusicTimeToTicks(StartPoint);
    const uint32_t end = Duration > 0 ? song.MusicTimeToTicks(Duration) : 0;
    if (start >= (end > 0 && end < song.EndTick ? end : song.EndTick))
        throw Exception(FileName + ": the start point lies beyond the end of the music");
    // Repeats - 1 as an unsigned number: 0 gives the largest count, that is without end.
    const uint32_t repeats = static_cast<uint32_t>(Repeats) - 1u;
    std::lock_guard<std::mutex> guard(FEngine->Lock);
    FEngine->Player.Load(std::move(song), start, end, repeats);
}

void TGameMidi::PlayMusic() {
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
    fluid_synth_all_sounds_off(FEngine->Synth, -1);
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
