// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The mouse pointer's place on the picture, in picture pixels. The real pointer is the window's
// mouse, or a pad's left stick once it moved last (platform/Gamepad.h), clamped to the picture
// the game gave the window (TVideoSettings); tests put in a pointer of their own, as they do with
// the clock.
#include <cstdint>

namespace platform {
struct TPointerPosition {
    int32_t X = 0;
    int32_t Y = 0;
};

class TPointer {
  public:
    virtual ~TPointer() = default;
    virtual TPointerPosition Position() = 0;
};

// The pointer in force; SetPointer(nullptr) brings the real one back. The real one stands at
// (0, 0) while no window is open.
TPointer &Pointer();
void SetPointer(TPointer *pointer);
// The window's own pointer, whichever is in force.
TPointer &WindowPointer();

// A pointer for tests: it stays where the test puts it.
class TFixedPointer : public TPointer {
  public:
    TPointerPosition Position() override { return At; }
    TPointerPosition At;
};
} // namespace platform
