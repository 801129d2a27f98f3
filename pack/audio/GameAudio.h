// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The audio component: one sound buffer per sound of its sound library, mixed into one output.
#include "assets/GameSoundLib.h"
#include "framework/Component.h"
#include "framework/NotifyEvent.h"
#include "pack/audio/AudioTexts.h"
#include "pack/audio/GameSoundBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TGameAudio : public TComponent {
  public:
    explicit TGameAudio(TComponent *owner);
    ~TGameAudio() override;

    TGameSoundLib *SoundLibrary() const { return FSoundLibrary; }
    void SetSoundLibrary(TGameSoundLib *library);
    TNotifyEvent OnInitialize;

    void Initialize();
    // Get the start ready ahead, on threads of their own, so that Initialize finds it done:
    // the library's sounds converted, and the output opened (finding the device, or giving up
    // on it, can take a tenth of a second).
    void ConvertSoon();
    void OpenSoon();
    TGameSoundBuffer &SoundBuffer(int32_t index);
    // Number of entries in the buffer list (0 while there is none).
    int32_t BufferCount() const { return static_cast<int32_t>(FBuffers.size()); }

    // The audio starts itself: on a form, at the form's first activation, once what the
    // activation does before it is done (the display takes the screen, the game sets itself up,
    // and may start the audio there already: this start replaces that one); elsewhere, once
    // loaded.
    void Loaded() override;
    void Notification(TComponent *component, TOperation operation) override;
    std::string ClassName() const override { return "TGameAudio"; }

  private:
    struct TConversionAhead;
    void MakeBuffers(const std::vector<std::shared_ptr<TConvertedSound>> &earlier = {});
    void FreeBuffers();
    std::vector<std::shared_ptr<TConvertedSound>> ConvertedSounds() const;
    void ReloadBuffers();
    void FormActivated();

    TGameSoundLib *FSoundLibrary = nullptr;
    bool FStarted = false;
    bool FOnForm = false;
    bool FFormActivated = false;
    std::vector<std::unique_ptr<TGameSoundBuffer>> FBuffers;
    // The sounds being converted ahead (ConvertSoon), until the next buffers take them.
    std::unique_ptr<TConversionAhead> FAhead;
};
