// SPDX-License-Identifier: GPL-2.0-or-later
// The program entry: the application, its title, the game form, the message loop.
#include "framework/Application.h"
#include "game/Options.h"
#include "game/Startup.h"
#include "game/VorlanForm.h"
#include "pack/display/GameScreen.h"
#include "platform/Audio.h"
#include "platform/Events.h"

void RegisterEmbeddedDescription();

int main(int argc, char **argv) {
    if (const int status = StartFromCommandLine(argc, argv); status >= 0)
        return status;
    if (!GameOptions().Sound)
        platform::audio::ChooseSilentOutput();
    RegisterEmbeddedDescription();
    int exitCode = 0;
    {
        TApplication application;
        try {
            Application->Initialize();
        } catch (const std::exception &error) {
            Application->ShowException(error);
            return 1;
        }
        Application->SetTitle("Vorlan");
        Application->CreateForm(Vorlanform);
        if (Vorlanform && !GameOptions().Fullscreen)
            Vorlanform->Screen->WindowMode = true;
        if (Vorlanform)
            Vorlanform->Screen->IntegerScale = GameOptions().IntegerScale;
        Application->Run();
        exitCode = Application->ExitCode();
    }
    platform::Shutdown();
    return exitCode;
}
