// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The sound library component a form holds; it owns one sound list.
#include "assets/GameSounds.h"
#include "assets/LibraryComponent.h"

#include <string>

class TGameSoundLib : public TLibraryComponent<TGameSounds> {
  public:
    using TLibraryComponent::TLibraryComponent;

    TGameSounds &Sounds() { return FList; }
    const TGameSounds &Sounds() const { return FList; }
    // Copies the given list into the owned one and keeps no reference to it.
    void SetSounds(const TGameSounds &sounds) { FList.Assign(sounds); }

    std::string ClassName() const override { return "TGameSoundLib"; }
};
