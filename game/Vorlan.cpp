// SPDX-License-Identifier: GPL-2.0-or-later
// The program entry: the application, its title, the game form, the message loop.
#include "framework/Application.h"
#include "game/Options.h"
#include "game/Startup.h"
#include "game/VorlanForm.h"
#include "pack/display/GameScreen.h"
#include "platform/Audio.h"
#include "platform/Events.h"
#include "platform/Process.h"

#include <cstdio>
#include <string>

void RegisterEmbeddedDescription();

int main(int argc, char **argv) {
    platform::KeepStandardStreamsOpen();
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
        if (Vorlanform) {
            Vorlanform->Screen->IntegerScale = GameOptions().IntegerScale;
            // Each line the game traces names the program, as its start-up errors do.
            Vorlanform->Screen->DebugTrace = [](const std::string &text) {
                std::fprintf(stderr, "vorlan: %s\n", text.c_str());
                std::fflush(stderr);
            };
        }
        Application->Run();
        exitCode = Application->ExitCode();
    }
    platform::Shutdown();
    return exitCode;
}
