// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/VorlanDescription.h"

namespace {
using V = TStoredValue;

// Builds the description in memory: first the form's own settings, then one entry per component
// with its class name, instance name and settings. The instance names must match those
// BindComponent compares against, or the form's pointer to that component is not set.
TFormDescription VorlanformDescription(const std::vector<uint8_t> &imageLibrary,
                                       const std::vector<uint8_t> &soundLibrary) {
    TFormDescription d;
    // Handlers are stored as plain names, so each must equal a key the form's constructor puts in
    // FMethods, in the map of its kind: FormClick under Notify, FormClose under Close,
    // FormKeyPress under KeyPress.
    d.Form = {"TVorlanform",
              "Vorlanform",
              {
                  {"Caption", V::String("Vorlan")},
                  {"OnClick", V::Ident("FormClick")},
                  {"OnClose", V::Ident("FormClose")},
                  {"OnKeyPress", V::Ident("FormKeyPress")},
              }};

    // WindowMode is stored as false, but main sets it to true after the form is created when the
    // settings do not ask for full screen. ImageLibrary refers to the image component by its
    // instance name, so the two must be renamed together.
    TStoredComponent screen{"TGameScreen",
                            "Screen",
                            {
                                {"DisplayMode", V::Ident("dm640x480x8")},
                                {"ColorDepth", V::Integer(16)},
                                {"WindowMode", V::Boolean(false)},
                                {"FlippingEnabled", V::Boolean(true)},
                                {"BackBuffers", V::Integer(1)},
                                {"ShowMouse", V::Boolean(false)},
                                {"MouseImage", V::Ident("crArrow")},
                                {"MouseButton", V::Integer(0)},
                                {"ImageLibrary", V::Ident("ImageLib")},
                                {"PaletteMode", V::Ident("pmNormal")},
                                {"PaletteCycle", V::Boolean(false)},
                                {"Debug", V::Boolean(true)},
                                {"BeepOnException", V::Boolean(true)},
                                {"WindowVBL", V::Boolean(true)},
                                {"WindowStretch", V::Boolean(false)},
                                {"WinBufWidth", V::Integer(0)},
                                {"WinBufHeight", V::Integer(0)},
                                {"SkipTile0", V::Boolean(false)},
                                {"Version", V::String("Vorlan display 1.0")},
                                {"OnInitialize", V::Ident("ScreenInitialize")},
                                {"OnFlip", V::Ident("ScreenFlip")},
                            }};
    TStoredComponent images{
        "TGameImageLib", "ImageLib", {{"Version", V::String("Vorlan images 1.0")}}};
    if (!imageLibrary.empty())
        images.Settings.emplace_back("Images.Images", V::Binary(imageLibrary));
    // The name in SoundLibrary must lead to a TGameSoundLib: a component of another class makes
    // the setting's reader throw.
    TStoredComponent audio{"TGameAudio",
                           "Audio",
                           {
                               {"SoundLibrary", V::Ident("SoundLib")},
                               {"Version", V::String("Vorlan audio 1.0")},
                               {"OnInitialize", V::Ident("AudioInitialize")},
                           }};
    TStoredComponent sounds{
        "TGameSoundLib", "SoundLib", {{"Version", V::String("Vorlan sounds 1.0")}}};
    if (!soundLibrary.empty())
        sounds.Settings.emplace_back("Sounds.Sounds", V::Binary(soundLibrary));
    // Timer keeps its default Enabled (True): it runs from the moment the form is made.
    TStoredComponent timer{
        "TTimer", "Timer", {{"Interval", V::Integer(200)}, {"OnTimer", V::Ident("TimerTimer")}}};
    // Stored disabled because the minute belongs to a round, not to the title: StartRound enables
    // it once the landscape has faded in. 60000 ms is that one minute, and the handler turns the
    // timer off again before ending the round.
    TStoredComponent timer60s{"TTimer",
                              "Timer60s",
                              {
                                  {"Enabled", V::Boolean(false)},
                                  {"Interval", V::Integer(60000)},
                                  {"OnTimer", V::Ident("Timer60sTimer")},
                              }};
    // FileName is only a starting name: ScreenInitialize passes it to FindMusicFile and puts the
    // result in its place before loading. GameSound must name a TGameAudio, though its reader only
    // checks this and stores nothing.
    TStoredComponent midi{"TGameMidi",
                          "Midi",
                          {
                              {"FileName", V::String("hintergrund.mid")},
                              {"GameSound", V::Ident("Audio")},
                              {"Repeats", V::Integer(0)},
                              {"Duration", V::Integer(0)},
                              {"StartPoint", V::Integer(0)},
                              {"Version", V::String("Vorlan music 1.0")},
                          }};
    // The braces copy each component, so a setting added to one of the locals after this line
    // would not reach the description.
    d.Components = {screen, images, audio, sounds, timer, timer60s, midi};
    return d;
}
} // namespace

// Serialises through a memory stream, so the result exists only as the returned bytes until the
// caller stores or embeds them.
std::vector<uint8_t> VorlanformDescriptionBytes(const std::vector<uint8_t> &imageLibrary,
                                                const std::vector<uint8_t> &soundLibrary) {
    TMemoryStream stream;
    WriteFormDescription(stream, VorlanformDescription(imageLibrary, soundLibrary));
    return stream.TakeBytes();
}
