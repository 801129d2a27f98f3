// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The application object: its message loop with the idle, exception and message events, its
// main form, its title and its error box.
#include "framework/Component.h"
#include "framework/Messages.h"
#include "framework/TimerQueue.h"

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <vector>

class TForm;

using TIdleEvent = std::function<void(TComponent *sender, bool &done)>;
using TExceptionEvent = std::function<void(TComponent *sender, const std::exception &error)>;
using TMessageEvent = std::function<void(TMessage &message, bool &handled)>;

class TApplication : public TComponent {
  public:
    TApplication();
    ~TApplication() override;

    void Initialize();
    const std::string &Title() const { return FTitle; }
    void SetTitle(const std::string &title) { FTitle = title; }

    // Makes the form (with args after its owner) and reads its stored description, registered
    // under the form's class name. A failure goes to the error box and leaves no main form, so
    // Run returns at once.
    template <class F, class... Args> void CreateForm(F *&reference, const Args &...args) {
        reference = nullptr;
        try {
            auto *form = new F(this, args...);
            reference = form;
            try {
                form->ReadDescription();
            } catch (...) {
                reference = nullptr;
                delete form;
                throw;
            }
            if (!FMainForm)
                FMainForm = form;
        } catch (const std::exception &error) {
            ShowException(error);
            FExitCode = 1;
        }
    }
    TForm *MainForm() const { return FMainForm; }

    // Shows the main form (its first activation) and runs the loop until Terminate.
    void Run();
    // The first part of Run: showing the main form activates it.
    void ShowMainForm();
    // One step of the loop: handle one waiting message, or else go idle (and wait when the idle
    // handler is done).
    void HandleMessage();
    // Handles one waiting message; false when none waits.
    bool ProcessMessage();
    // For tests: count steps of the loop, with errors handled as Run handles them.
    void Step(int count = 1);
    // For tests: steps until done() holds (true) or maxSteps have passed (false).
    bool RunUntil(const std::function<bool()> &done, int maxSteps = 100000);
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    void Minimize();
    bool Minimized() const { return FMinimized; }

    TIdleEvent OnIdle;
    TExceptionEvent OnException;
    TMessageEvent OnMessage;
    std::function<void()> OnMinimize; // set by whoever owns the real window

    // Goes to OnException when someone has hooked it, else to the error box.
    void HandleException(const std::exception &error);
    // The standard error box: SDL's message box titled with the application's title, and the
    // same line on stderr.
    void ShowException(const std::exception &error);
    // Tests put a recorder here so that no box waits for a click.
    std::function<void(const std::string &title, const std::string &text)> ErrorBox;

    void PostMessage(const TMessage &message) { FQueue.push_back(message); }
    size_t WaitingMessages() const { return FQueue.size(); }
    // The timers whose ticks this loop posts.
    TTimerQueue &Timers() { return FTimers; }

    int ExitCode() const { return FExitCode; }
    void SetExitCode(int code) { FExitCode = code; }

    std::string ClassName() const override { return "TApplication"; }

  private:
    void PumpEvents();
    void Idle();
    void Dispatch(TMessage &message);

    std::string FTitle;
    TForm *FMainForm = nullptr;
    bool FTerminated = false;
    bool FMinimized = false;
    int FExitCode = 0;
    std::deque<TMessage> FQueue;
    TTimerQueue FTimers;
};

// The one application object of the program.
extern TApplication *Application;
