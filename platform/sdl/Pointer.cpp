#include "platform/Pointer.h"

#include "platform/sdl/CurrentWindow.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
class TWindowPointer : public TPointer {
  public:
    TPointerPosition Position() override {
        SDL_Renderer *renderer = sdl::CurrentRenderer();
        if (!renderer)
            return {};
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        float lx = 0, ly = 0;
        SDL_RenderWindowToLogical(renderer, x, y, &lx, &ly);
        int width = 0, height = 0;
        SDL_RenderGetLogicalSize(renderer, &width, &height);
        // The letterbox bars lie outside the picture: its edge columns must stay reachable.
        TPointerPosition position;
        position.X = std::clamp(static_cast<int32_t>(std::floor(lx)), 0, std::max(0, width - 1));
        position.Y = std::clamp(static_cast<int32_t>(std::floor(ly)), 0, std::max(0, height - 1));
        return position;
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
