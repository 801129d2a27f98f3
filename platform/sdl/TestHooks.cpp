// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/TestHooks.h"

#include "platform/sdl/CurrentWindow.h"
#include "platform/sdl/InjectedEvents.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::test_hooks {
namespace {
// The event is copied into the queue, so callers can pass a local that ends when they return.
void Push(SDL_Event &event) {
    sdl::InjectEvent(event);
}

// The window the game shows, as the video told it; not found by a number, which SDL builds
// hand out differently.
SDL_Window *GameWindow() {
    return sdl::CurrentSdlWindow();
}
} // namespace

void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
}

// Gives a key press with no release after it. Alt travels only in the event's own modifier field:
// SDL's keyboard state is untouched, so a reader must take it from the event.
void PushKey(TKey key, bool alt) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    switch (key) {
    case TKey::Enter:
        e.key.keysym.sym = SDLK_RETURN;
        break;
    case TKey::Escape:
        e.key.keysym.sym = SDLK_ESCAPE;
        break;
    case TKey::Backspace:
        e.key.keysym.sym = SDLK_BACKSPACE;
        break;
    case TKey::Other:
        e.key.keysym.sym = SDLK_F1;
        break;
    }
    e.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
    Push(e);
}

void PushScreenshotKey() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F12;
    e.key.keysym.scancode = SDL_SCANCODE_F12;
    Push(e);
}

namespace {
// Handles opened by PlugVirtualPad and closed by Unplug, one slot for each pad number; null means
// nothing is plugged in there.
SDL_Joystick *gVirtualPads[VirtualPads] = {};

// Clamping comes before the scaling so that the cast cannot overflow. The range is symmetric: 1
// gives 32767, -1 gives -32767, and 0.5 gives 16383.5, rounded to 16384.
Sint16 AxisValue(double v) {
    return static_cast<Sint16>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
}

// Null for a number out of range as well as for an empty slot, so the setters below do nothing in
// either case.
SDL_Joystick *VirtualPad(int pad) {
    return pad >= 0 && pad < VirtualPads ? gVirtualPads[pad] : nullptr;
}

void Unplug(int pad) {
    SDL_Joystick *joystick = VirtualPad(pad);
    if (!joystick)
        return;
    // The instance is read while the handle is still open; after the close it can no longer be
    // asked.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    gVirtualPads[pad] = nullptr;
    // The index may have moved since it was plugged in: look for it by its instance.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
}
} // namespace

// Plugging in a pad that is already there succeeds and changes nothing. False means a number out
// of range, or that SDL could not attach or open the device.
bool PlugVirtualPad(int pad) {
    if (pad < 0 || pad >= VirtualPads)
        return false;
    if (gVirtualPads[pad])
        return true;
    // SDL's dummy video gives the window no focus, and without it SDL drops what pads do.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // With as many axes and buttons as a controller has, SDL's controller constants serve directly
    // as the indices the setters use.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Vorlan test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0)
        return false;
    SDL_Joystick *joystick = SDL_JoystickOpen(index);
    // A trigger's axis runs the whole range, at rest at its lowest, as a real trigger's reading.
    if (joystick)
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
                                   SDL_JOYSTICK_AXIS_MIN);
    gVirtualPads[pad] = joystick;
    return joystick != nullptr;
}

// A negative number unplugs every pad.
void UnplugVirtualPad(int pad) {
    if (pad >= 0) {
        Unplug(pad);
        return;
    }
    for (int each = 0; each < VirtualPads; ++each)
        Unplug(each);
}

// Stick, button and trigger states are set on SDL's virtual joystick, not put in the injected
// queue: they take effect when SDL next updates its joysticks.
void SetVirtualPadStick(double x, double y, int pad) {
    SDL_Joystick *joystick = VirtualPad(pad);
    if (!joystick)
        return;
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, AxisValue(x));
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, AxisValue(y));
}

void SetVirtualPadButton(TPadButton button, bool down, int pad) {
    SDL_Joystick *joystick = VirtualPad(pad);
    if (!joystick)
        return;
    int index = SDL_CONTROLLER_BUTTON_A;
    switch (button) {
    case TPadButton::A:
        index = SDL_CONTROLLER_BUTTON_A;
        break;
    case TPadButton::B:
        index = SDL_CONTROLLER_BUTTON_B;
        break;
    case TPadButton::Back:
        index = SDL_CONTROLLER_BUTTON_BACK;
        break;
    case TPadButton::Start:
        index = SDL_CONTROLLER_BUTTON_START;
        break;
    }
    SDL_JoystickSetVirtualButton(joystick, index, down ? SDL_PRESSED : SDL_RELEASED);
}

// The pull from 0 to 1 is stretched over the whole axis: 0 gives -32767, 0.5 gives 0 and 1 gives
// 32767.
void SetVirtualPadTrigger(double pull, int pad) {
    if (SDL_Joystick *joystick = VirtualPad(pad))
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
                                   AxisValue(std::clamp(pull, 0.0, 1.0) * 2 - 1));
}

void PushText(const std::string &utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Longer text is cut to fit; the last byte stays zero from the event's initialisation and ends
    // the string.
    std::strncpy(e.text.text, utf8.c_str(), sizeof e.text.text - 1);
    Push(e);
}

// The place goes into the event only. SDL's mouse state, which the pointer is read from, does not
// move; WarpPointer is for that.
void PushMouseButton(bool down, int button, int clicks, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = static_cast<Uint8>(clicks);
    e.button.x = x;
    e.button.y = y;
    Push(e);
}

// Only the notice is sent; the renderer and its textures stay as they are.
void PushRenderReset(bool device) {
    SDL_Event e{};
    e.type = device ? SDL_RENDER_DEVICE_RESET : SDL_RENDER_TARGETS_RESET;
    Push(e);
}

void WarpPointer(int x, int y) {
    if (SDL_Window *window = GameWindow()) {
        SDL_WarpMouseInWindow(window, x, y);
        // Lets SDL take in the window system's answer, so that the mouse state can follow the
        // move.
        SDL_PumpEvents();
    }
}

// Both are 0 without a window. The size is in window units, which on a scaled output differ from
// pixels.
void WindowSize(int &width, int &height) {
    width = height = 0;
    if (SDL_Window *window = GameWindow())
        SDL_GetWindowSize(window, &width, &height);
}

bool CursorShown() {
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}
} // namespace platform::test_hooks
