// SPDX-License-Identifier: GPL-2.0-or-later
// The form and its start: the handlers wired by name, the components bound, the random numbers,
// the set-up once the display stands, the title tune, and the close.
#include "game/VorlanForm.h"

#include "assets/GameImageLib.h"
#include "assets/GameSoundLib.h"
#include "framework/Application.h"
#include "framework/Timer.h"
#include "game/Catalogue.h"
#include "game/Gamepad.h"
#include "game/Target.h"
#include "game/VorlanClasses.h"
#include "pack/audio/AudioBeep.h"
#include "pack/audio/GameAudio.h"
#include "pack/audio/GameMidi.h"
#include "pack/display/GameScreen.h"
#include "platform/Clock.h"
#include "platform/Gamepad.h"

#include <exception>
#include <string>

TVorlanform *Vorlanform = nullptr;

TVorlanform::TVorlanform(TComponent *owner, const TGameSettings &settings)
    : TForm(owner), Settings(settings), Volumes{settings.MusicVolume, settings.SoundVolume} {
    RegisterVorlanClasses();
    FMethods.Notify["ScreenInitialize"] = [this](TComponent *s) { ScreenInitialize(s); };
    FMethods.Notify["ScreenFlip"] = [this](TComponent *s) { ScreenFlip(s); };
    FMethods.Notify["FormClick"] = [this](TComponent *s) { FormClick(s); };
    FMethods.Notify["TimerTimer"] = [this](TComponent *s) { TimerTimer(s); };
    FMethods.Notify["Timer60sTimer"] = [this](TComponent *s) { Timer60sTimer(s); };
    FMethods.Notify["AudioInitialize"] = [this](TComponent *s) { AudioInitialize(s); };
    FMethods.KeyPress["FormKeyPress"] = [this](TComponent *s, char &key) { FormKeyPress(s, key); };
    FMethods.Close["FormClose"] = [this](TComponent *s, TCloseAction &action) {
        FormClose(s, action);
    };
}

void TVorlanform::BindComponent(const std::string &name, TComponent *component) {
    if (name == "Screen")
        Screen = dynamic_cast<TGameScreen *>(component);
    else if (name == "ImageLib")
        ImageLib = dynamic_cast<TGameImageLib *>(component);
    else if (name == "Audio")
        Audio = dynamic_cast<TGameAudio *>(component);
    else if (name == "SoundLib")
        SoundLib = dynamic_cast<TGameSoundLib *>(component);
    else if (name == "Timer")
        Timer = dynamic_cast<TTimer *>(component);
    else if (name == "Timer60s")
        Timer60s = dynamic_cast<TTimer *>(component);
    else if (name == "Midi")
        Midi = dynamic_cast<TGameMidi *>(component);
}

void TVorlanform::Loaded() {
    TForm::Loaded();
    // What a pad's inputs mean is the game's; the platform makes a mouse's and keys' events of
    // them.
    platform::SetPadMeanings(GamePadMeanings());
    // Set before anything sounds; they hold for every opening of the output.
    ApplyVolumes(Volumes);
    // The error hook's beep is a short tone through the sound output; the display's own (the
    // terminal bell) where there is no output open.
    if (Screen) {
        const std::function<void()> bell = Screen->Beep;
        Screen->Beep = [bell] {
            if (!AudioBeep() && bell)
                bell();
        };
    }
    // The sound starts right after the display, a few hundred milliseconds from now: its
    // sounds are converted meanwhile, and its output is looked for while the window is being
    // made, on threads of their own. Not before: without a display the game ends at once,
    // with one line on stderr and nothing from the sound system.
    if (Audio) {
        Audio->ConvertSoon();
        if (Screen)
            Screen->OnDisplayFound = [this] { Audio->OpenSoon(); };
    }
    // The music is first needed when a round starts, and its engine (the synthesizer and its
    // soundfont) takes about a quarter of a second to make: it is made on a thread of its own
    // while the title is shown, from the first frame on (the title needs no music, and on two
    // cores the soundfont's load slowed the display's start by a few tens of milliseconds).
    // StartRound waits for it.
    if (Midi && Settings.Music) {
        Midi->StartMusicEngine(true);
        if (Screen)
            Screen->OnFirstFrameShown = [this] { Midi->LetMusicEngineGo(); };
    }
}

void TVorlanform::Randomize() {
    // Seeded from the time of day, to the millisecond.
    const uint64_t ms = platform::Clock().MsSinceEpoch();
    FRandom.seed(static_cast<std::mt19937::result_type>(ms % 86'400'000));
}

int32_t TVorlanform::Random(int32_t range) {
    if (range <= 0)
        return 0;
    // Every value below range equally likely (a plain modulo would favour the small ones).
    return std::uniform_int_distribution<int32_t>(0, range - 1)(FRandom);
}

void TVorlanform::ScreenInitialize(TComponent *) {
    Game.State = gsTitle;
    // Nothing on the title screen needs the pointer: a window lets it go.
    Screen->SetPointerConfined(false);
    ClearShot(Game);
    Game.ScrollX = 0;
    Game.ScrollY = 0;
    Game.TargetFrame = ImageTargetStep1;
    Randomize();
    PlaceTarget();
    Game.CrosshairImage = ImageCrosshair;
    Game.Speed = TargetSpeed(0);
    // A music file that cannot be loaded must not cost the game its sounds: the failure is
    // answered like any other (beep and trace) and the sound still starts, so rounds can be
    // played without music. The file is read here, while its engine is still being made (see
    // Loaded): a damaged file is told at once. A player who asked for no music gets none, and
    // no word about it.
    if (Settings.Music) {
        try {
            TMusicPlaceInputs places = Settings.MusicPlaces;
            places.Name = Midi->FileName;
            Midi->FileName = FindMusicFile(places);
            Midi->LoadMusic();
        } catch (const std::exception &error) {
            Application->HandleException(error);
        }
    }
    Audio->Initialize();
}

void TVorlanform::AudioInitialize(TComponent *) {
    Audio->SoundBuffer(SoundTitle).PlayLooping();
}

void TVorlanform::FormClose(TComponent *, TCloseAction &) {
    // The full-screen window gives way to the desktop at once.
    Application->Minimize();
}
