// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/Gamepad.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::sdl {
namespace {
// The stick's dead zone, as a share of its full push: a pad at rest never reads exactly 0.
constexpr double DeadZone = 0.2;
// The full push crosses the picture's width in half a second; the speed grows with the square
// of the push beyond the dead zone, so a small push moves a pixel or two a frame and the sword
// can rest on a head.
constexpr double FullSpeed = 1280.0;
// The right trigger strikes past half way and lets go below a quarter (no chatter in between).
constexpr int TriggerDown = 16384;
constexpr int TriggerUp = 8192;

struct TPad {
    SDL_GameController *Controller = nullptr;
    SDL_JoystickID Id = -1;
    bool TriggerHeld = false;
};

std::vector<TPad> gPads;
bool gStarted = false;

TPad *PadOf(SDL_JoystickID id) {
    for (TPad &pad : gPads)
        if (pad.Id == id)
            return &pad;
    return nullptr;
}

void Open(int deviceIndex) {
    SDL_GameController *controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller)
        return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // SDL tells of the pads present at the start once more when the queue starts.
    if (PadOf(id)) {
        SDL_GameControllerClose(controller);
        return;
    }
    gPads.push_back({controller, id, false});
}

void Close(SDL_JoystickID id) {
    for (auto it = gPads.begin(); it != gPads.end(); ++it)
        if (it->Id == id) {
            SDL_GameControllerClose(it->Controller);
            gPads.erase(it);
            return;
        }
}

// A strike: a left click where the pointer is.
void Click(bool down, TEvent &out) {
    out.Kind = down ? TEventKind::MouseDown : TEventKind::MouseUp;
    out.Button = 1;
    out.Clicks = 1;
    const TPicturePoint at = PointerNow();
    out.X = at.X;
    out.Y = at.Y;
}

double Axis(SDL_GameController *controller, SDL_GameControllerAxis axis) {
    return SDL_GameControllerGetAxis(controller, axis) / 32767.0;
}
} // namespace

void StartGamepads() {
    if (gStarted)
        return;
    gStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void StopGamepads() {
    for (TPad &pad : gPads)
        SDL_GameControllerClose(pad.Controller);
    gPads.clear();
    if (gStarted)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    gStarted = false;
}

bool FromGamepadEvent(const SDL_Event &event, TEvent &out) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        Open(event.cdevice.which);
        return false;
    case SDL_CONTROLLERDEVICEREMOVED:
        Close(event.cdevice.which);
        return false;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
        switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
            Click(down, out);
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out.Kind = TEventKind::Key;
            out.Key = TKey::Enter;
            return down;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            out.Kind = TEventKind::Key;
            out.Key = TKey::Escape;
            return down;
        default:
            return false;
        }
    }
    case SDL_CONTROLLERAXISMOTION: {
        TPad *pad = PadOf(event.caxis.which);
        if (!pad || event.caxis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
            return false;
        if (!pad->TriggerHeld && event.caxis.value >= TriggerDown) {
            pad->TriggerHeld = true;
            Click(true, out);
            return true;
        }
        if (pad->TriggerHeld && event.caxis.value <= TriggerUp) {
            pad->TriggerHeld = false;
            Click(false, out);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void StickVelocity(double &vx, double &vy) {
    vx = 0;
    vy = 0;
    double strongest = 0;
    for (const TPad &pad : gPads) {
        const double x = Axis(pad.Controller, SDL_CONTROLLER_AXIS_LEFTX);
        const double y = Axis(pad.Controller, SDL_CONTROLLER_AXIS_LEFTY);
        const double r = std::hypot(x, y);
        if (r <= DeadZone || r <= strongest)
            continue;
        strongest = r;
        const double push = std::min(1.0, (r - DeadZone) / (1.0 - DeadZone));
        const double speed = FullSpeed * push * push;
        vx = speed * x / r;
        vy = speed * y / r;
    }
}
} // namespace platform::sdl
