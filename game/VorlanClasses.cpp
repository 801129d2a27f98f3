#include "framework/Exception.h"
#include "framework/Form.h"
#include "framework/FormDescription.h"
#include "game/Unit1.h"
#include "pack/audio/GameAudio.h"
#include "pack/audio/GameMidi.h"
#include "pack/display/GameScreen.h"

void RegisterVorlanClasses() {
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterFrameworkClasses();
    RegisterDisplayClasses();

    TClassInfo audio;
    audio.Create = [](TComponent *owner) -> TComponent * { return new TGameAudio(owner); };
    audio.Properties["SoundLibrary"] = [](TComponent &c, const TStoredValue &v, TForm &root) {
        TComponent *named = ComponentValue(v, root);
        auto *library = dynamic_cast<TGameSoundLib *>(named);
        if (named && !library)
            throw Exception("Invalid property value");
        static_cast<TGameAudio &>(c).SetSoundLibrary(library);
    };
    audio.Properties["OnInitialize"] = [](TComponent &c, const TStoredValue &v, TForm &root) {
        static_cast<TGameAudio &>(c).OnInitialize = NotifyHandler(v, root);
    };
    audio.Properties["Version"] = [](TComponent &, const TStoredValue &v, TForm &) {
        StringValue(v);
    };
    RegisterClass("TGameAudio", audio);

    TClassInfo midi;
    midi.Create = [](TComponent *owner) -> TComponent * { return new TGameMidi(owner); };
    midi.Properties["FileName"] = [](TComponent &c, const TStoredValue &v, TForm &) {
        static_cast<TGameMidi &>(c).FileName = StringValue(v);
    };
    // Names the audio component beside the music. The music mixes into the one output on its
    // own, so the setting is only checked.
    midi.Properties["GameSound"] = [](TComponent &, const TStoredValue &v, TForm &root) {
        TComponent *named = ComponentValue(v, root);
        if (named && !dynamic_cast<TGameAudio *>(named))
            throw Exception("Invalid property value");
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
    midi.Properties["Version"] = [](TComponent &, const TStoredValue &v, TForm &) {
        StringValue(v);
    };
    RegisterClass("TGameMidi", midi);
}
