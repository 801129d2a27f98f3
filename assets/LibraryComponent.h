// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The library component a form holds, for images or for sounds: it owns one list and remembers
// the file the list was last read from, so that the display and the audio can read it again.
#include "framework/Component.h"
#include "framework/Exception.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline constexpr const char *LoadFromFileFirstText = "LoadFromFile must be called first";

template <typename TList> class TLibraryComponent : public TComponent {
  public:
    explicit TLibraryComponent(TComponent *owner) : TComponent(owner) {}

    int32_t Count() const { return FList.Count(); }

    // A failed read forgets the file.
    void LoadFromFile(const std::string &fileName) {
        FLibraryFile.clear();
        FList.LoadFromFile(fileName);
        FLibraryFile = fileName;
    }
    bool LoadedFromFile() const { return !FLibraryFile.empty(); }
    void Reload() {
        if (FLibraryFile.empty())
            throw Exception(LoadFromFileFirstText);
        const std::string fileName = FLibraryFile;
        LoadFromFile(fileName);
    }
    const std::string &LibraryFile() const { return FLibraryFile; }

    std::vector<std::pair<std::string, TPersistent *>> PublishedPersistents() override {
        return {{TList::Format::PropertyName, &FList}};
    }

  protected:
    TList FList;

  private:
    std::string FLibraryFile;
};
