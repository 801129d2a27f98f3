#pragma once
// MIDI music: a FluidSynth synthesizer mixed into the audio output.
// (Public interface agreed between the display and the audio work; the audio work may add to it.)
#include "framework/Component.h"

#include <cstdint>
#include <string>

class TGameAudio;

class TGameMidi : public TComponent {
  public:
    explicit TGameMidi(TComponent *owner);
    ~TGameMidi() override;

    std::string FileName;
    TGameAudio *GameSound = nullptr;
    int32_t Repeats = 0;
    int32_t Duration = 0;
    int32_t StartPoint = 0;

    void InitializeMusic();
    void LoadMusic();
    void PlayMusic();
    void StopMusic();

    void Notification(TComponent *component, TOperation operation) override;
    std::string ClassName() const override { return "TGameMidi"; }
};
