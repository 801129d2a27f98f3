// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/Application.h"

#include "framework/Exception.h"
#include "framework/Form.h"

#include "platform/Clock.h"
#include "platform/ErrorBox.h"
#include "platform/Events.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

// Runs the program's message loop. Run activates the main form and then repeats HandleMessage
// until the application is terminated: ProcessMessage gathers platform events and due timer ticks
// into one queue and handles a single message, and when there is none, Idle calls OnIdle and may
// sleep. OnMessage sees a message before Dispatch does and can keep it from going further. A
// standard exception thrown in a turn is reported through HandleException, and the loop goes on.
TApplication *Application = nullptr;

// The first application made becomes the global one; a later one leaves it alone, and the
// destructor clears the pointer only for its own object.
TApplication::TApplication() : TComponent(nullptr) {
    if (!Application)
        Application = this;
    // A timer switched off or going away takes its waiting tick with it.
    FTimers.DropTick = [this](TTimer *timer) {
        // Without this a queued tick would still point at the timer after it is gone, and Dispatch
        // would deliver to it. Other messages keep their order.
        FQueue.erase(std::remove_if(FQueue.begin(), FQueue.end(),
                                    [timer](const TMessage &m) {
                                        return m.Kind == TMessageKind::Timer && m.Timer == timer;
                                    }),
                     FQueue.end());
    };
}

// The count is asked anew on each turn, so the loop relies on a deleted component leaving the list
// by itself.
TApplication::~TApplication() {
    // The forms and their components go while the application still answers their calls.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
    if (Application == this)
        Application = nullptr;
}

// A failure here is thrown to the caller and does not pass through HandleException.
void TApplication::Initialize() {
    // The event queue and the timers; the display brings up video when it takes the screen.
    std::string error;
    if (!platform::StartEvents(error))
        throw Exception("Cannot start the event queue: " + error);
}

void TApplication::ShowMainForm() {
    if (!FMainForm)
        return;
    // Showing the main form activates it; its components set themselves up from there, before
    // the loop takes its first message.
    try {
        FMainForm->Activate();
    } catch (const std::exception &error) {
        // A failed activation is reported but ends nothing by itself: Run goes on into its loop
        // unless the application was terminated.
        HandleException(error);
    }
}

void TApplication::Run() {
    if (!FMainForm)
        return;
    ShowMainForm();
    while (!FTerminated) {
        try {
            HandleMessage();
        } catch (const std::exception &error) {
            HandleException(error);
        }
    }
}

void TApplication::HandleMessage() {
    if (!ProcessMessage())
        Idle();
}

// Runs up to count turns of the loop for a caller that drives it by hand. A turn that throws is
// reported and still counts. The main form is not activated here; ShowMainForm does that.
void TApplication::Step(int count) {
    for (int i = 0; i < count && !FTerminated; ++i) {
        try {
            HandleMessage();
        } catch (const std::exception &error) {
            HandleException(error);
        }
    }
}

// The condition is asked before each step and once after the last: with maxSteps 3, at most four
// times around three steps. It is asked before FTerminated, so a step that both meets it and ends
// the application gives true.
bool TApplication::RunUntil(const std::function<bool()> &done, int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
        if (done())
            return true;
        if (FTerminated)
            return false;
        Step();
    }
    return done();
}

bool TApplication::ProcessMessage() {
    PumpEvents();
    // Due ticks go through the queue like input, so OnMessage sees them too and a timer's handler
    // does not run in the middle of this call.
    FTimers.PostDueTicks(platform::Clock().NowMs(),
                         [this](const TMessage &tick) { PostMessage(tick); });
    if (FQueue.empty())
        return false;
    // Copied and removed before it is handled, because a handler may post messages or switch off a
    // timer, and both change the queue.
    TMessage message = FQueue.front();
    FQueue.pop_front();
    bool handled = false;
    if (OnMessage)
        OnMessage(message, handled);
    if (!handled)
        Dispatch(message);
    return true;
}

// Focus changes, lost surfaces and window changes fall to the default and do nothing here;
// OnMessage is where they can be acted on.
void TApplication::Dispatch(TMessage &message) {
    switch (message.Kind) {
    case TMessageKind::Timer:
        if (message.Timer)
            FTimers.Deliver(message.Timer);
        break;
    case TMessageKind::Close:
        if (FMainForm)
            FMainForm->Close();
        else
            Terminate();
        break;
    case TMessageKind::KeyPress:
    case TMessageKind::MouseDown:
    case TMessageKind::MouseUp:
        if (FMainForm)
            FMainForm->Dispatch(message);
        break;
    default:
        break;
    }
}

// OnIdle sets done to false to be called again without a wait, as long as no message comes.
void TApplication::Idle() {
    bool done = true;
    if (OnIdle)
        OnIdle(this, done);
    // Asked after OnIdle, which may itself have ended the application or posted a message;
    // sleeping then would hold that up.
    if (!done || FTerminated || !FQueue.empty())
        return;
    // Nothing to draw and nothing waiting: sleep until an event comes or a timer falls due.
    const int timeout = FTimers.MsUntilNextTick(platform::Clock().NowMs());
    if (timeout != 0)
        platform::Clock().WaitForEvent(timeout);
}

void TApplication::Minimize() {
    // Set before the call, so that the handler already finds the application minimized.
    FMinimized = true;
    if (OnMinimize)
        OnMinimize();
}

// A handler in OnException replaces the report altogether; it can call ShowException itself to
// have both.
void TApplication::HandleException(const std::exception &error) {
    if (OnException)
        OnException(this, error);
    else
        ShowException(error);
}

void TApplication::ShowException(const std::exception &error) {
    std::string text = error.what();
    // "disk full" becomes "disk full."; an empty text stays empty, and back() is not called on it.
    if (!text.empty() && text.back() != '.')
        text += '.';
    const std::string title = FTitle.empty() ? "Error" : FTitle;
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    // Flushed first, so that the line is out even if the box blocks or fails.
    std::fflush(stderr);
    if (ErrorBox) {
        ErrorBox(title, text);
        return;
    }
    // Without a desktop the box cannot show; the line on stderr has told it already.
    platform::ShowErrorBox(title, text);
}

namespace {
// Queues one key press per character typed that the game's character set (Latin-1) has; the
// rest of what was typed is dropped.
void AppendTyped(std::deque<TMessage> &queue, const char *utf8) {
    // Read as unsigned, since bytes from 0x80 up would be negative in a signed char and pass for
    // ASCII below.
    const auto *p = reinterpret_cast<const unsigned char *>(utf8);
    while (*p) {
        uint32_t code;
        int extra;
        if (*p < 0x80) {
            code = *p;
            extra = 0;
        } else if ((*p & 0xE0) == 0xC0) {
            // The lead byte gives the high bits, and each byte after it adds six. C3 A9 gives 3,
            // then 3 * 64 + 41 = 233, the Latin-1 code of é.
            code = *p & 0x1Fu;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            code = *p & 0x0Fu;
            extra = 2;
        } else {
            code = *p & 0x07u;
            extra = 3;
        }
        ++p;
        // Stops at a byte that is no continuation, the closing zero included, so a sequence cut
        // short does not run past the end of the text.
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p)
            code = (code << 6) | (*p & 0x3Fu);
        // The euro sign decodes to 8364 and is dropped. Control codes are dropped as well: Enter,
        // Escape and Backspace come as key events through KeyCode.
        if (code >= 32 && code <= 255 && code != 127) {
            TMessage key;
            key.Kind = TMessageKind::KeyPress;
            key.Key = static_cast<uint8_t>(code);
            queue.push_back(key);
        }
    }
}
// The control character a key types.
uint8_t KeyCode(platform::TKey key) {
    switch (key) {
    case platform::TKey::Enter:
        return 13;
    case platform::TKey::Escape:
        return 27;
    case platform::TKey::Backspace:
        return 8;
    default:
        // A key without a character is still posted as a key press, with code 0.
        return 0;
    }
}
} // namespace

void TApplication::PumpEvents() {
    platform::TEvent event;
    // Takes everything the platform has waiting, though ProcessMessage then handles one message a
    // turn; the rest stay queued. A fresh message for each event keeps one event's fields out of
    // the next.
    while (platform::PollEvent(event)) {
        TMessage message;
        switch (event.Kind) {
        // Closing goes through the queue and then the main form's Close, and does not end the loop
        // from here.
        case platform::TEventKind::Quit:
            message.Kind = TMessageKind::Close;
            PostMessage(message);
            break;
        case platform::TEventKind::FocusGained:
            message.Kind = TMessageKind::ActivateApp;
            PostMessage(message);
            break;
        case platform::TEventKind::FocusLost:
            message.Kind = TMessageKind::DeactivateApp;
            PostMessage(message);
            break;
        case platform::TEventKind::Key:
            message.Kind = TMessageKind::KeyPress;
            message.Key = KeyCode(event.Key);
            PostMessage(message);
            break;
        case platform::TEventKind::Text:
            // One text event may queue several key presses, or none when no character fits.
            AppendTyped(FQueue, event.Text.c_str());
            break;
        case platform::TEventKind::MouseDown:
        case platform::TEventKind::MouseUp:
            message.Kind = event.Kind == platform::TEventKind::MouseDown ? TMessageKind::MouseDown
                                                                         : TMessageKind::MouseUp;
            message.Button = event.Button;
            message.X = event.X;
            message.Y = event.Y;
            message.Clicks = event.Clicks;
            PostMessage(message);
            break;
        case platform::TEventKind::RenderReset:
            message.Kind = TMessageKind::SurfacesLost;
            PostMessage(message);
            break;
        case platform::TEventKind::Resized:
        case platform::TEventKind::Toggled:
            message.Kind = TMessageKind::WindowChanged;
            PostMessage(message);
            break;
        // Posts nothing; if the queue is otherwise empty, the turn goes on to Idle and so to
        // OnIdle.
        case platform::TEventKind::Exposed:
            break;
        }
    }
}
