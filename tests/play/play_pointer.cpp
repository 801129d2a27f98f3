// SPDX-License-Identifier: GPL-2.0-or-later
// play_pointer: a mouse for the play tests under a headless Wayland compositor, which has no
// input device of its own: without one its seat offers no pointer and the game sees no mouse at
// all. A virtual pointer (the wlroots compositors' zwlr_virtual_pointer_manager_v1) is such a
// device for as long as this program runs. It reads commands, one a line, from its standard
// input, and answers each with "ok" once the compositor has it:
//
//   move X Y WIDTH HEIGHT   the pointer to (X, Y) of a layout WIDTH x HEIGHT (compositor units)
//   press / release         the left button
//
// Exit 1, with a line on stderr, where the compositor cannot be reached or has no such pointer.
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {
// The protocol's two interfaces, by hand: its description ships with the compositors, not with
// the system's protocol packages. Only the requests used here are named; the rest keep their
// places so that the opcodes stay right.
extern const wl_interface virtualPointerInterface;
const wl_interface *createTypes[] = {&wl_seat_interface, &virtualPointerInterface};
const wl_message managerRequests[] = {
    {"create_virtual_pointer", "?on", createTypes},
    {"destroy", "", nullptr},
};
const wl_interface managerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, managerRequests, 0, nullptr};
const wl_interface *noTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_message pointerRequests[] = {
    {"motion", "uff", noTypes},   {"motion_absolute", "uuuuu", noTypes},
    {"button", "uuu", noTypes},   {"axis", "uuf", noTypes},
    {"frame", "", nullptr},       {"axis_source", "u", noTypes},
    {"axis_stop", "uu", noTypes}, {"axis_discrete", "uufi", noTypes},
    {"destroy", "", nullptr},
};
const wl_interface virtualPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9,
                                              pointerRequests,           0, nullptr};
enum : uint32_t { motionAbsolute = 1, button = 2, frame = 4 };
constexpr uint32_t leftButton = 0x110; // BTN_LEFT

struct TGlobals {
    wl_seat *Seat = nullptr;
    wl_proxy *Manager = nullptr;
};

void Announced(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
    auto &globals = *static_cast<TGlobals *>(data);
    if (std::strcmp(interface, "wl_seat") == 0 && !globals.Seat)
        globals.Seat =
            static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    if (std::strcmp(interface, managerInterface.name) == 0)
        globals.Manager =
            static_cast<wl_proxy *>(wl_registry_bind(registry, name, &managerInterface, 1));
}
void Gone(void *, wl_registry *, uint32_t) {}
const wl_registry_listener registryListener{Announced, Gone};

uint32_t milliseconds = 0;
} // namespace

int main() {
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "play_pointer: no Wayland compositor\n");
        return 1;
    }
    TGlobals globals;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.Seat || !globals.Manager) {
        std::fprintf(stderr, "play_pointer: the compositor offers no virtual pointer\n");
        return 1;
    }
    wl_proxy *pointer = wl_proxy_marshal_flags(globals.Manager, 0, &virtualPointerInterface, 1, 0,
                                               globals.Seat, nullptr);
    wl_display_roundtrip(display);
    std::cout << "ok" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        milliseconds += 10;
        if (command == "move") {
            uint32_t x = 0, y = 0, w = 0, h = 0;
            words >> x >> y >> w >> h;
            wl_proxy_marshal_flags(pointer, motionAbsolute, nullptr, 1, 0, milliseconds, x, y, w,
                                   h);
        } else if (command == "press" || command == "release") {
            wl_proxy_marshal_flags(pointer, button, nullptr, 1, 0, milliseconds, leftButton,
                                   command == "press" ? 1u : 0u);
        } else {
            std::fprintf(stderr, "play_pointer: no such command: %s\n", line.c_str());
            return 1;
        }
        wl_proxy_marshal_flags(pointer, frame, nullptr, 1, 0);
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "play_pointer: the compositor went away\n");
            return 1;
        }
        std::cout << "ok" << std::endl;
    }
    wl_display_disconnect(display);
    return 0;
}
