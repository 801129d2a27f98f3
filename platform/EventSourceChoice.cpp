// SPDX-License-Identifier: GPL-2.0-or-later
// Where the program's events come from: the window system (WindowSystemEvents, the
// implementation's), or a demo being recorded or played in its place.
#include "platform/Events.h"

namespace platform {
namespace {
TEventSource *current = nullptr;
} // namespace

TEventSource &EventSource() {
    return current ? *current : WindowSystemEvents();
}

void SetEventSource(TEventSource *source) {
    current = source;
}

bool PollEvent(TEvent &event) {
    return EventSource().Poll(event);
}
} // namespace platform
