#pragma once
// The image library component a form holds; it owns one image list.
#include "assets/GameImages.h"
#include "assets/LibraryComponent.h"

class TGameImageLib : public TLibraryComponent<TGameImages> {
  public:
    using TLibraryComponent::TLibraryComponent;

    TGameImages &Images() { return FList; }
    const TGameImages &Images() const { return FList; }
    // Copies the given list into the owned one.
    void SetImages(const TGameImages &images) { FList.Assign(images); }

    std::string ClassName() const override { return "TGameImageLib"; }
};
