// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/audio/ConvertedSound.h"

#include "framework/Exception.h"
#include "pack/audio/AudioTexts.h"
#include "pack/audio/PanAndVolume.h"
#include "pack/audio/PcmConversion.h"

#include <new>

std::shared_ptr<TConvertedSound> Convert(const TGameSoundRecord &sound) {
    auto converted = std::make_shared<TConvertedSound>();
    converted->Samples = ConvertToOutput(sound);
    // Pan and volume are worked into the samples themselves, which is why MadeFrom must compare
    // them too.
    ApplyPanAndVolume(converted->Samples, sound.Pan, sound.Volume);
    converted->Format = sound.Format;
    converted->Pan = sound.Pan;
    converted->Volume = sound.Volume;
    try {
        // A copy of the raw bytes, since the library may drop its own before a later start
        // compares them.
        converted->Source.assign(sound.Data, sound.Data + sound.Size);
    } catch (const std::bad_alloc &) {
        throw Exception(audio_text::LockFailed);
    }
    return converted;
}

std::shared_ptr<TConvertedSound>
ShareOrConvert(const TGameSoundRecord &sound,
               const std::vector<std::shared_ptr<TConvertedSound>> &earlier) {
    // The first match is shared, not copied; empty entries are skipped. A record without bytes
    // never matches and is converted anew.
    for (const std::shared_ptr<TConvertedSound> &converted : earlier)
        if (converted && converted->MadeFrom(sound))
            return converted;
    return Convert(sound);
}
