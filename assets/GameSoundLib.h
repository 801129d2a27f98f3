#pragma once
// The sound library component a form holds; it owns one sound list.
#include "assets/GameImageLib.h" // LoadFromFileFirstText
#include "assets/GameSounds.h"
#include "framework/Component.h"

#include <string>

class TGameSoundLib : public TComponent {
  public:
    explicit TGameSoundLib(TComponent *owner);
    ~TGameSoundLib() override;

    TGameSounds &Sounds() { return *FSounds; }
    const TGameSounds &Sounds() const { return *FSounds; }
    // Copies the given list into the owned one and keeps no reference to it.
    void SetSounds(const TGameSounds &sounds) { FSounds->Assign(sounds); }
    int32_t Count() const { return FSounds ? FSounds->Count() : 0; }

    void LoadFromFile(const std::string &fileName);
    bool LoadedFromFile() const { return !FLibraryFile.empty(); }
    void Reload();
    const std::string &LibraryFile() const { return FLibraryFile; }

    std::vector<std::pair<std::string, TPersistent *>> PublishedPersistents() override {
        return {{"Sounds", FSounds.get()}};
    }
    std::string ClassName() const override { return "TGameSoundLib"; }

  private:
    std::unique_ptr<TGameSounds> FSounds;
    std::string FLibraryFile;
};
