// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Holds the making of the music engine back just before its soundfont until the test lets it
// go, so that a test sees what happens while the engine is still being made, and tells when the
// GUI thread starts waiting for it. Make it before the music component and let it outlive it:
// the engine's thread calls into it.
#include "pack/audio/GameMidi.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace audio_test {

class THeldSoundFont {
  public:
    THeldSoundFont() {
        SetSoundFontLoadHook([this] { Hold(); });
        SetEngineWaitHook([this] {
            {
                std::lock_guard<std::mutex> lock(FMutex);
                FWaitedOn = true;
            }
            FChanged.notify_all();
        });
    }
    ~THeldSoundFont() {
        Release();
        SetEngineWaitHook(nullptr);
        SetSoundFontLoadHook(nullptr);
    }
    THeldSoundFont(const THeldSoundFont &) = delete;
    THeldSoundFont &operator=(const THeldSoundFont &) = delete;

    // Waits until the making has come to the soundfont; false when it did not within 10 s.
    bool WaitUntilHeld() {
        std::unique_lock<std::mutex> lock(FMutex);
        return FChanged.wait_for(lock, Patience, [this] { return FHeld; });
    }
    // Waits until the GUI thread waits for the engine; false when it did not within 10 s.
    bool WaitUntilWaitedOn() {
        std::unique_lock<std::mutex> lock(FMutex);
        return FChanged.wait_for(lock, Patience, [this] { return FWaitedOn; });
    }
    // Lets the making go once the GUI thread waits for it (from a thread of the test's own).
    void ReleaseWhenWaitedOn() {
        WaitUntilWaitedOn();
        Release();
    }
    void Release() {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FReleased = true;
        }
        FChanged.notify_all();
    }
    // The making has come to the soundfont.
    bool Held() const {
        std::lock_guard<std::mutex> lock(FMutex);
        return FHeld;
    }
    // The making went on past the hold.
    bool Passed() const {
        std::lock_guard<std::mutex> lock(FMutex);
        return FPassed;
    }
    // The making stopped waiting for Release after 10 s: someone waited for the engine
    // while it was held.
    bool GaveUp() const {
        std::lock_guard<std::mutex> lock(FMutex);
        return FGaveUp;
    }

  private:
    static constexpr std::chrono::seconds Patience{10};

    void Hold() {
        std::unique_lock<std::mutex> lock(FMutex);
        FHeld = true;
        FChanged.notify_all();
        FGaveUp = !FChanged.wait_for(lock, Patience, [this] { return FReleased; });
        FPassed = true;
    }

    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    bool FHeld = false;
    bool FReleased = false;
    bool FWaitedOn = false;
    bool FPassed = false;
    bool FGaveUp = false;
};

} // namespace audio_test
