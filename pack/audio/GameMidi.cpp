#include "pack/audio/GameMidi.h"

TGameMidi::TGameMidi(TComponent *owner) : TComponent(owner) {}
TGameMidi::~TGameMidi() = default;
void TGameMidi::InitializeMusic() {}
void TGameMidi::LoadMusic() {}
void TGameMidi::PlayMusic() {}
void TGameMidi::StopMusic() {}
void TGameMidi::Notification(TComponent *component, TOperation operation) {
    TComponent::Notification(component, operation);
}
