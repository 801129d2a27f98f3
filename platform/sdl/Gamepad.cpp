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

// What a pad's buttons mean to the game. A and the right trigger both strike, B and Back both
// leave, and every pad means the same: the meaning is held while any of its inputs on any pad
// is, so a strike is pressed by the first of them to go down and released by the last to let go.
enum class TMeaning { Strike, Enter, Escape };
enum TInput { InputA, InputTrigger, InputStart, InputB, InputBack, InputCount };
constexpr TMeaning MeaningOf[InputCount] = {TMeaning::Strike, TMeaning::Strike, TMeaning::Enter,
                                            TMeaning::Escape, TMeaning::Escape};

struct TPad {
    SDL_GameController *Controller = nullptr;
    SDL_JoystickID Id = -1;
    bool Held[InputCount] = {};
};

std::vector<TPad> gPads;
bool gStarted = false;

TPad *PadOf(SDL_JoystickID id) {
    for (TPad &pad : gPads)
        if (pad.Id == id)
            return &pad;
    return nullptr;
}

// How many inputs of the open pads hold the meaning.
int HeldCount(TMeaning meaning) {
    int n = 0;
    for (const TPad &pad : gPads)
        for (int input = 0; input < InputCount; ++input)
            n += pad.Held[input] && MeaningOf[input] == meaning;
    return n;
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
    TPad pad;
    pad.Controller = controller;
    pad.Id = id;
    gPads.push_back(pad);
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

// A pad pulled out lets go of what it held; true with out set when that was the last strike
// held, so that the game's button does not stay down for good.
bool Close(SDL_JoystickID id, TEvent &out) {
    for (auto it = gPads.begin(); it != gPads.end(); ++it)
        if (it->Id == id) {
            const bool striking = HeldCount(TMeaning::Strike) > 0;
            SDL_GameControllerClose(it->Controller);
            gPads.erase(it);
            if (striking && HeldCount(TMeaning::Strike) == 0) {
                Click(false, out);
                return true;
            }
            return false;
        }
    return false;
}

// One input of a pad goes down or up: true with out set when that starts or ends its meaning
// over all the pads. Enter and Esc are keys, which are pressed and not released.
bool Hold(TPad &pad, TInput input, bool down, TEvent &out) {
    if (pad.Held[input] == down)
        return false;
    pad.Held[input] = down;
    const TMeaning meaning = MeaningOf[input];
    const int held = HeldCount(meaning);
    if (down ? held != 1 : held != 0)
        return false;
    switch (meaning) {
    case TMeaning::Strike:
        Click(down, out);
        return true;
    case TMeaning::Enter:
        out.Kind = TEventKind::Key;
        out.Key = TKey::Enter;
        return down;
    case TMeaning::Escape:
        out.Kind = TEventKind::Key;
        out.Key = TKey::Escape;
        return down;
    }
    return false;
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
        return Close(event.cdevice.which, out);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        TPad *pad = PadOf(event.cbutton.which);
        if (!pad)
            return false;
        const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
        switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
            return Hold(*pad, InputA, down, out);
        case SDL_CONTROLLER_BUTTON_START:
            return Hold(*pad, InputStart, down, out);
        case SDL_CONTROLLER_BUTTON_B:
            return Hold(*pad, InputB, down, out);
        case SDL_CONTROLLER_BUTTON_BACK:
            return Hold(*pad, InputBack, down, out);
        default:
            return false;
        }
    }
    case SDL_CONTROLLERAXISMOTION: {
        TPad *pad = PadOf(event.caxis.which);
        if (!pad || event.caxis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
            return false;
        // Between the two marks the trigger keeps what it was.
        if (event.caxis.value >= TriggerDown)
            return Hold(*pad, InputTrigger, true, out);
        if (event.caxis.value <= TriggerUp)
            return Hold(*pad, InputTrigger, false, out);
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
