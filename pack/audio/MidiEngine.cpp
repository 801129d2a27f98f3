// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/audio/MidiEngine.h"

#include "framework/Exception.h"
#include "pack/audio/GameMidi.h"
#include "platform/Audio.h"
#include "platform/Limits.h"

#include <fluidsynth.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

namespace {
bool IsFile(const std::string &path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The synthesizer's own messages. A damaged or hostile song can make it warn on every note of
// every pass (megabytes a minute): each kind of message (its text without the numbers) is told
// once, and no more than a few in all; what it says for information or debugging is dropped.
constexpr size_t MaxSynthesizerLines = 4;

void SynthesizerLog(int level, const char *message, void *) {
    static std::mutex lock;
    static std::set<std::string> told;
    if (!message || (level != FLUID_PANIC && level != FLUID_ERR && level != FLUID_WARN))
        return;
    std::string kind;
    for (const char *c = message; *c; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c)))
            kind += *c;
    std::lock_guard<std::mutex> guard(lock);
    if (told.size() >= MaxSynthesizerLines || !told.insert(kind).second)
        return;
    std::fprintf(stderr, "Vorlan: fluidsynth: %s\n", message);
}

// Once, before the first synthesizer's settings: its log goes to SynthesizerLog, and none of its
// own audio drivers is made ready. The game renders the synthesizer into its own output and
// opens none of them, but making the settings would otherwise ask each driver built into the
// library about its system (FluidSynth 2.6's SDL 3 driver warns on stderr that SDL 3 is not
// started, and keeps what it allocated to the exit). Neither is anything a player should see.
void PrepareSynthesizerLibrary() {
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        for (const int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, SynthesizerLog, nullptr);
        static const char *noAudioDriver[] = {nullptr};
        fluid_audio_driver_register(noAudioDriver);
    });
}
} // namespace

struct TMidiEngine::TSynthesizer {
    fluid_settings_t *Settings = nullptr;
    fluid_synth_t *Synth = nullptr;
    ~TSynthesizer() {
        if (Synth)
            delete_fluid_synth(Synth);
        if (Settings)
            delete_fluid_settings(Settings);
    }
};

TMidiEngine::~TMidiEngine() {
    delete Synthesizer;
}

void TMidiEngine::Send(uint8_t status, uint8_t data1, uint8_t data2) {
    fluid_synth_t *const synth = Synthesizer->Synth;
    const int channel = status & 0x0F;
    switch (status & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(synth, channel, data1);
        break;
    case 0x90:
        if (data2 == 0)
            fluid_synth_noteoff(synth, channel, data1);
        else
            fluid_synth_noteon(synth, channel, data1, data2);
        break;
    case 0xA0:
        fluid_synth_key_pressure(synth, channel, data1, data2);
        break;
    case 0xB0:
        fluid_synth_cc(synth, channel, data1, data2);
        break;
    case 0xC0:
        fluid_synth_program_change(synth, channel, data1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(synth, channel, data1);
        break;
    case 0xE0:
        fluid_synth_pitch_bend(synth, channel, data1 | (data2 << 7));
        break;
    default:
        break;
    }
}

void TMidiEngine::AllNotesOff() {
    fluid_synth_all_notes_off(Synthesizer->Synth, -1);
}

void TMidiEngine::AllSoundsOff() {
    fluid_synth_all_sounds_off(Synthesizer->Synth, -1);
}

void TMidiEngine::Render(int16_t *out, int frames) {
    fluid_synth_write_s16(Synthesizer->Synth, frames, out, 0, 2, out, 1, 2);
}

bool TMidiEngine::Sounding() {
    return fluid_synth_get_active_voice_count(Synthesizer->Synth) > 0;
}

std::unique_ptr<TMidiEngine> MakeMidiEngine(const std::vector<std::string> &soundFonts,
                                            const std::function<void()> &beforeSoundFont) {
    PrepareSynthesizerLibrary();
    auto engine = std::make_unique<TMidiEngine>();
    engine->Synthesizer = new TMidiEngine::TSynthesizer;
    TMidiEngine::TSynthesizer &made = *engine->Synthesizer;
    made.Settings = new_fluid_settings();
    if (!made.Settings)
        throw Exception(midi_text::NoPerformance);
    fluid_settings_setnum(made.Settings, "synth.sample-rate", platform::audio::Frequency);
    fluid_settings_setnum(made.Settings, "synth.gain", 0.4);
    fluid_settings_setint(made.Settings, "synth.cpu-cores", 1);
    made.Synth = new_fluid_synth(made.Settings);
    if (!made.Synth)
        throw Exception(midi_text::NoPerformance);

    if (beforeSoundFont)
        beforeSoundFont();
    // The samples are read by a team of threads, one a processor: under a limit on processes
    // or address space their making fails, and OpenMP ends the game for it. This thread alone
    // reads them then (the setting is this thread's own).
    if (platform::ThreadsAreScarce())
        platform::KeepOpenMpOnThisThread();
    for (const std::string &path : soundFonts)
        if (IsFile(path) && fluid_synth_sfload(made.Synth, path.c_str(), 1) != FLUID_FAILED) {
            engine->SoundFont = path;
            break;
        }
    return engine;
}

void TellMissingSoundFont(const TMidiEngine &engine) {
    if (engine.SoundFont.empty())
        std::fprintf(stderr, "Vorlan: no General MIDI soundfont (install timgm6mb-soundfont); the "
                             "music stays silent.\n");
}
