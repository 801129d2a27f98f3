#include "framework/Application.h"

#include "framework/Clock.h"
#include "framework/Exception.h"
#include "framework/Form.h"
#include "framework/Timer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <limits>

TApplication *Application = nullptr;

TApplication::TApplication() : TComponent(nullptr) {
    if (!Application)
        Application = this;
}

TApplication::~TApplication() {
    // The forms and their components go while the application still answers their calls.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {
    // The event queue and the timers; the display brings up video when it takes the screen.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        throw Exception(std::string("Cannot start the event queue: ") + SDL_GetError());
}

void TApplication::ShowMainForm() {
    if (!FMainForm)
        return;
    // Showing the main form activates it; its components set themselves up from there, before
    // the loop takes its first message.
    try {
        FMainForm->Activate();
    } catch (const std::exception &error) {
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

void TApplication::Step(int count) {
    for (int i = 0; i < count && !FTerminated; ++i) {
        try {
            HandleMessage();
        } catch (const std::exception &error) {
            HandleException(error);
        }
    }
}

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
    CheckTimers();
    if (FQueue.empty())
        return false;
    TMessage message = FQueue.front();
    FQueue.pop_front();
    bool handled = false;
    if (OnMessage)
        OnMessage(message, handled);
    if (!handled)
        Dispatch(message);
    return true;
}

void TApplication::Dispatch(TMessage &message) {
    switch (message.Kind) {
    case TMessageKind::Timer:
        if (message.Timer)
            message.Timer->DeliverTick();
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

void TApplication::Idle() {
    bool done = true;
    if (OnIdle)
        OnIdle(this, done);
    if (!done || FTerminated || !FQueue.empty())
        return;
    // Nothing to draw and nothing waiting: sleep until an event comes or a timer falls due.
    int timeout = -1;
    const uint64_t now = Clock().NowMs();
    for (TTimer *timer : FTimers) {
        if (!timer->Running() || timer->TickPending())
            continue;
        const uint64_t wait = timer->DueMs() > now ? timer->DueMs() - now : 0;
        const int capped = static_cast<int>(std::min<uint64_t>(wait, 1u << 30));
        timeout = timeout < 0 ? capped : std::min(timeout, capped);
    }
    if (timeout != 0)
        Clock().WaitForEvent(timeout);
}

void TApplication::CheckTimers() {
    const uint64_t now = Clock().NowMs();
    for (TTimer *timer : FTimers) {
        if (!timer->Running() || timer->TickPending() || now < timer->DueMs())
            continue;
        TMessage tick;
        tick.Kind = TMessageKind::Timer;
        tick.Timer = timer;
        PostMessage(tick);
        timer->TickPosted(now);
    }
}

void TApplication::RemoveTimerMessages(TTimer *timer) {
    FQueue.erase(std::remove_if(FQueue.begin(), FQueue.end(),
                                [timer](const TMessage &m) {
                                    return m.Kind == TMessageKind::Timer && m.Timer == timer;
                                }),
                 FQueue.end());
}

void TApplication::RemoveTimer(TTimer *timer) {
    RemoveTimerMessages(timer);
    FTimers.erase(std::remove(FTimers.begin(), FTimers.end(), timer), FTimers.end());
}

void TApplication::Minimize() {
    FMinimized = true;
    if (OnMinimize)
        OnMinimize();
}

void TApplication::HandleException(const std::exception &error) {
    if (OnException)
        OnException(this, error);
    else
        ShowException(error);
}

void TApplication::ShowException(const std::exception &error) {
    std::string text = error.what();
    if (!text.empty() && text.back() != '.')
        text += '.';
    const std::string title = FTitle.empty() ? "Error" : FTitle;
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    if (ErrorBox) {
        ErrorBox(title, text);
        return;
    }
    // Without a desktop the box cannot show; the line on stderr has told it already.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

namespace {
// The 8-bit character of one code point typed, or -1 when it has none (the game's character
// set is Latin-1).
void AppendTyped(std::deque<TMessage> &queue, const char *utf8) {
    const auto *p = reinterpret_cast<const unsigned char *>(utf8);
    while (*p) {
        uint32_t code;
        int extra;
        if (*p < 0x80) {
            code = *p;
            extra = 0;
        } else if ((*p & 0xE0) == 0xC0) {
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
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p)
            code = (code << 6) | (*p & 0x3Fu);
        if (code >= 32 && code <= 255 && code != 127) {
            TMessage key;
            key.Kind = TMessageKind::KeyPress;
            key.Key = static_cast<uint8_t>(code);
            queue.push_back(key);
        }
    }
}
} // namespace

void TApplication::PumpEvents() {
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        TMessage message;
        switch (event.type) {
        case SDL_QUIT:
            message.Kind = TMessageKind::Close;
            PostMessage(message);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                message.Kind = TMessageKind::Close;
                PostMessage(message);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                message.Kind = TMessageKind::ActivateApp;
                PostMessage(message);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                message.Kind = TMessageKind::DeactivateApp;
                PostMessage(message);
            }
            break;
        case SDL_KEYDOWN:
            // Keys that type a control character; letters and signs come as text input.
            // A held key repeats, as the system's key presses always did.
            switch (event.key.keysym.sym) {
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                message.Key = 13;
                break;
            case SDLK_ESCAPE:
                message.Key = 27;
                break;
            case SDLK_BACKSPACE:
                message.Key = 8;
                break;
            default:
                break;
            }
            if (message.Key) {
                message.Kind = TMessageKind::KeyPress;
                PostMessage(message);
            }
            break;
        case SDL_TEXTINPUT:
            AppendTyped(FQueue, event.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            message.Kind =
                event.type == SDL_MOUSEBUTTONDOWN ? TMessageKind::MouseDown : TMessageKind::MouseUp;
            message.Button = event.button.button;
            message.X = event.button.x;
            message.Y = event.button.y;
            message.Clicks = event.button.clicks;
            PostMessage(message);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            message.Kind = TMessageKind::SurfacesLost;
            PostMessage(message);
            break;
        default:
            break;
        }
    }
}
