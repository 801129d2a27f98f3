#pragma once
// The audio component: one sound buffer per sound of its sound library, mixed into one output.
// (Public interface agreed between the display and the audio work; the audio work may add to it.)
#include "assets/GameSoundLib.h"
#include "framework/Component.h"
#include "framework/Events.h"
#include "framework/Exception.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TGameSoundBuffer {
  public:
    void Play();
    void PlayLooping(); // stop, then loop without end
    void Stop();
    void Restore(); // asks for the buffer's memory back, then raises OnRestore
    std::function<void(TGameSoundBuffer &)> OnRestore;
    // implementation details are the audio work's
};

class TGameAudio : public TComponent {
  public:
    explicit TGameAudio(TComponent *owner);
    ~TGameAudio() override;

    TGameSoundLib *SoundLibrary() const;
    void SetSoundLibrary(TGameSoundLib *library);
    TNotifyEvent OnInitialize;

    void Initialize();
    TGameSoundBuffer &SoundBuffer(int32_t index);

    // Sound is heard only while the game's window is the active window.
    void SetApplicationActive(bool active);

    void Loaded() override; // starts itself only when the owner holds no TGameScreen
    void Notification(TComponent *component, TOperation operation) override;
    std::string ClassName() const override { return "TGameAudio"; }
};
