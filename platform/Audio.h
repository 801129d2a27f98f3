// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The sound output of the process: one device at 44,100 Hz, 16-bit stereo, mixing numbered
// channels and one music source. Sound is heard only while the game's window has the focus
// (platform/Focus.h): the mix goes on meanwhile, silent, so that every sound is where it should
// be on return. Everything here is called on the GUI thread; the music source and the mix
// watcher run on the audio thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio {
inline constexpr int Frequency = 44100;
inline constexpr int Channels = 2;
inline constexpr int DeviceFrames = 512; // ~12 ms a device buffer: short enough for a shot

// ---- the output

struct TOpening {
    bool Open = false;
    // This opening found no device and fell back to a silent output (Why: the system's
    // reason). Every later opening takes the silent output at once and says nothing.
    bool FellBack = false;
    std::string Why;
};

// Opens the output: the system's own device (SDL_AUDIODRIVER may name another driver; the
// tests use "disk"), else a silent one. Open is false when not even that could be had. Takes
// the opening OpenOutputSoon began, once it is through.
TOpening OpenOutput();
// Begins the next opening now, on a thread of its own, and returns at once: finding the
// system's device (or giving up on it, which costs SDL a tenth of a second on a machine without
// one) need not hold up whatever the GUI thread does meanwhile. Nothing else here may be called
// until OpenOutput has taken it; CloseOutput and the platform's Shutdown wait for it.
void OpenOutputSoon();
// The player asked for silence: every opening from now on takes the silent output at once, as
// on a machine without a sound device, and says nothing.
void ChooseSilentOutput();
// Every channel falls silent, the music source is taken away, and the device is let go.
void CloseOutput();
// The output is open in our format (and not by someone else in another).
bool OutputReady();
// The device was removed or reset since the last opening.
bool OutputLost();
// Tests: as if the device were unplugged now.
void SimulateDeviceRemoval();
// Tests: as if no thread could be had for the output from now on (as under ulimit -u): every
// opening fails, the silent one too, until this is called with false.
void SimulateNoOutputThread(bool noThread);

// Renders bytes of 16-bit stereo into the mix, below the channels. nullptr takes it away;
// once the call returns an earlier source runs no more. Only while the output is open: an
// opening starts without one.
using TMusicSource = void (*)(void *arg, uint8_t *stream, int bytes);
void SetMusicSource(TMusicSource source, void *arg);

// ---- loudness, in percent: 100 plays the samples as they are, 0 is silent while everything
// goes on playing. The channels (every sound) and the music source have one each; both hold
// from the call on, for what plays now and for every later opening. Out of range is clamped.

inline constexpr int FullVolume = 100;
void SetSoundVolume(int percent);
void SetMusicVolume(int percent);
int SoundVolume();
int MusicVolume();
// The factor both apply, out of MixScale (the mixer's own scale): one rounding for both.
inline constexpr int MixScale = 128;
int MixFactor(int percent);
// The implementation's: puts SoundVolume() in force on every channel there is (SetSoundVolume
// calls it; new channels take it as they are made).
void ApplySoundVolume();

// Measurements: sees every finished mix (count samples, before the focus mute); nullptr
// stops it. Only while the output is open.
using TMixWatcher = void (*)(const int16_t *samples, int count);
void WatchFinishedMix(TMixWatcher watcher);

// ---- channels: one sound each, so that stopping one never cuts another

// An opening starts with none.
void SetChannelCount(int count);
// Every channel falls silent and goes; once this returns no channel reads its samples.
void DropAllChannels();
bool ChannelPlaying(int channel);
void HaltChannel(int channel);

// What a channel plays: a header over 16-bit stereo samples at Frequency that belong to the
// caller and must outlive the clip and every play of it.
class TClip {
  public:
    TClip(int16_t *samples, size_t count);
    ~TClip();
    TClip(const TClip &) = delete;
    TClip &operator=(const TClip &) = delete;
    bool Made() const { return FChunk != nullptr; }
    // Starts on the channel from the first sample, once or looping without a seam; false when
    // the mixer refuses.
    bool Play(int channel, bool loop) const;

  private:
    void *FChunk;
};

// ---- conversion

// Samples as a sound file holds them: 8-bit unsigned or 16-bit signed little-endian,
// interleaved channels.
struct TPcmFormat {
    int Bits = 16;
    int Channels = 1;
    int Rate = Frequency;
};
enum class TConversion { Done, Refused, NoMemory };
// Converts bytes (whole frames) into 16-bit samples at Frequency with outChannels channels
// (1 or 2). A mono sound converted to 2 channels is copied to both sides before resampling.
TConversion ConvertPcm(const TPcmFormat &from, const uint8_t *data, size_t bytes, int outChannels,
                       std::vector<int16_t> &out);
} // namespace platform::audio
