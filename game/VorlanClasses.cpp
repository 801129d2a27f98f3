#include "game/VorlanClasses.h"
#include "framework/Exception.h"
#include "framework/Form.h"
#include "framework/FormDescription.h"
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
    midi.Properties["GameSound"] = [](TComponent &c, const TStoredValue &v, TForm &root) {
        TComponent *named = ComponentValue(v, root);
        auto *audioComponent = dynamic_cast<TGameAudio *>(named);
        if (named && !audioComponent)
            throw Exception("Invalid property value");
        static_cast<TGameMidi &>(c).GameSound = audioComponent;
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
