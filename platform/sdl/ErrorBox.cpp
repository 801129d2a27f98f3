// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/ErrorBox.h"

#include <SDL.h>

namespace platform {
void ShowErrorBox(const std::string &title, const std::string &text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}
} // namespace platform
