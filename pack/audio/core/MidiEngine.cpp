// SPDX-License-Identifier: GPL-2.0-or-later
// The music engine of the build without system libraries (VORLAN_CORE_ONLY): no synthesizer at
// all. The player reads and keeps its song as in every build; what it plays is silence.
#include "pack/audio/MidiEngine.h"

#include <cstring>

struct TMidiEngine::TSynthesizer {};

TMidiEngine::~TMidiEngine() {
    delete Synthesizer;
}

void TMidiEngine::Send(uint8_t, uint8_t, uint8_t) {}

void TMidiEngine::AllNotesOff() {}

void TMidiEngine::AllSoundsOff() {}

void TMidiEngine::Render(int16_t *out, int frames) {
    std::memset(out, 0, static_cast<size_t>(frames) * 2 * sizeof(int16_t));
}

bool TMidiEngine::Sounding() {
    return false;
}

std::unique_ptr<TMidiEngine> MakeMidiEngine(const std::vector<std::string> &,
                                            const std::function<void()> &beforeSoundFont) {
    auto engine = std::make_unique<TMidiEngine>();
    engine->Synthesizer = new TMidiEngine::TSynthesizer;
    if (beforeSoundFont)
        beforeSoundFont();
    return engine;
}

// Nothing to install would help: the build has no synthesizer, and no sound output to hear one.
void TellMissingSoundFont(const TMidiEngine &) {}
