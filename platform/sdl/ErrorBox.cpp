// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/ErrorBox.h"

#include "platform/FontLookup.h"

#include <SDL.h>

namespace platform {
void ShowErrorBox(const std::string &title, const std::string &text) {
    // Where SDL 2 cannot show the box itself it forks a helper program and, in SDL 2.32, closes
    // a descriptor of its pipe twice: the second close hits whatever another thread opened in
    // between, such as fontconfig reading its configuration for the look-up begun ahead, which
    // then says so on stderr. Nothing of ours runs beside the box.
    FinishFontLookupAhead();
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}
} // namespace platform
