// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/TestHooks.h"

#include <SDL.h>

#include <cstring>

namespace platform::test_hooks {
namespace {
void Push(SDL_Event &event) {
    SDL_PushEvent(&event);
}

SDL_Window *GameWindow() {
    return SDL_GetWindowFromID(1);
}
} // namespace

void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
}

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

void PushText(const std::string &utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8.c_str(), sizeof e.text.text - 1);
    Push(e);
}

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

void PushRenderReset(bool device) {
    SDL_Event e{};
    e.type = device ? SDL_RENDER_DEVICE_RESET : SDL_RENDER_TARGETS_RESET;
    Push(e);
}

void WarpPointer(int x, int y) {
    if (SDL_Window *window = GameWindow()) {
        SDL_WarpMouseInWindow(window, x, y);
        SDL_PumpEvents();
    }
}

void WindowSize(int &width, int &height) {
    width = height = 0;
    if (SDL_Window *window = GameWindow())
        SDL_GetWindowSize(window, &width, &height);
}

bool CursorShown() {
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}
} // namespace platform::test_hooks
