#pragma once
// The one audio output of the process: SDL_mixer opened at 44,100 Hz, 16-bit stereo. The sound
// effects (TGameAudio) and the music (TGameMidi) share it. Everything here runs on the GUI
// thread except the mixer callbacks, which only read atomics and the music hook.
#include <atomic>
#include <cstdint>
#include <vector>

namespace audio_output {
inline constexpr int Frequency = 44100;
inline constexpr int Channels = 2;
inline constexpr int DeviceFrames = 512; // ~12 ms a device buffer: short enough for a shot

using MusicHook = void (*)(void *arg, uint8_t *stream, int len);

class TAudioOutput {
  public:
    static TAudioOutput &Instance();

    // A component that needs the output counts itself in; the output closes when the last
    // one leaves.
    void AddUser();
    void RemoveUser();

    // Opens the output unless it is open already. Raises "Failed to Create DirectSound" when
    // not even the silent output can be had.
    void EnsureOpen();
    // Closes the output (when open) and opens a new one: every channel playing on the old one
    // falls silent, and buffers made before it count as lost.
    void OpenAfresh();
    // What OpenAfresh means to the sounds, without its cost: every channel falls silent and
    // buffers made before count as lost, but an output that is open in our format and still
    // there stays open (the music plays on unbroken). Else it opens afresh.
    void StartAfresh();
    // After the device went away: opens a new output, else does nothing.
    void RecoverIfLost();

    bool IsOpen() const { return FOpen; }
    bool Lost() const { return FLost.load(); }
    // Grows with every opening: a buffer made under another generation is lost.
    uint64_t Generation() const { return FGeneration; }
    bool Silent() const { return FSilent; }

    // One mixer channel per sound buffer, so that stopping one never cuts another.
    int AcquireChannel();
    void ReleaseChannel(int channel, uint64_t generation);

    // The music renders into the mix through this hook; it is set again on every opening.
    void SetMusicHook(MusicHook hook, void *arg);
    void ClearMusicHook(void *arg);

    // Sound is heard only while the game's window is active; the mix keeps running meanwhile.
    static void SetApplicationActive(bool active);
    static bool ApplicationActive();

    // The device was removed or reset (SDL reports it through its event queue).
    void MarkLost() { FLost.store(true); }

  private:
    TAudioOutput() = default;
    void Open();
    void Close();
    void OpenMixer();
    void UseDummyDriver();

    int FUsers = 0;
    bool FOpen = false;
    bool FSilent = false;
    bool FWatching = false;
    bool FAudioSubsystem = false; // we hold one start of SDL's audio subsystem
    std::atomic<bool> FLost{false};
    uint64_t FGeneration = 0;
    std::vector<bool> FChannelInUse;
    MusicHook FMusicHook = nullptr;
    void *FMusicArg = nullptr;
};
} // namespace audio_output
