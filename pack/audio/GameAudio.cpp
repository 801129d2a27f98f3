// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/audio/GameAudio.h"

#include "pack/audio/AudioOutput.h"
#include "platform/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

using audio_output::TAudioOutput;
namespace audio = platform::audio;

// The samples of a buffer with the record they were made from: a later start (the game starts
// its sounds twice) that finds the same bytes with the same format, pan and volume shares the
// samples instead of converting them again, and what is heard stays exactly the same.
struct TConvertedSound {
    TWaveFormat Format{};
    int32_t Pan = 0;
    int32_t Volume = 0;
    std::vector<uint8_t> Source;
    std::vector<int16_t> Samples;

    bool MadeFrom(const TGameSoundRecord &sound) const {
        const TWaveFormat &f = sound.Format;
        return f.wFormatTag == Format.wFormatTag && f.nChannels == Format.nChannels &&
               f.nSamplesPerSec == Format.nSamplesPerSec && f.nBlockAlign == Format.nBlockAlign &&
               f.wBitsPerSample == Format.wBitsPerSample && sound.Pan == Pan &&
               sound.Volume == Volume && sound.Data && sound.Size > 0 &&
               static_cast<size_t>(sound.Size) == Source.size() &&
               std::memcmp(sound.Data, Source.data(), Source.size()) == 0;
    }
};

namespace {

// Attenuation in hundredths of a decibel (0 .. -10000) as a factor; -10000 is silence.
double AttenuationGain(int32_t hundredthsDb) {
    if (hundredthsDb <= -10000)
        return 0.0;
    return std::pow(10.0, hundredthsDb / 2000.0);
}

// The record's samples as 16-bit stereo frames at the output's rate. Any format the sound
// list may hold (PCM, 8 or 16 bits, mono or stereo, any rate a sound card takes) converts;
// anything else cannot become a buffer.
std::vector<int16_t> ConvertToOutput(const TGameSoundRecord &sound) {
    const TWaveFormat &f = sound.Format;
    const bool pcm = f.wFormatTag == 1 && (f.nChannels == 1 || f.nChannels == 2) &&
                     (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= 100 &&
                     f.nSamplesPerSec <= 200000 &&
                     f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
    if (!pcm || sound.Size < f.nBlockAlign || !sound.Data)
        throw Exception(audio_text::CreateBufferFailed);
    // A trailing part of a frame is never played.
    const int frames = sound.Size / f.nBlockAlign;
    const int inBytes = frames * f.nBlockAlign;

    // The platform's converter copies a mono sound to both sides before resampling it;
    // resampling it as mono and copying afterwards gives the same samples for half the work
    // (the last few frames may round one step apart). A 16-bit mono sound at the output's rate
    // goes through the stereo conversion, which scales it a little, as before.
    const bool monoFirst =
        f.nChannels == 1 &&
        (f.wBitsPerSample == 8 || f.nSamplesPerSec != static_cast<uint32_t>(audio::Frequency));
    const int outChannels = monoFirst ? 1 : audio::Channels;
    std::vector<int16_t> converted;
    const audio::TPcmFormat from{f.wBitsPerSample, f.nChannels, static_cast<int>(f.nSamplesPerSec)};
    switch (
        audio::ConvertPcm(from, sound.Data, static_cast<size_t>(inBytes), outChannels, converted)) {
    case audio::TConversion::Done:
        break;
    case audio::TConversion::Refused:
        throw Exception(audio_text::CreateBufferFailed);
    case audio::TConversion::NoMemory:
        throw Exception(audio_text::LockFailed);
    }
    const size_t outFrames = converted.size() / static_cast<size_t>(outChannels);
    if (outFrames == 0)
        throw Exception(audio_text::CreateBufferFailed);
    if (outChannels == 2)
        return converted;
    std::vector<int16_t> out(outFrames * 2);
    for (size_t i = 0; i < outFrames; ++i)
        out[2 * i] = out[2 * i + 1] = converted[i];
    return out;
}

// Pan and volume are fixed for a buffer's life, so they are applied to the samples once
// here rather than by the mixer on every play. Volume attenuates both sides; pan attenuates
// the side opposite to it.
void ApplyPanAndVolume(std::vector<int16_t> &samples, int32_t pan, int32_t volume) {
    if (pan < -10000 || pan > 10000)
        throw Exception(audio_text::SetPanFailed);
    if (volume < -10000 || volume > 0)
        throw Exception(audio_text::SetVolumeFailed);
    const double gain = AttenuationGain(volume);
    const double left = gain * (pan > 0 ? AttenuationGain(-pan) : 1.0);
    const double right = gain * (pan < 0 ? AttenuationGain(pan) : 1.0);
    if (left == 1.0 && right == 1.0)
        return;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        samples[i] = static_cast<int16_t>(std::lround(samples[i] * left));
        samples[i + 1] = static_cast<int16_t>(std::lround(samples[i + 1] * right));
    }
}

std::shared_ptr<TConvertedSound> Convert(const TGameSoundRecord &sound) {
    auto converted = std::make_shared<TConvertedSound>();
    converted->Samples = ConvertToOutput(sound);
    ApplyPanAndVolume(converted->Samples, sound.Pan, sound.Volume);
    converted->Format = sound.Format;
    converted->Pan = sound.Pan;
    converted->Volume = sound.Volume;
    try {
        converted->Source.assign(sound.Data, sound.Data + sound.Size);
    } catch (const std::bad_alloc &) {
        throw Exception(audio_text::LockFailed);
    }
    return converted;
}

} // namespace

// ---- TGameSoundBuffer ----

TGameSoundBuffer::TGameSoundBuffer(const TGameSoundRecord &sound,
                                   const std::vector<std::shared_ptr<TConvertedSound>> &earlier) {
    for (const std::shared_ptr<TConvertedSound> &converted : earlier)
        if (converted && converted->MadeFrom(sound)) {
            FConverted = converted;
            break;
        }
    if (!FConverted)
        FConverted = Convert(sound);
    std::vector<int16_t> &samples = FConverted->Samples;
    TAudioOutput &output = TAudioOutput::Instance();
    // The clip is only a header over the shared samples: freeing it leaves them alone.
    FClip = std::make_unique<audio::TClip>(samples.data(), samples.size());
    if (!FClip->Made())
        throw Exception(audio_text::CreateBufferFailed);
    FChannel = output.AcquireChannel();
    FGeneration = output.Generation();
}

TGameSoundBuffer::~TGameSoundBuffer() {
    // The channel is halted before the samples go, so the mixer never reads freed memory.
    TAudioOutput::Instance().ReleaseChannel(FChannel, FGeneration);
    FClip.reset();
}

const std::vector<int16_t> &TGameSoundBuffer::Samples() const {
    return FConverted->Samples;
}

bool TGameSoundBuffer::Lost() const {
    const TAudioOutput &output = TAudioOutput::Instance();
    return !output.IsOpen() || output.Lost() || output.Generation() != FGeneration;
}

bool TGameSoundBuffer::Playing() const {
    return !Lost() && audio::ChannelPlaying(FChannel);
}

void TGameSoundBuffer::Play() {
    if (Lost()) {
        Restore(); // this object may be gone now
        return;
    }
    // A sound still playing goes on where it is; it is not started again.
    if (audio::ChannelPlaying(FChannel))
        return;
    if (!FClip->Play(FChannel, false))
        throw Exception(audio_text::PlayFailed);
}

void TGameSoundBuffer::PlayLooping() {
    if (Lost()) {
        Restore();
        return;
    }
    Stop();
    // The loop has no gap at the seam.
    if (!FClip->Play(FChannel, true))
        throw Exception(audio_text::PlayFailed);
}

void TGameSoundBuffer::Stop() {
    // A lost buffer is silent already.
    if (!Lost())
        audio::HaltChannel(FChannel);
}

void TGameSoundBuffer::Restore() {
    try {
        TAudioOutput::Instance().RecoverIfLost();
    } catch (const Exception &) {
        // No notice is taken: the reload below finds out on its own.
    }
    // The handler frees every buffer, this one included: call a copy of it.
    auto handler = OnRestore;
    if (handler)
        handler(*this);
}

// ---- TGameAudio ----

TGameAudio::TGameAudio(TComponent *owner) : TComponent(owner) {}

TGameAudio::~TGameAudio() {
    FreeBuffers();
    if (FStarted)
        TAudioOutput::Instance().RemoveUser();
}

void TGameAudio::SetSoundLibrary(TGameSoundLib *library) {
    FSoundLibrary = library;
    FreeBuffers();
    if (FStarted && TAudioOutput::Instance().IsOpen())
        MakeBuffers();
}

void TGameAudio::Initialize() {
    TAudioOutput &output = TAudioOutput::Instance();
    // The samples of the earlier start outlive its buffers until the new ones are made.
    std::vector<std::shared_ptr<TConvertedSound>> earlier = ConvertedSounds();
    FreeBuffers();
    if (!FStarted) {
        output.AddUser();
        FStarted = true;
    }
    // Every start replaces the output of the one before: whatever played there falls silent,
    // and the buffers made before count as lost.
    output.StartAfresh();
    if (!FSoundLibrary)
        return;
    // A library read from a file gave its samples to the buffers of the earlier start.
    if (FSoundLibrary->LoadedFromFile() && FSoundLibrary->Count() == 0)
        FSoundLibrary->Reload();
    MakeBuffers(earlier);
    earlier.clear();
    if (OnInitialize)
        OnInitialize(this);
}

void TGameAudio::MakeBuffers(const std::vector<std::shared_ptr<TConvertedSound>> &earlier) {
    if (!FSoundLibrary || FSoundLibrary->Count() == 0)
        return;
    const int32_t count = FSoundLibrary->Count();
    try {
        FBuffers.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc &) {
        throw Exception(audio_text::NoBufferList);
    }
    try {
        for (int32_t i = 0; i < count; ++i) {
            auto buffer =
                std::make_unique<TGameSoundBuffer>(FSoundLibrary->Sounds().GetSound(i), earlier);
            buffer->OnRestore = [this](TGameSoundBuffer &) { ReloadBuffers(); };
            FBuffers[static_cast<size_t>(i)] = std::move(buffer);
        }
    } catch (...) {
        // A list with holes would hand out nothing useful: drop what was made.
        FreeBuffers();
        throw;
    }
    // The samples of a library file now live in the buffers; the file is read again when
    // they must be made anew.
    if (FSoundLibrary->LoadedFromFile())
        FSoundLibrary->Sounds().Clear();
}

void TGameAudio::FreeBuffers() {
    FBuffers.clear();
}

std::vector<std::shared_ptr<TConvertedSound>> TGameAudio::ConvertedSounds() const {
    std::vector<std::shared_ptr<TConvertedSound>> converted;
    for (const auto &buffer : FBuffers)
        if (buffer)
            converted.push_back(buffer->Converted());
    return converted;
}

void TGameAudio::ReloadBuffers() {
    // A sound that reads back unchanged keeps its samples.
    const std::vector<std::shared_ptr<TConvertedSound>> earlier = ConvertedSounds();
    FreeBuffers();
    if (FSoundLibrary && FSoundLibrary->LoadedFromFile())
        FSoundLibrary->Reload();
    MakeBuffers(earlier);
}

TGameSoundBuffer &TGameAudio::SoundBuffer(int32_t index) {
    if (FBuffers.empty())
        throw Exception(audio_text::NoLibrary);
    if (index < 0 || index >= BufferCount() || !FBuffers[static_cast<size_t>(index)])
        throw Exception(sound_text::IndexOutOfRange);
    return *FBuffers[static_cast<size_t>(index)];
}

void TGameAudio::Loaded() {
    TComponent::Loaded();
    TComponent *owner = Owner();
    if (owner)
        for (int i = 0; i < owner->ComponentCount(); ++i)
            if (owner->Components(i)->StartsAudio())
                return; // the display starts us when it takes the screen
    Initialize();
}

void TGameAudio::Notification(TComponent *component, TOperation operation) {
    TComponent::Notification(component, operation);
    // The buffers stay: they hold their own samples.
    if (operation == TOperation::opRemove && component == FSoundLibrary)
        FSoundLibrary = nullptr;
}

// ---- the beep ----

namespace {
struct TBeep {
    std::vector<int16_t> Samples;
    std::unique_ptr<audio::TClip> Clip;
    int Channel = -1;
    uint64_t Generation = 0;
};

std::vector<int16_t> MakeBeepTone() {
    // 880 Hz for 150 ms, with 5 ms ramps so that it starts and ends without a click.
    const int frames = audio::Frequency * 150 / 1000;
    const int ramp = audio::Frequency * 5 / 1000;
    std::vector<int16_t> tone(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        double envelope = std::min({1.0, double(i) / ramp, double(frames - 1 - i) / ramp});
        double v = 9000.0 * envelope * std::sin(2.0 * M_PI * 880.0 * i / double(audio::Frequency));
        tone[size_t(i) * 2] = tone[size_t(i) * 2 + 1] = static_cast<int16_t>(std::lround(v));
    }
    return tone;
}
} // namespace

bool AudioBeep() {
    static TBeep beep;
    TAudioOutput &output = TAudioOutput::Instance();
    if (!output.IsOpen() || output.Lost())
        return false;
    if (beep.Samples.empty())
        beep.Samples = MakeBeepTone();
    if (!beep.Clip || beep.Generation != output.Generation()) {
        // The clip of an earlier output is only a header over our samples.
        beep.Clip = std::make_unique<audio::TClip>(beep.Samples.data(), beep.Samples.size());
        if (!beep.Clip->Made()) {
            beep.Clip.reset();
            return false;
        }
        beep.Channel = output.AcquireChannel();
        beep.Generation = output.Generation();
    }
    return beep.Clip->Play(beep.Channel, false);
}
