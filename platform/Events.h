// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the window system tells the program, in our own terms. The framework turns these into the
// messages of its queue.
#include <cstdint>
#include <string>

namespace platform {
enum class TEventKind {
    Quit,        // the desktop asks the program to end (or the window's close button)
    FocusGained, // the game's window got the keyboard focus
    FocusLost,   // another program has it now
    Exposed,     // part of the window must be shown again (something covered it)
    Resized,     // the window changed size or mode (the player's resize, Alt+Enter)
    Key,         // Key: a key that types a control character
    Text,        // Text: characters typed, UTF-8
    MouseDown,   // Button, X, Y, Clicks
    MouseUp,     // Button, X, Y
    RenderReset, // the renderer threw its textures away (device or target reset)
    Toggled,     // Alt+Enter switched between the whole desktop and a window (done already)
};

enum class TKey { Other, Enter, Escape, Backspace };

struct TEvent {
    TEventKind Kind = TEventKind::Quit;
    TKey Key = TKey::Other;
    bool Alt = false; // Alt was held with the key
    std::string Text;
    int Button = 0; // 1 left, 2 middle, 3 right
    int X = 0;
    int Y = 0;
    int Clicks = 0;
};

// Starts the event queue and the timers; false (with the system's reason) when it cannot.
bool StartEvents(std::string &error);
bool EventsStarted();
// Stops the event queue again (tests start and stop it once per case).
void StopEvents();
// The next waiting event, or false when none waits: from the source in force.
bool PollEvent(TEvent &event);

// Where events come from: the window system, or a demo being recorded or played.
class TEventSource {
  public:
    virtual ~TEventSource() = default;
    virtual bool Poll(TEvent &event) = 0;
};
// The source in force; SetEventSource(nullptr) brings the window system's back.
TEventSource &EventSource();
// The window system's own source, whichever is in force.
TEventSource &WindowSystemEvents();
void SetEventSource(TEventSource *source);
// F12 asks for a picture of the screen. It is no event of the game's: the window system's
// events take it on their way, as they do Alt+Enter, so a demo neither keeps nor replays it, and
// one being played back can still be photographed. True once for each press since the last call.
bool TakeScreenshotRequest();

// Hands everything back to the system at the program's end.
void Shutdown();
} // namespace platform
