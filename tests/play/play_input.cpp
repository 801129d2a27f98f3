// SPDX-License-Identifier: GPL-2.0-or-later
// play_input: a mouse and a keyboard for the play tests under a headless Wayland compositor,
// which has no input device of its own: its seat then offers no pointer, and no keyboard focus
// to give. A virtual pointer and a virtual keyboard (the wlroots compositors'
// zwlr_virtual_pointer_manager_v1 and zwp_virtual_keyboard_manager_v1) are such devices for as
// long as this program runs. One keyboard throughout, not one a key (as wtype makes): a keyboard
// that goes away takes the focus with it, and SDL 2.26 then crashes in a window made afterwards,
// which is told the modifiers without a keymap. It reads commands, one a line, from its standard
// input, and answers each with "ok" once the compositor has it:
//
//   move X Y WIDTH HEIGHT   the pointer to (X, Y) of a layout WIDTH x HEIGHT (compositor units)
//   press / release         the left button
//   key NAME [alt]          Return, Escape or q pressed and let go, with Alt held if asked
//
// Exit 1, with a line on stderr, where the compositor cannot be reached or has no such devices.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

extern const wl_interface virtualKeyboardInterface;
const wl_interface *createKeyboardTypes[] = {&wl_seat_interface, &virtualKeyboardInterface};
const wl_message keyboardManagerRequests[] = {
    {"create_virtual_keyboard", "on", createKeyboardTypes},
};
const wl_interface keyboardManagerInterface = {"zwp_virtual_keyboard_manager_v1", 1, 1,
                                               keyboardManagerRequests,           0, nullptr};
const wl_message keyboardRequests[] = {
    {"keymap", "uhu", noTypes},
    {"key", "uuu", noTypes},
    {"modifiers", "uuuu", noTypes},
    {"destroy", "", nullptr},
};
const wl_interface virtualKeyboardInterface = {"zwp_virtual_keyboard_v1", 1, 4,
                                               keyboardRequests,          0, nullptr};
enum : uint32_t { keymap = 0, key = 1, modifiers = 2 };
// Linux's key codes, as wl_keyboard speaks them.
constexpr uint32_t altKey = 56;
uint32_t KeyCode(const std::string &name) {
    if (name == "Return")
        return 28;
    if (name == "Escape")
        return 1;
    if (name == "q")
        return 16;
    return 0;
}

struct TGlobals {
    wl_seat *Seat = nullptr;
    wl_proxy *Manager = nullptr;
    wl_proxy *KeyboardManager = nullptr;
};

// The keyboard's keymap (a US layout) handed to the compositor; the mask of Alt in it, or 0.
uint32_t SendKeymap(wl_proxy *keyboard) {
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    xkb_keymap *map =
        context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    char *text = map ? xkb_keymap_get_as_string(map, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    uint32_t alt = 0;
    if (text) {
        const size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("play-input-keymap", MFD_CLOEXEC);
        if (fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size))
            wl_proxy_marshal_flags(keyboard, keymap, nullptr, 1, 0,
                                   uint32_t{XKB_KEYMAP_FORMAT_TEXT_V1}, fd,
                                   static_cast<uint32_t>(size));
        if (fd >= 0)
            close(fd);
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(map, XKB_MOD_NAME_ALT);
        alt = index == XKB_MOD_INVALID ? 0 : 1u << index;
        std::free(text);
    }
    if (map)
        xkb_keymap_unref(map);
    if (context)
        xkb_context_unref(context);
    return alt;
}

void Announced(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
    auto &globals = *static_cast<TGlobals *>(data);
    if (std::strcmp(interface, "wl_seat") == 0 && !globals.Seat)
        globals.Seat =
            static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    if (std::strcmp(interface, managerInterface.name) == 0)
        globals.Manager =
            static_cast<wl_proxy *>(wl_registry_bind(registry, name, &managerInterface, 1));
    if (std::strcmp(interface, keyboardManagerInterface.name) == 0)
        globals.KeyboardManager =
            static_cast<wl_proxy *>(wl_registry_bind(registry, name, &keyboardManagerInterface, 1));
}
void Gone(void *, wl_registry *, uint32_t) {}
const wl_registry_listener registryListener{Announced, Gone};

uint32_t milliseconds = 0;
} // namespace

int main() {
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "play_input: no Wayland compositor\n");
        return 1;
    }
    TGlobals globals;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.Seat || !globals.Manager || !globals.KeyboardManager) {
        std::fprintf(stderr, "play_input: the compositor offers no virtual pointer or keyboard\n");
        return 1;
    }
    wl_proxy *pointer = wl_proxy_marshal_flags(globals.Manager, 0, &virtualPointerInterface, 1, 0,
                                               globals.Seat, nullptr);
    wl_proxy *keyboard = wl_proxy_marshal_flags(
        globals.KeyboardManager, 0, &virtualKeyboardInterface, 1, 0, globals.Seat, nullptr);
    const uint32_t alt = SendKeymap(keyboard);
    if (!alt) {
        std::fprintf(stderr, "play_input: no keymap (is xkb-data installed?)\n");
        return 1;
    }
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
        } else if (command == "key") {
            std::string name, with;
            words >> name >> with;
            const uint32_t code = KeyCode(name);
            if (!code) {
                std::fprintf(stderr, "play_input: no such key: %s\n", name.c_str());
                return 1;
            }
            auto send = [&](uint32_t which, uint32_t down) {
                wl_proxy_marshal_flags(keyboard, key, nullptr, 1, 0, milliseconds, which, down);
            };
            auto hold = [&](uint32_t held) {
                wl_proxy_marshal_flags(keyboard, modifiers, nullptr, 1, 0, held, 0u, 0u, 0u);
            };
            if (with == "alt") {
                send(altKey, 1);
                hold(alt);
            }
            send(code, 1);
            send(code, 0);
            if (with == "alt") {
                send(altKey, 0);
                hold(0);
            }
        } else {
            std::fprintf(stderr, "play_input: no such command: %s\n", line.c_str());
            return 1;
        }
        if (command != "key")
            wl_proxy_marshal_flags(pointer, frame, nullptr, 1, 0);
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "play_input: the compositor went away\n");
            return 1;
        }
        std::cout << "ok" << std::endl;
    }
    wl_display_disconnect(display);
    return 0;
}
