// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Events.h"

#include "platform/Focus.h"
#include "platform/sdl/AudioOpening.h"
#include "platform/sdl/CurrentWindow.h"
#include "platform/sdl/Gamepad.h"
#include "platform/sdl/InjectedEvents.h"
#include "platform/wayland/ConnectionLoss.h"

#include <SDL.h>

namespace platform {
namespace {
TKey KeyOf(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return TKey::Enter;
    case SDLK_ESCAPE:
        return TKey::Escape;
    case SDLK_BACKSPACE:
        return TKey::Backspace;
    default:
        return TKey::Other;
    }
}

// The window events we pass on; false for the rest.
bool FromWindowEvent(const SDL_WindowEvent &window, TEvent &out) {
    // Whatever shows the window again needs the whole picture, changed or not (a new size is
    // told to the window itself below).
    switch (window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        sdl::InvalidateCurrentWindow();
        break;
    default:
        break;
    }
    switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        out.Kind = TEventKind::Quit;
        return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        SetAppFocused(true);
        out.Kind = TEventKind::FocusGained;
        return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        SetAppFocused(false);
        out.Kind = TEventKind::FocusLost;
        return true;
    case SDL_WINDOWEVENT_EXPOSED:
        out.Kind = TEventKind::Exposed;
        return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (TVideo *video = sdl::CurrentVideo())
            video->WindowChanged();
        out.Kind = TEventKind::Resized;
        return true;
    default:
        return false;
    }
}

bool gScreenshotWanted = false;

void ToggleFullscreen() {
    if (TVideo *video = sdl::CurrentVideo())
        video->SetFullscreen(!video->Fullscreen());
}

bool Translate(const SDL_Event &event, TEvent &out) {
    switch (event.type) {
    case SDL_QUIT:
        // SDL's Wayland driver quits when the compositor's connection breaks: that is the
        // display lost, as on X11, not the player closing the window.
        wayland::EndIfWindowDisplayLost(sdl::CurrentSdlWindow());
        out.Kind = TEventKind::Quit;
        return true;
    case SDL_WINDOWEVENT:
        return FromWindowEvent(event.window, out);
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_F12) {
            if (!event.key.repeat)
                gScreenshotWanted = true;
            return false;
        }
        // Keys that type a control character; letters and signs come as text input. A held key
        // repeats, as the system's key presses always did.
        out.Kind = TEventKind::Key;
        out.Key = KeyOf(event.key.keysym.sym);
        out.Alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        // Alt+Enter switches between the whole desktop and a window, and is no Enter: what is
        // passed on is the window's new mode.
        if (out.Key == TKey::Enter && out.Alt) {
            if (event.key.repeat)
                return false;
            ToggleFullscreen();
            out = TEvent{};
            out.Kind = TEventKind::Toggled;
            return true;
        }
        return out.Key != TKey::Other;
    case SDL_TEXTINPUT:
        out.Kind = TEventKind::Text;
        out.Text = event.text.text;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.Kind = event.type == SDL_MOUSEBUTTONDOWN ? TEventKind::MouseDown : TEventKind::MouseUp;
        out.Button = event.button.button;
        {
            // Where the click is on the picture, as the pointer reads it.
            const TPicturePoint at = sdl::PictureAtWindowPoint(event.button.x, event.button.y);
            out.X = at.X;
            out.Y = at.Y;
        }
        out.Clicks = event.button.clicks;
        return true;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        sdl::InvalidateCurrentWindow();
        out.Kind = TEventKind::RenderReset;
        return true;
    default:
        return sdl::FromGamepadEvent(event, out);
    }
}
} // namespace

bool StartEvents(std::string &error) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0) {
        sdl::StartGamepads();
        return true;
    }
    error = SDL_GetError();
    return false;
}

bool EventsStarted() {
    return SDL_WasInit(SDL_INIT_EVENTS) != 0;
}

void StopEvents() {
    sdl::StopGamepads();
    sdl::ClearInjectedEvents();
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

namespace {
class TSdlEvents : public TEventSource {
  public:
    bool Poll(TEvent &event) override {
        if (!EventsStarted())
            return false;
        SDL_Event raw;
        while (sdl::TakeInjectedEvent(raw) || SDL_PollEvent(&raw)) {
            event = TEvent{};
            if (Translate(raw, event))
                return true;
        }
        return false;
    }
};

TSdlEvents sdlEvents;
} // namespace

TEventSource &WindowSystemEvents() {
    return sdlEvents;
}

bool TakeScreenshotRequest() {
    const bool wanted = gScreenshotWanted;
    gScreenshotWanted = false;
    return wanted;
}

void Shutdown() {
    // An output still being opened on its own thread is through before SDL goes.
    audio::FinishOpeningAhead();
    sdl::StopGamepads();
    SDL_Quit();
}
} // namespace platform
