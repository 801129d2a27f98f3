// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/Gamepad.h"

#include "platform/sdl/InjectedEvents.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform::sdl {
namespace {
// The stick's dead zone, as a share of its full push: a pad at rest never reads exactly 0.
constexpr double DeadZone = 0.2;
// A trigger counts as pulled past half way and as let go below a quarter (no chatter in
// between).
constexpr int TriggerDown = 16384;
constexpr int TriggerUp = 8192;

// The game's meanings; none until it gives them.
TPadMeanings gMeanings;

struct TPad {
    SDL_GameController *Controller = nullptr;
    SDL_JoystickID Id = -1;
    bool Held[PadInputs] = {};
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
int HeldCount(const TPadMeaning &meaning) {
    int n = 0;
    for (const TPad &pad : gPads)
        for (int input = 0; input < PadInputs; ++input)
            n += pad.Held[input] && gMeanings.Of[input] == meaning;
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

// A mouse button pressed or let go where the pointer is.
void Click(int button, bool down, TEvent &out) {
    out.Kind = down ? TEventKind::MouseDown : TEventKind::MouseUp;
    out.Button = button;
    out.Clicks = 1;
    const TPicturePoint at = PointerNow();
    out.X = at.X;
    out.Y = at.Y;
}

// A pad pulled out lets go of what it held; true with out set when that ends a mouse button's
// press, so that the game's button does not stay down for good. Where it ends more than one, the
// pad stays until each has been given: its removal is read again, before SDL's next event.
bool Close(const SDL_Event &event, TEvent &out) {
    auto it = gPads.begin();
    while (it != gPads.end() && it->Id != event.cdevice.which)
        ++it;
    if (it == gPads.end())
        return false;
    for (int input = 0; input < PadInputs; ++input) {
        const TPadMeaning meaning = gMeanings.Of[input];
        if (!it->Held[input] || meaning.Kind != TPadMeaning::TKind::MouseButton)
            continue;
        const int before = HeldCount(meaning);
        int own = 0;
        for (int each = 0; each < PadInputs; ++each)
            if (gMeanings.Of[each] == meaning && it->Held[each]) {
                it->Held[each] = false;
                ++own;
            }
        if (before == own) {
            Click(meaning.Button, false, out);
            InjectEvent(event);
            return true;
        }
    }
    SDL_GameControllerClose(it->Controller);
    gPads.erase(it);
    return false;
}

// One input of a pad goes down or up: true with out set when that starts or ends its meaning
// over all the pads. Keys are pressed and not released.
bool Hold(TPad &pad, TPadInput input, bool down, TEvent &out) {
    bool &held = pad.Held[static_cast<int>(input)];
    if (held == down)
        return false;
    held = down;
    const TPadMeaning &meaning = gMeanings[input];
    const int count = HeldCount(meaning);
    if (down ? count != 1 : count != 0)
        return false;
    switch (meaning.Kind) {
    case TPadMeaning::TKind::Nothing:
        return false;
    case TPadMeaning::TKind::MouseButton:
        Click(meaning.Button, down, out);
        return true;
    case TPadMeaning::TKind::Key:
        out.Kind = TEventKind::Key;
        out.Key = meaning.Key;
        return down;
    }
    return false;
}

// SDL's buttons as ours; false for a button that is not.
bool InputOfButton(uint8_t button, TPadInput &input) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        input = TPadInput::A;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
        input = TPadInput::B;
        return true;
    case SDL_CONTROLLER_BUTTON_X:
        input = TPadInput::X;
        return true;
    case SDL_CONTROLLER_BUTTON_Y:
        input = TPadInput::Y;
        return true;
    case SDL_CONTROLLER_BUTTON_BACK:
        input = TPadInput::Back;
        return true;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        input = TPadInput::Guide;
        return true;
    case SDL_CONTROLLER_BUTTON_START:
        input = TPadInput::Start;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        input = TPadInput::LeftStick;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        input = TPadInput::RightStick;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        input = TPadInput::LeftShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        input = TPadInput::RightShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        input = TPadInput::Up;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        input = TPadInput::Down;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        input = TPadInput::Left;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        input = TPadInput::Right;
        return true;
    default:
        return false;
    }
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
        return Close(event, out);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        TPad *pad = PadOf(event.cbutton.which);
        TPadInput input = TPadInput::A;
        if (!pad || !InputOfButton(event.cbutton.button, input))
            return false;
        return Hold(*pad, input, event.type == SDL_CONTROLLERBUTTONDOWN, out);
    }
    case SDL_CONTROLLERAXISMOTION: {
        TPad *pad = PadOf(event.caxis.which);
        if (!pad)
            return false;
        TPadInput input = TPadInput::A;
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
            input = TPadInput::LeftTrigger;
        else if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
            input = TPadInput::RightTrigger;
        else
            return false;
        // Between the two marks the trigger keeps what it was.
        if (event.caxis.value >= TriggerDown)
            return Hold(*pad, input, true, out);
        if (event.caxis.value <= TriggerUp)
            return Hold(*pad, input, false, out);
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
        // The push counted from the dead zone's edge, so that the pointer starts from rest there.
        const double push = std::min(1.0, (r - DeadZone) / (1.0 - DeadZone));
        const double speed = gMeanings.StickFullSpeed * push * push;
        vx = speed * x / r;
        vy = speed * y / r;
    }
}
} // namespace platform::sdl

namespace platform {
void SetPadMeanings(const TPadMeanings &meanings) {
    sdl::gMeanings = meanings;
}
} // namespace platform
