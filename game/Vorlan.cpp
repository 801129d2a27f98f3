// The program entry: the application, its title, the game form, the message loop.
#include "framework/Application.h"
#include "game/Startup.h"
#include "game/VorlanForm.h"
#include "platform/Events.h"

void RegisterEmbeddedDescription();

int main(int argc, char **argv) {
    if (const int status = StartFromCommandLine(argc, argv); status >= 0)
        return status;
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
        Application->Run();
        exitCode = Application->ExitCode();
    }
    platform::Shutdown();
    return exitCode;
}
