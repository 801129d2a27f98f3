// SPDX-License-Identifier: GPL-2.0-or-later
// The sound output of the build without a display: nothing is heard, but everything keeps time
// as on a real output. A channel plays its clip for as long as the clip lasts (or until halted,
// when it loops), the volumes hold as they are set, and the first opening says that it fell
// back to silence, unless the run asked for a driver that plays nothing (SDL_AUDIODRIVER=dummy
// or disk, as the tests ask for on every build) or the player asked for silence.
#include "platform/Audio.h"
#include "platform/Clock.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform::audio {
namespace {
struct TSamples {
    const int16_t *Samples = nullptr;
    size_t Count = 0;
};

struct TChannel {
    const TSamples *Clip = nullptr;
    uint64_t StartUs = 0;
    bool Loop = false;
};

std::mutex gLock;
std::vector<TChannel> gChannels;
bool gOpen = false;
bool gSilentTold = false; // every later opening is silent without a word
std::atomic<bool> gNoThread{false};

bool AskedForSilentDriver() {
    const char *asked = std::getenv("SDL_AUDIODRIVER");
    return asked && (std::strcmp(asked, "dummy") == 0 || std::strcmp(asked, "disk") == 0);
}

uint64_t LengthUs(const TSamples &clip) {
    const uint64_t frames = clip.Count / Channels;
    return frames * 1'000'000 / Frequency;
}
} // namespace

TOpening OpenOutput() {
    TOpening opening;
    if (gNoThread.load())
        return opening;
    if (!gSilentTold && !AskedForSilentDriver()) {
        opening.FellBack = true;
        opening.Why = "this build has no sound output";
    }
    gSilentTold = true;
    const std::lock_guard lock(gLock);
    gOpen = true;
    gChannels.clear();
    opening.Open = true;
    return opening;
}

void OpenOutputSoon() {}

void ChooseSilentOutput() {
    gSilentTold = true;
}

void CloseOutput() {
    const std::lock_guard lock(gLock);
    gOpen = false;
    gChannels.clear();
}

bool OutputReady() {
    const std::lock_guard lock(gLock);
    return gOpen;
}

bool OutputLost() {
    return false;
}

void SimulateDeviceRemoval() {}

void SimulateNoOutputThread(bool noThread) {
    gNoThread.store(noThread);
}

// No music source is ever read: nothing would hear it.
void SetMusicSource(TMusicSource, void *) {}

// The channels play nothing to make louder or softer.
void ApplySoundVolume() {}

void WatchFinishedMix(TMixWatcher) {}

void SetChannelCount(int count) {
    const std::lock_guard lock(gLock);
    gChannels.resize(static_cast<size_t>(std::max(0, count)));
}

void DropAllChannels() {
    const std::lock_guard lock(gLock);
    gChannels.clear();
}

bool ChannelPlaying(int channel) {
    const std::lock_guard lock(gLock);
    if (channel < 0 || static_cast<size_t>(channel) >= gChannels.size())
        return false;
    const TChannel &playing = gChannels[static_cast<size_t>(channel)];
    if (!playing.Clip)
        return false;
    return playing.Loop || RealClock().NowUs() - playing.StartUs < LengthUs(*playing.Clip);
}

void HaltChannel(int channel) {
    const std::lock_guard lock(gLock);
    if (channel >= 0 && static_cast<size_t>(channel) < gChannels.size())
        gChannels[static_cast<size_t>(channel)] = TChannel{};
}

TClip::TClip(int16_t *samples, size_t count) : FChunk(new TSamples{samples, count}) {}

TClip::~TClip() {
    const auto *clip = static_cast<TSamples *>(FChunk);
    {
        // A channel still holding it plays it no more.
        const std::lock_guard lock(gLock);
        for (TChannel &channel : gChannels)
            if (channel.Clip == clip)
                channel = TChannel{};
    }
    delete clip;
}

bool TClip::Play(int channel, bool loop) const {
    const std::lock_guard lock(gLock);
    if (!gOpen || channel < 0 || static_cast<size_t>(channel) >= gChannels.size())
        return false;
    gChannels[static_cast<size_t>(channel)] = {static_cast<const TSamples *>(FChunk),
                                               RealClock().NowUs(), loop};
    return true;
}
} // namespace platform::audio
