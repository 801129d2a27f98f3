// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/audio/GameAudio.h"

#include "framework/Application.h"
#include "framework/Exception.h"
#include "framework/Form.h"
#include "framework/RunStats.h"
#include "pack/audio/AudioOutput.h"
#include "pack/audio/ConvertedSound.h"

#include <atomic>
#include <cstddef>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

using audio_output::TAudioOutput;

// The library's sounds converted on a thread of their own. It works on copies of their bytes,
// so nothing it reads can change meanwhile; a sound it could not convert is left out, and the
// buffers convert it again, raising what the failure raises there.
struct TGameAudio::TConversionAhead {
    std::vector<std::vector<uint8_t>> Bytes;
    std::vector<TGameSoundRecord> Sounds;
    // One a sound, written by whichever thread converted it.
    std::vector<std::shared_ptr<TConvertedSound>> Converted;
    // The next sound nobody has begun; each is claimed by one thread only.
    std::atomic<size_t> Next{0};
    std::thread Thread;

    void Run() { ConvertRemaining(); }
    // What was converted. The sounds the thread has not begun are converted here: on a busy
    // machine the thread may hardly have run, and the start must not wait on it.
    std::vector<std::shared_ptr<TConvertedSound>> Take() {
        ConvertRemaining();
        Join();
        std::vector<std::shared_ptr<TConvertedSound>> done;
        for (std::shared_ptr<TConvertedSound> &converted : Converted)
            if (converted)
                done.push_back(std::move(converted));
        return done;
    }
    // Unwanted after all (the display failed, say): nothing more is begun, and only the sound
    // under way is waited for.
    ~TConversionAhead() {
        Next = Sounds.size();
        Join();
    }

  private:
    void ConvertRemaining() {
        for (size_t i = Next++; i < Sounds.size(); i = Next++) {
            try {
                Converted[i] = Convert(Sounds[i]);
            } catch (...) {
            }
        }
    }
    void Join() {
        if (Thread.joinable())
            Thread.join();
    }
};

TGameAudio::TGameAudio(TComponent *owner) : TComponent(owner) {
    // Our hook on the form's activation; the handlers that were there already come first.
    auto *form = dynamic_cast<TForm *>(owner);
    if (!form)
        return;
    FOnForm = true;
    TNotifyEvent previous = form->OnActivate;
    form->OnActivate = [this, previous](TComponent *sender) {
        if (previous)
            previous(sender);
        FormActivated();
    };
}

TGameAudio::~TGameAudio() {
    FAhead.reset();
    FreeBuffers();
    if (FStarted)
        TAudioOutput::Instance().RemoveUser();
}

void TGameAudio::SetSoundLibrary(TGameSoundLib *library) {
    FSoundLibrary = library;
    FreeBuffers();
    const TAudioOutput &output = TAudioOutput::Instance();
    if (FStarted && (output.IsOpen() || output.Unavailable()))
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
    // and the buffers made before count as lost. Without any output the start goes on, its
    // buffers silent, and what it met is raised at its end.
    std::exception_ptr noOutput;
    try {
        output.StartAfresh();
    } catch (const Exception &) {
        noOutput = std::current_exception();
    }
    if (!FSoundLibrary) {
        if (noOutput)
            std::rethrow_exception(noOutput);
        return;
    }
    // A library read from a file gave its samples to the buffers of the earlier start.
    if (FSoundLibrary->LoadedFromFile() && FSoundLibrary->Count() == 0)
        FSoundLibrary->Reload();
    MakeBuffers(earlier);
    earlier.clear();
    if (OnInitialize)
        OnInitialize(this);
    if (noOutput)
        std::rethrow_exception(noOutput);
}

void TGameAudio::OpenSoon() {
    TAudioOutput::Instance().OpenSoon();
}

void TGameAudio::ConvertSoon() {
    if (FAhead || !FSoundLibrary || FSoundLibrary->Count() == 0)
        return;
    auto ahead = std::make_unique<TConversionAhead>();
    try {
        const int32_t count = FSoundLibrary->Count();
        ahead->Bytes.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            TGameSoundRecord sound = FSoundLibrary->Sounds().GetSound(i);
            if (!sound.Data || sound.Size <= 0)
                continue;
            ahead->Bytes.emplace_back(sound.Data, sound.Data + sound.Size);
            sound.Data = ahead->Bytes.back().data();
            ahead->Sounds.push_back(sound);
        }
        ahead->Converted.resize(ahead->Sounds.size());
        ahead->Thread = std::thread([into = ahead.get()] { into->Run(); });
    } catch (const std::bad_alloc &) {
        return; // the start converts them itself
    } catch (const std::system_error &) {
        return;
    }
    FAhead = std::move(ahead);
}

void TGameAudio::MakeBuffers(const std::vector<std::shared_ptr<TConvertedSound>> &given) {
    // Sounds converted ahead count as made by an earlier start; they are taken once.
    std::vector<std::shared_ptr<TConvertedSound>> earlier = given;
    if (FAhead) {
        for (std::shared_ptr<TConvertedSound> &converted : FAhead->Take())
            earlier.push_back(std::move(converted));
        FAhead.reset();
    }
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
    if (!FOnForm)
        Initialize();
}

void TGameAudio::FormActivated() {
    if (FFormActivated)
        return;
    FFormActivated = true;
    // An activation that ended the program (the display could not start) starts no sound.
    if (Application && Application->Terminated())
        return;
    const run_stats::TMeasure start(run_stats::Span::AudioAgain);
    Initialize();
}

void TGameAudio::Notification(TComponent *component, TOperation operation) {
    TComponent::Notification(component, operation);
    // The buffers stay: they hold their own samples.
    if (operation == TOperation::opRemove && component == FSoundLibrary)
        FSoundLibrary = nullptr;
}
