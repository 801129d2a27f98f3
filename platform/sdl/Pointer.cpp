// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Pointer.h"

#include "platform/sdl/CurrentWindow.h"

namespace platform {

namespace {
class TWindowPointer : public TPointer {
  public:
    TPointerPosition Position() override {
        if (!sdl::CurrentVideo())
            return {};
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        // The bars beside the picture count as its edge: columns 0 and 639 stay reachable.
        const TPicturePoint at = sdl::PictureAtWindowPoint(x, y);
        return {at.X, at.Y};
    }
};

TWindowPointer windowPointer;
TPointer *current = &windowPointer;
} // namespace

TPointer &Pointer() {
    return *current;
}

void SetPointer(TPointer *pointer) {
    current = pointer ? pointer : &windowPointer;
}
} // namespace platform
