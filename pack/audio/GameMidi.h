// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// MIDI music: a FluidSynth synthesizer mixed into the audio output.
#include "framework/Component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TMidiEngine;
struct TMidiEngineStart;

namespace midi_text {
inline constexpr const char *NoPerformance = "Failed to Create Direct music Performance";
}

// The soundfonts tried in turn when the music starts; the first that loads is played with.
// Without any, the music stays silent and one line on stderr names the package to install.
std::vector<std::string> DefaultSoundFontPaths();
// Tests try their own list (none, a broken file, ...).
void SetSoundFontPaths(const std::vector<std::string> &paths);
// Tests: runs on the thread that makes the music engine, just before the soundfonts are tried,
// to hold the making back (an empty function: nothing).
void SetSoundFontLoadHook(std::function<void()> hook);
// Tests: runs on the GUI thread as it starts waiting for an engine still being made (the round's
// start, or a music component going), so a test can let the making go once it is waited for.
void SetEngineWaitHook(std::function<void()> hook);

class TGameMidi : public TComponent {
  public:
    explicit TGameMidi(TComponent *owner);
    ~TGameMidi() override;

    std::string FileName;
    int32_t Repeats = 0;
    int32_t Duration = 0;
    int32_t StartPoint = 0;

    // Begins making the music engine (the synthesizer and its soundfont, the slow part of the
    // music's start) on a thread of its own and returns at once. Nothing here touches that
    // engine before InitializeMusic has waited for it: meanwhile LoadMusic reads the file and
    // keeps the song for it, MusicPlaying says no and StopMusic has nothing to stop. A missing
    // soundfont is told once the music is asked for (LoadMusic, InitializeMusic, PlayMusic) and
    // the making is through; an engine never asked for is dropped without a word. Held, the
    // thread waits to begin until LetMusicEngineGo (or anything that waits for the engine):
    // the game keeps it off the processor until its first frame is out.
    void StartMusicEngine(bool held = false);
    void LetMusicEngineGo();
    // The engine ready and hooked to the audio output (opened when no one has opened it yet):
    // waits for the one StartMusicEngine began, raising what went wrong there, else makes it
    // here. PlayMusic does this first.
    void InitializeMusic();
    // Reads and checks the file at once (its errors name it), on the audio output (opened when
    // no one has yet); without an engine, made or being made, does nothing.
    void LoadMusic();
    void PlayMusic();
    void StopMusic();

    // InitializeMusic has made the engine ready.
    bool HasEngine() const { return FEngine != nullptr; }
    // The soundfont the ready engine plays with ("" when none could be loaded: the music is
    // silent; "" too before InitializeMusic).
    std::string SoundFont() const;
    bool MusicPlaying() const;

    std::string ClassName() const override { return "TGameMidi"; }

  private:
    // Counts the music in as a user of the audio output, opening it when no one has yet.
    void UseOutput();

    std::unique_ptr<TMidiEngine> FEngine;
    // The engine being made, and the song that waits for it.
    std::unique_ptr<TMidiEngineStart> FStart;
    bool FOnOutput = false;
};
