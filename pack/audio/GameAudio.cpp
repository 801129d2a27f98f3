#include "pack/audio/GameAudio.h"

void TGameSoundBuffer::Play() {}
void TGameSoundBuffer::PlayLooping() {}
void TGameSoundBuffer::Stop() {}
void TGameSoundBuffer::Restore() {
    if (OnRestore)
        OnRestore(*this);
}

TGameAudio::TGameAudio(TComponent *owner) : TComponent(owner) {}
TGameAudio::~TGameAudio() = default;
TGameSoundLib *TGameAudio::SoundLibrary() const { return nullptr; }
void TGameAudio::SetSoundLibrary(TGameSoundLib *) {}
void TGameAudio::Initialize() {}
TGameSoundBuffer &TGameAudio::SoundBuffer(int32_t) {
    throw Exception("A library must be assigned to SoundLibrary");
}
void TGameAudio::SetApplicationActive(bool) {}
void TGameAudio::Loaded() {}
void TGameAudio::Notification(TComponent *component, TOperation operation) {
    TComponent::Notification(component, operation);
}
