#include "assets/GameImageLib.h"

#include "framework/Exception.h"

TGameImageLib::TGameImageLib(TComponent *owner)
    : TComponent(owner), FImages(std::make_unique<TGameImages>()) {}

TGameImageLib::~TGameImageLib() = default;

void TGameImageLib::LoadFromFile(const std::string &fileName) {
    FLibraryFile.clear();
    FImages->LoadFromFile(fileName);
    FLibraryFile = fileName;
}

void TGameImageLib::Reload() {
    if (FLibraryFile.empty())
        throw Exception(LoadFromFileFirstText);
    const std::string fileName = FLibraryFile;
    LoadFromFile(fileName);
}
