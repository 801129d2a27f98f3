// SPDX-License-Identifier: GPL-2.0-or-later
// The events, the clock and the error box of the build without a display: the only input is
// what the test hooks put in (and SIGINT or SIGTERM, a quit), the clock is the system's steady
// one, and an error box shows nowhere.
#include "platform/Events.h"
#include "platform/Clock.h"
#include "platform/ErrorBox.h"
#include "platform/core/Window.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <iterator>
#include <string>
#include <thread>

namespace platform {
namespace {
std::atomic<bool> gStarted{false};

class TSteadyClock : public TClock {
  public:
    uint64_t NowUs() override {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(now).count());
    }
    void SleepUs(uint64_t us) override {
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    }
    void WaitForEvent(int timeoutMs) override {
        if (gStarted.load())
            core::WaitForInput(timeoutMs);
        else if (timeoutMs > 0)
            // No event source at all: only the timers can wake us.
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    }
};

TSteadyClock realClock;
std::atomic<bool> gScreenshotWanted{false};

class TPutInEvents : public TEventSource {
  public:
    bool Poll(TEvent &event) override {
        if (!EventsStarted())
            return false;
        while (core::TakeInput(event)) {
            if (event.Kind == TEventKind::Key && event.Key == TKey::Other) {
                // F12 asks for a picture and is no key of the game's; no other key is passed on.
                if (event.Text == core::ScreenshotKeyName)
                    gScreenshotWanted.store(true);
                continue;
            }
            // Alt+Enter switches between the whole desktop and a window (which draws it anew),
            // and is no Enter.
            if (event.Kind == TEventKind::Key && event.Key == TKey::Enter && event.Alt) {
                if (TVideo *video = core::CurrentVideo())
                    video->SetFullscreen(!video->Fullscreen());
                event = TEvent{};
                event.Kind = TEventKind::Toggled;
            }
            if (event.Kind == TEventKind::RenderReset)
                if (TVideo *video = core::CurrentVideo())
                    video->Invalidate();
            return true;
        }
        return false;
    }
};

TPutInEvents putInEvents;

// SIGINT and SIGTERM ask the program to end, as the window system's close does, where nobody
// else took them first.
constexpr int QuitSignals[] = {SIGINT, SIGTERM};
bool gQuitSignalsTaken[std::size(QuitSignals)] = {};

void OnQuitSignal(int) {
    core::AskToQuit();
}

void TakeQuitSignals() {
    for (size_t i = 0; i < std::size(QuitSignals); ++i) {
        struct sigaction was = {};
        if (sigaction(QuitSignals[i], nullptr, &was) != 0 || was.sa_handler != SIG_DFL)
            continue;
        struct sigaction handler = {};
        handler.sa_handler = OnQuitSignal;
        sigemptyset(&handler.sa_mask);
        gQuitSignalsTaken[i] = sigaction(QuitSignals[i], &handler, nullptr) == 0;
    }
}

void GiveQuitSignalsBack() {
    for (size_t i = 0; i < std::size(QuitSignals); ++i)
        if (gQuitSignalsTaken[i]) {
            std::signal(QuitSignals[i], SIG_DFL);
            gQuitSignalsTaken[i] = false;
        }
}
} // namespace

TClock &RealClock() {
    return realClock;
}

// No box can show without a desktop: the caller's line on stderr has told it.
void ShowErrorBox(const std::string &, const std::string &) {}

bool StartEvents(std::string &) {
    if (!gStarted.load())
        TakeQuitSignals();
    gStarted.store(true);
    return true;
}

bool EventsStarted() {
    return gStarted.load();
}

void StopEvents() {
    GiveQuitSignalsBack();
    core::ForgetInput();
    gStarted.store(false);
}

TEventSource &WindowSystemEvents() {
    return putInEvents;
}

bool TakeScreenshotRequest() {
    return gScreenshotWanted.exchange(false);
}

void Shutdown() {
    StopEvents();
}
} // namespace platform
