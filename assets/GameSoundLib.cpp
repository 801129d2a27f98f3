/*
 * Remembers the path of the last successful load so that Reload can repeat it.
 */
#include "assets/GameSoundLib.h"

#include "framework/Exception.h"

TGameSoundLib::TGameSoundLib(TComponent *owner)
    : TComponent(owner), FSounds(std::make_unique<TGameSounds>()) {}

TGameSoundLib::~TGameSoundLib() = default;

void TGameSoundLib::LoadFromFile(const std::string &fileName) {
    FLibraryFile.clear();
    FSounds->LoadFromFile(fileName);
    FLibraryFile = fileName;
}

void TGameSoundLib::Reload() {
    if (FLibraryFile.empty())
        throw Exception(LoadFromFileFirstText);
    // A copy, because LoadFromFile takes a reference and clears FLibraryFile before using it.
    const std::string fileName = FLibraryFile;
    LoadFromFile(fileName);
}
