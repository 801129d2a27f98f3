// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/audio/MidiEngine.h"

#include "framework/Exception.h"
#include "pack/audio/GameMidi.h"
#include "platform/Audio.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {
bool IsFile(const std::string &path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}
} // namespace

TMidiEngine::~TMidiEngine() {
    if (Synth)
        delete_fluid_synth(Synth);
    if (Settings)
        delete_fluid_settings(Settings);
}

void TMidiEngine::Send(uint8_t status, uint8_t data1, uint8_t data2) {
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

void TMidiEngine::AllNotesOff() {
    fluid_synth_all_notes_off(Synth, -1);
}

void TMidiEngine::Render(int16_t *out, int frames) {
    fluid_synth_write_s16(Synth, frames, out, 0, 2, out, 1, 2);
}

bool TMidiEngine::Sounding() {
    return fluid_synth_get_active_voice_count(Synth) > 0;
}

void TMidiEngine::Hook(void *arg, uint8_t *stream, int len) {
    auto *engine = static_cast<TMidiEngine *>(arg);
    std::lock_guard<std::mutex> guard(engine->Lock);
    engine->Player.Render(*engine, reinterpret_cast<int16_t *>(stream), len / 4);
}

std::unique_ptr<TMidiEngine> MakeMidiEngine(const std::vector<std::string> &soundFonts,
                                            const std::function<void()> &beforeSoundFont) {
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

    if (beforeSoundFont)
        beforeSoundFont();
    for (const std::string &path : soundFonts)
        if (IsFile(path) && fluid_synth_sfload(engine->Synth, path.c_str(), 1) != FLUID_FAILED) {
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
