#pragma once
// MIDI music: a FluidSynth synthesizer mixed into the audio output.
// (Public interface agreed between the display and the audio work; the audio work may add to it.)
#include "framework/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TMidiEngine;

namespace midi_text {
inline constexpr const char *NoPerformance = "Failed to Create Direct music Performance";
}

// The soundfonts tried in turn when the music starts; the first that loads is played with.
// Without any, the music stays silent and one line on stderr names the package to install.
std::vector<std::string> DefaultSoundFontPaths();
// Tests try their own list (none, a broken file, ...).
void SetSoundFontPaths(const std::vector<std::string> &paths);

class TGameMidi : public TComponent {
  public:
    explicit TGameMidi(TComponent *owner);
    ~TGameMidi() override;

    std::string FileName;
    int32_t Repeats = 0;
    int32_t Duration = 0;
    int32_t StartPoint = 0;

    void InitializeMusic();
    void LoadMusic();
    void PlayMusic();
    void StopMusic();

    bool HasEngine() const { return FEngine != nullptr; }
    // The soundfont the engine plays with ("" when none could be loaded: the music is silent).
    std::string SoundFont() const;
    bool MusicPlaying() const;

    std::string ClassName() const override { return "TGameMidi"; }

  private:
    std::unique_ptr<TMidiEngine> FEngine;
};
