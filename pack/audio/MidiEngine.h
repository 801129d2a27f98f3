// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The music engine: a FluidSynth synthesizer with its General MIDI soundfont and the player that
// feeds it. The audio output's music hook renders from it on the audio thread; every change made
// from another thread takes the lock.
#include "pack/audio/MidiSequence.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct TMidiEngine final : midi::TMidiSink {
    // The synthesizer library's own objects, which only the engine's implementation sees (it
    // makes them, and the destructor frees them).
    struct TSynthesizer;
    TSynthesizer *Synthesizer = nullptr;
    std::string SoundFont; // "" when none could be loaded: the music is silent
    std::mutex Lock;
    midi::TMidiPlayer Player;

    ~TMidiEngine() override;
    void Send(uint8_t status, uint8_t data1, uint8_t data2) override;
    void AllNotesOff() override;
    void Render(int16_t *out, int frames) override;
    bool Sounding() override;
    // Cuts every voice at once, released notes too (a song unloaded or stopped).
    void AllSoundsOff();

    // The audio output's music hook (arg: the engine).
    static void Hook(void *arg, uint8_t *stream, int len) {
        auto *engine = static_cast<TMidiEngine *>(arg);
        std::lock_guard<std::mutex> guard(engine->Lock);
        engine->Player.Render(*engine, reinterpret_cast<int16_t *>(stream), len / 4);
    }
};

// Makes the synthesizer and loads the first soundfont of the list that loads (none: the music
// stays silent). beforeSoundFont (may be empty) runs just before the soundfonts are tried.
// Raises "Failed to Create Direct music Performance" when FluidSynth gives no synthesizer. It
// touches nothing but what it makes, so it may run on a thread of its own.
std::unique_ptr<TMidiEngine> MakeMidiEngine(const std::vector<std::string> &soundFonts,
                                            const std::function<void()> &beforeSoundFont);
// An engine without a soundfont: one line on stderr names the package to install.
void TellMissingSoundFont(const TMidiEngine &engine);
