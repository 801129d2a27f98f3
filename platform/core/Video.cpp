// SPDX-License-Identifier: GPL-2.0-or-later
// The window of the build without a display: the picture is kept in memory and shown nowhere,
// one present a retrace of a 60 Hz desktop. A game nobody can see is no game: only a run that
// asks by name for a driver that shows nothing has it (SDL_VIDEODRIVER=dummy or offscreen, as
// the tests and the timed demos ask for it on every build).
#include "platform/Video.h"
#include "platform/FramePacer.h"
#include "platform/core/Window.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace platform {
namespace {
bool AskedForNoScreen() {
    const char *asked = std::getenv("SDL_VIDEODRIVER");
    std::istringstream names(asked ? asked : "");
    std::string name;
    while (std::getline(names, name, ','))
        if (name == "dummy" || name == "offscreen")
            return true;
    return false;
}
} // namespace

void StartVideo() {
    if (!AskedForNoScreen())
        throw TVideoError(TVideoFailure::NoVideo,
                          "this build has no display (SDL_VIDEODRIVER=dummy runs it unseen)");
}

void StopVideo() {}

void SetWindowClass(const std::string &) {}

struct TVideo::TState {
    int32_t Width = 0;
    int32_t Height = 0;
    bool WaitForRetrace = true;
    bool Fullscreen = true;
    TWindowSize Window;
    TFramePacer Pacer{16667};
    // What the last present showed; not valid: the next one shows everything.
    std::vector<uint8_t> Page;
    std::array<uint32_t, 256> Colours{};
    bool Valid = false;
};

TVideo::TVideo(const TVideoSettings &settings) : F(std::make_unique<TState>()) {
    if (settings.Width <= 0 || settings.Height <= 0)
        throw TVideoError(TVideoFailure::NoWindow, "no picture size");
    F->Width = settings.Width;
    F->Height = settings.Height;
    F->WaitForRetrace = settings.WaitForRetrace;
    F->Fullscreen = settings.Fullscreen;
    if (settings.WindowWidth > 0 && settings.WindowHeight > 0) {
        F->Window = {std::min(settings.WindowWidth, core::DesktopWidth),
                     std::min(settings.WindowHeight, core::DesktopHeight)};
    } else {
        const int32_t factor = std::max(1, std::min(core::DesktopWidth / settings.Width,
                                                    core::DesktopHeight / settings.Height));
        F->Window = {std::min(settings.Width * factor, core::DesktopWidth),
                     std::min(settings.Height * factor, core::DesktopHeight)};
    }
    F->Page.resize(static_cast<size_t>(F->Width) * static_cast<size_t>(F->Height));
    core::SetCurrentVideo(this, settings);
}

TVideo::~TVideo() {
    core::ForgetCurrentVideo(this);
}

uint64_t TVideo::RefreshPeriodUs() const {
    return F->Pacer.PeriodUs();
}

TVideo::TPresented TVideo::Present(const uint8_t *page, int32_t pitch, const uint32_t *colours) {
    const auto width = static_cast<size_t>(F->Width);
    bool same = F->Valid && std::memcmp(colours, F->Colours.data(), sizeof F->Colours) == 0;
    for (int32_t row = 0; same && row < F->Height; ++row)
        same = std::memcmp(page + int64_t{row} * pitch, F->Page.data() + row * width, width) == 0;
    if (same) {
        if (F->WaitForRetrace)
            F->Pacer.SkipPresent();
        return TPresented::Unchanged;
    }
    for (int32_t row = 0; row < F->Height; ++row)
        std::memcpy(F->Page.data() + row * width, page + int64_t{row} * pitch, width);
    std::memcpy(F->Colours.data(), colours, sizeof F->Colours);
    F->Valid = true;
    // Shown at once: the retrace it would have waited for is slept to.
    if (F->WaitForRetrace)
        F->Pacer.AfterPresent(0);
    return TPresented::Shown;
}

bool TVideo::AwaitFrame(int) {
    return true;
}

void TVideo::Invalidate() {
    F->Valid = false;
}

bool TVideo::RecreateTexture() {
    F->Valid = false;
    return true;
}

void TVideo::Minimize() {}

void TVideo::SetFullscreen(bool fullscreen) {
    if (fullscreen != F->Fullscreen)
        F->Valid = false;
    F->Fullscreen = fullscreen;
}

bool TVideo::Fullscreen() const {
    return F->Fullscreen;
}

TVideo::TWindowSize TVideo::WindowSize() const {
    // As large as the desktop is the desktop's size, not one the player chose.
    if (F->Window.Width >= core::DesktopWidth && F->Window.Height >= core::DesktopHeight)
        return {};
    return F->Window;
}

void TVideo::ConfinePointer(bool) {}

void TVideo::WindowChanged() {
    F->Valid = false;
}

std::string TVideo::RendererName() const {
    return "none";
}

uint64_t TVideo::CommittedFrames() const {
    return 0;
}
} // namespace platform
