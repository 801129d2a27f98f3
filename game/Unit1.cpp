#include "game/Unit1.h"

#include "assets/GameImageLib.h"
#include "assets/GameSoundLib.h"
#include "framework/Application.h"
#include "framework/Cursor.h"
#include "framework/Timer.h"
#include "game/MusicFile.h"
#include "pack/audio/GameAudio.h"
#include "pack/audio/GameMidi.h"
#include "pack/display/GameScreen.h"

#include <chrono>
#include <string>

TVorlanform *Vorlanform = nullptr;

namespace {
// "Treffer: " and the count, in the bold serif face, without a box behind it.
void WriteHits(TGameScreen &screen, int32_t hits, int32_t x, int32_t y, int32_t size,
               TColor color) {
    // Drawn every frame: the style set is only built anew when it differs.
    static const TFontStyles bold{fsBold};
    TGameCanvas &canvas = screen.BackBuffer()->Canvas();
    canvas.Brush.Style = bsClear;
    canvas.Font.Name = "Times New Roman";
    if (canvas.Font.Style != bold)
        canvas.Font.Style = bold;
    canvas.Font.Size = size;
    canvas.Font.Color = color;
    canvas.TextOut(x, y, "Treffer: " + std::to_string(hits));
}
} // namespace

TVorlanform::TVorlanform(TComponent *owner) : TForm(owner) {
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

void TVorlanform::Randomize() {
    // Seeded from the time of day, to the millisecond.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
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
    Game.ShotX = -10;
    Game.ShotY = -10;
    Game.ScrollX = 0;
    Game.ScrollY = 0;
    Game.TargetFrame = 3;
    Randomize();
    Game.TargetX = Random(1280);
    Game.TargetY = Random(185) + 135;
    Game.CrosshairImage = 5;
    Game.Speed = 1;
    // A music file that cannot be loaded must not cost the game its sounds: the failure is
    // answered like any other (beep and trace) and the sound still starts, so rounds can be
    // played without music.
    try {
        Midi->InitializeMusic();
        if (Midi->HasEngine())
            Midi->FileName = FindMusicFile(Midi->FileName);
        Midi->LoadMusic();
    } catch (const std::exception &error) {
        Application->HandleException(error);
    }
    Audio->Initialize();
}

void TVorlanform::ScreenFlip(TComponent *) {
    TGameSurface *back = Screen->BackBuffer();
    switch (Game.State) {
    case gsTitle:
        back->Draw(0, 0, Screen->ImageSurface(0), false);
        break;
    case gsPlaying: {
        back->Draw(Game.ScrollX, Game.ScrollY, Screen->ImageSurface(1), false);
        back->Draw(Game.TargetX + Game.ScrollX, Game.TargetY + Game.ScrollY,
                   Screen->ImageSurface(Game.TargetFrame), true);
        back->Draw(Game.ShotX, Game.ShotY - 5, Screen->ImageSurface(7), true);
        // The trees come after the target and the hit mark: the target walks behind them.
        for (const auto &tree : TreePositions)
            back->Draw(tree.X + Game.ScrollX, tree.Y + Game.ScrollY, Screen->ImageSurface(2), true);
        TPoint mouse;
        GetCursorPos(mouse);
        Game.MouseX = mouse.X;
        Game.MouseY = mouse.Y;
        back->Draw(Game.MouseX - Game.RecoilX, Game.MouseY - Game.RecoilY,
                   Screen->ImageSurface(Game.CrosshairImage), true);
        WriteHits(*Screen, Game.Hits, 500, 440, 20, clYellow);
        back->ReleaseCanvas();
        // Pushing the mouse against a side edge scrolls the landscape, one step per frame.
        if (Game.MouseX == 0 && Game.ScrollX < 0)
            Game.ScrollX += 10;
        if (Game.MouseX == 639 && Game.ScrollX > -640)
            Game.ScrollX -= 10;
        break;
    }
    case gsOver:
        back->Draw(0, 0, Screen->ImageSurface(8), false);
        WriteHits(*Screen, Game.Hits, 100, 220, 30, clBlue);
        back->ReleaseCanvas();
        break;
    default:
        break;
    }
}

void TVorlanform::FormClose(TComponent *, TCloseAction &) {
    // The full-screen window gives way to the desktop at once.
    Application->Minimize();
}
