// SPDX-License-Identifier: GPL-2.0-or-later
// Which pointer the program reads: the window's own (WindowPointer, the implementation's), or one
// a test puts in its place.
#include "platform/Pointer.h"

namespace platform {
namespace {
TPointer *current = nullptr;
} // namespace

TPointer &Pointer() {
    return current ? *current : WindowPointer();
}

void SetPointer(TPointer *pointer) {
    current = pointer;
}
} // namespace platform
