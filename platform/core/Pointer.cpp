// SPDX-License-Identifier: GPL-2.0-or-later
// The pointer of the build without a display: the mouse the test hooks move, on the picture.
#include "platform/Pointer.h"

#include "platform/core/Window.h"

namespace platform {
namespace {
class TWindowPointer : public TPointer {
  public:
    TPointerPosition Position() override {
        if (!core::CurrentVideo())
            return {};
        const TPointerPosition mouse = core::MouseInWindow();
        return core::PictureAtWindowPoint(mouse.X, mouse.Y);
    }
};

TWindowPointer windowPointer;
} // namespace

TPointer &WindowPointer() {
    return windowPointer;
}
} // namespace platform
