// SPDX-License-Identifier: GPL-2.0-or-later
// The game's own component classes as the stored description names them: the audio component and
// the music component (the display and the libraries register with the pack).
#include "game/VorlanClasses.h"

#include "framework/Exception.h"
#include "framework/Form.h"
#include "framework/FormDescription.h"
#include "pack/audio/GameAudio.h"
#include "pack/audio/GameMidi.h"
#include "pack/display/GameScreen.h"

namespace {
// The component a setting names, which must be of class T; nullptr for an empty name.
template <typename T> T *ComponentOf(const TStoredValue &value, TForm &root) {
    TComponent *named = ComponentValue(value, root);
    auto *component = dynamic_cast<T *>(named);
    if (named && !component)
        throw Exception("Invalid property value");
    return component;
}

// The stored version text must be a text; it has no effect.
void AcceptVersion(TClassInfo &info) {
    info.Properties["Version"] = [](TComponent &, const TStoredValue &v, TForm &) {
        StringValue(v);
    };
}

void RegisterAudio() {
    TClassInfo audio;
    audio.Create = [](TComponent *owner) -> TComponent * { return new TGameAudio(owner); };
    audio.Properties["SoundLibrary"] = [](TComponent &c, const TStoredValue &v, TForm &root) {
        static_cast<TGameAudio &>(c).SetSoundLibrary(ComponentOf<TGameSoundLib>(v, root));
    };
    audio.Properties["OnInitialize"] = [](TComponent &c, const TStoredValue &v, TForm &root) {
        static_cast<TGameAudio &>(c).OnInitialize = NotifyHandler(v, root);
    };
    AcceptVersion(audio);
    RegisterClass("TGameAudio", audio);
}

void RegisterMidi() {
    TClassInfo midi;
    midi.Create = [](TComponent *owner) -> TComponent * { return new TGameMidi(owner); };
    midi.Properties["FileName"] = [](TComponent &c, const TStoredValue &v, TForm &) {
        static_cast<TGameMidi &>(c).FileName = StringValue(v);
    };
    // Names the audio component beside the music. The music mixes into the one output on its
    // own, so the setting is only checked.
    midi.Properties["GameSound"] = [](TComponent &, const TStoredValue &v, TForm &root) {
        ComponentOf<TGameAudio>(v, root);
    };
    midi.Properties["Repeats"] = [](TComponent &c, const TStoredValue &v, TForm &) {
        static_cast<TGameMidi &>(c).Repeats = IntegerValue(v);
    };
    midi.Properties["Duration"] = [](TComponent &c, const TStoredValue &v, TForm &) {
        static_cast<TGameMidi &>(c).Duration = IntegerValue(v);
    };
    midi.Properties["StartPoint"] = [](TComponent &c, const TStoredValue &v, TForm &) {
        static_cast<TGameMidi &>(c).StartPoint = IntegerValue(v);
    };
    AcceptVersion(midi);
    RegisterClass("TGameMidi", midi);
}
} // namespace

void RegisterVorlanClasses() {
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterFrameworkClasses();
    RegisterDisplayClasses();
    RegisterAudio();
    RegisterMidi();
}
