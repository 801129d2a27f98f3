#pragma once
// The image library component a form holds; it owns one image list.
#include "assets/GameImages.h"
#include "framework/Component.h"

#include <string>

inline constexpr const char *LoadFromFileFirstText = "LoadFromFile must be called first";

class TGameImageLib : public TComponent {
  public:
    explicit TGameImageLib(TComponent *owner);
    ~TGameImageLib() override;

    TGameImages &Images() { return *FImages; }
    const TGameImages &Images() const { return *FImages; }
    // Copies the given list into the owned one.
    void SetImages(const TGameImages &images) { FImages->Assign(images); }
    int32_t Count() const { return FImages ? FImages->Count() : 0; }

    void LoadFromFile(const std::string &fileName);
    bool LoadedFromFile() const { return !FLibraryFile.empty(); }
    void Reload();
    const std::string &LibraryFile() const { return FLibraryFile; }

    std::vector<std::pair<std::string, TPersistent *>> PublishedPersistents() override {
        return {{"Images", FImages.get()}};
    }
    std::string ClassName() const override { return "TGameImageLib"; }

  private:
    std::unique_ptr<TGameImages> FImages;
    std::string FLibraryFile;
};
