// SPDX-License-Identifier: GPL-2.0-or-later
// The audio component's buffer list: when it exists, what each buffer holds, and how it is
// made anew after a loss.
#include "AudioTestSupport.h"

#include "framework/Form.h"
#include "pack/audio/GameAudio.h"
#include "platform/Audio.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace audio_test;

namespace {

std::string ErrorOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const Exception &e) {
        return e.Message();
    }
    return "";
}

// The system reports a removed playback device as it would for a real one.
void RemoveDevice() {
    platform::audio::SimulateDeviceRemoval();
}

} // namespace

TEST(SoundBuffers, ExistOnlyAfterAStartWithANonEmptyLibrary) {
    TDiskAudio disk("lists");
    struct TCase {
        const char *Name;
        int Sounds; // -1: no library
        bool Start;
        int Events; // OnInitialize raised
        int Buffers;
    };
    const TCase cases[] = {
        {"library, no start", 2, false, 0, 0},
        {"no library", -1, true, 0, 0},
        {"empty library", 0, true, 1, 0},
        {"two sounds", 2, true, 1, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAudioForm f;
        if (c.Sounds >= 0) {
            FillSounds(f.Lib->Sounds(), std::vector<TTone>(size_t(c.Sounds)));
            f.Audio->SetSoundLibrary(f.Lib);
        }
        if (c.Start)
            f.Audio->Initialize();
        EXPECT_EQ(f.Initialized, c.Events);
        EXPECT_EQ(f.Audio->BufferCount(), c.Buffers);
        if (c.Buffers == 0) {
            EXPECT_EQ(ErrorOf([&] { f.Audio->SoundBuffer(0); }), audio_text::NoLibrary);
        } else {
            EXPECT_EQ(ErrorOf([&] { f.Audio->SoundBuffer(c.Buffers - 1).Play(); }), "");
            // Outside the list: refused, never read.
            for (int32_t bad : {-1, c.Buffers, 1 << 30})
                EXPECT_EQ(ErrorOf([&] { f.Audio->SoundBuffer(bad); }), sound_text::IndexOutOfRange);
        }
    }
}

TEST(SoundBuffers, SettingTheLibraryAfterAStartMakesBuffersWithoutTheEvent) {
    TDiskAudio disk("setlib");
    TAudioForm f;
    f.Audio->Initialize();
    FillSounds(f.Lib->Sounds(), std::vector<TTone>(3));
    f.Audio->SetSoundLibrary(f.Lib);
    EXPECT_EQ(f.Audio->BufferCount(), 3);
    EXPECT_EQ(f.Initialized, 0);
    // Removing the library component keeps the buffers and forgets the library.
    delete f.Lib;
    EXPECT_EQ(f.Audio->SoundLibrary(), nullptr);
    EXPECT_EQ(f.Audio->BufferCount(), 3);
}

// Each buffer holds the sound as it is mixed (16-bit stereo at 44,100 Hz), with pan and volume
// as DirectSound counts them: hundredths of a decibel of attenuation.
TEST(SoundBuffers, HoldTheSoundConvertedWithPanAndVolume) {
    TDiskAudio disk("convert");
    struct TCase {
        int Channels, Bits, SampleRate;
        int32_t Pan, Volume;
        double Left, Right; // expected gains
    };
    const TCase cases[] = {
        {1, 16, 44100, 0, 0, 1.0, 1.0},        {1, 16, 44100, 0, -600, 0.50119, 0.50119},
        {1, 16, 44100, 1000, 0, 0.31623, 1.0}, {2, 16, 44100, -2000, -1000, 0.31623, 0.031623},
        {1, 8, 22050, 10000, 0, 0.0, 1.0},     {2, 8, 11025, 0, -10000, 0.0, 0.0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Channels << "ch " << c.Bits << "bit " << c.SampleRate
                                        << "Hz pan " << c.Pan << " vol " << c.Volume);
        TTone tone;
        tone.Channels = c.Channels;
        tone.Bits = c.Bits;
        tone.SampleRate = c.SampleRate;
        tone.Frames = c.SampleRate / 10; // a tenth of a second
        tone.Frequency = 0;              // a constant level survives any resampling
        tone.Level = 0.5;
        tone.Pan = c.Pan;
        tone.Volume = c.Volume;
        TAudioForm f;
        FillSounds(f.Lib->Sounds(), {tone});
        f.Audio->SetSoundLibrary(f.Lib);
        f.Audio->Initialize();
        const std::vector<int16_t> &s = f.Audio->SoundBuffer(0).Samples();
        ASSERT_NEAR(double(s.size()) / 2, Rate / 10, 64);
        const size_t mid = s.size() / 4 * 2; // a frame in the middle, away from the edges
        const double level = c.Bits == 8 ? 127.0 / 128.0 * 0.5 * 32768 : 0.5 * 32767;
        EXPECT_NEAR(s[mid], level * c.Left, 0.01 * level + 2);
        EXPECT_NEAR(s[mid + 1], level * c.Right, 0.01 * level + 2);
    }
}

TEST(SoundBuffers, RefuseWhatNoBufferCanHold) {
    TDiskAudio disk("refuse");
    struct TCase {
        const char *Name;
        void (*Spoil)(TGameSoundHeader &);
        const char *Text;
    };
    const TCase cases[] = {
        {"not PCM", [](TGameSoundHeader &h) { h.Format.wFormatTag = 2; },
         audio_text::CreateBufferFailed},
        {"12 bits", [](TGameSoundHeader &h) { h.Format.wBitsPerSample = 12; },
         audio_text::CreateBufferFailed},
        {"block align", [](TGameSoundHeader &h) { h.Format.nBlockAlign = 3; },
         audio_text::CreateBufferFailed},
        {"pan too far", [](TGameSoundHeader &h) { h.Pan = 10001; }, audio_text::SetPanFailed},
        {"volume above 0", [](TGameSoundHeader &h) { h.Volume = 1; }, audio_text::SetVolumeFailed},
        {"volume below silence", [](TGameSoundHeader &h) { h.Volume = -10001; },
         audio_text::SetVolumeFailed},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAudioForm f;
        TGameSounds &sounds = f.Lib->Sounds();
        FillSounds(sounds, {TTone{}}); // a good sound first
        int32_t size = 0;
        auto data = ToneBytes(TTone{}, size);
        TGameSoundHeader h = ToneHeader(TTone{}, size);
        c.Spoil(h);
        sounds.AddSound(h, std::move(data));
        f.Audio->SetSoundLibrary(f.Lib);
        EXPECT_EQ(ErrorOf([&] { f.Audio->Initialize(); }), c.Text);
        EXPECT_EQ(f.Initialized, 0);
        // The half-made list is dropped: nothing is handed out.
        EXPECT_EQ(ErrorOf([&] { f.Audio->SoundBuffer(0); }), audio_text::NoLibrary);
    }
}

// A library read from a file gives its samples up to the buffers; a lost buffer reads the
// file again (here it changed meanwhile, which shows that it was read).
TEST(SoundBuffers, ALostBufferMakesAllBuffersAnewFromTheFile) {
    TDiskAudio disk("lost");
    const std::string file = TempPath("lost.sl");
    WriteLibraryFile(file, std::vector<TTone>(3));
    TAudioForm f;
    f.Lib->LoadFromFile(file);
    f.Audio->SetSoundLibrary(f.Lib);
    f.Audio->Initialize();
    EXPECT_EQ(f.Lib->Count(), 0);
    EXPECT_EQ(f.Audio->BufferCount(), 3);
    int restored = 0;
    f.Audio->SoundBuffer(1).OnRestore =
        [&, inner = f.Audio->SoundBuffer(1).OnRestore](TGameSoundBuffer &b) {
            ++restored;
            inner(b);
        };
    f.Audio->SoundBuffer(0).PlayLooping();

    WriteLibraryFile(file, std::vector<TTone>(4));
    RemoveDevice();
    // The play that meets the loss is not heard; it frees the buffer it was called on.
    f.Audio->SoundBuffer(1).Play();
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(f.Initialized, 1);
    EXPECT_EQ(f.Lib->Count(), 0);
    ASSERT_EQ(f.Audio->BufferCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(f.Audio->SoundBuffer(i).Lost());
        EXPECT_FALSE(f.Audio->SoundBuffer(i).Playing());
    }
    // The next play uses the new buffers.
    f.Audio->SoundBuffer(1).Play();
    EXPECT_TRUE(f.Audio->SoundBuffer(1).Playing());
    std::filesystem::remove(file);
}

TEST(SoundBuffers, ALibraryKeptInMemoryKeepsItsSamplesAcrossALoss) {
    TDiskAudio disk("lostmem");
    TAudioForm f;
    FillSounds(f.Lib->Sounds(), std::vector<TTone>(2));
    f.Audio->SetSoundLibrary(f.Lib);
    f.Audio->Initialize();
    EXPECT_EQ(f.Lib->Count(), 2);
    RemoveDevice();
    f.Audio->SoundBuffer(0).PlayLooping();
    EXPECT_EQ(f.Audio->BufferCount(), 2);
    EXPECT_EQ(f.Lib->Count(), 2);
    EXPECT_FALSE(f.Audio->SoundBuffer(0).Playing());
    EXPECT_EQ(f.Initialized, 1);
}

// An audio component starts itself: once loaded when its owner is no form; on a form, at the
// form's first activation (after the display's set-up, which comes first), and only then.
TEST(SoundBuffers, StartsItselfWhenLoadedOrAtItsFormsFirstActivation) {
    TDiskAudio disk("loaded");
    {
        SCOPED_TRACE("no form");
        TAudioForm f;
        FillSounds(f.Lib->Sounds(), {TTone{}});
        f.Audio->SetSoundLibrary(f.Lib);
        f.Audio->Loaded();
        EXPECT_EQ(f.Initialized, 1);
    }
    {
        SCOPED_TRACE("on a form");
        TForm form(nullptr);
        auto *lib = new TGameSoundLib(&form);
        auto *audio = new TGameAudio(&form);
        int initialized = 0;
        audio->OnInitialize = [&initialized](TComponent *) { ++initialized; };
        FillSounds(lib->Sounds(), {TTone{}});
        audio->SetSoundLibrary(lib);
        audio->Loaded();
        EXPECT_EQ(initialized, 0);
        form.Activate();
        EXPECT_EQ(initialized, 1);
        form.Activate();
        EXPECT_EQ(initialized, 1);
    }
}

// A start keeps the samples of the one before only for a sound that is the same to the byte,
// in format, pan and volume; anything changed in between is converted anew.
TEST(SoundBuffers, ASecondStartHoldsWhatAFreshStartWould) {
    TDiskAudio disk("again");
    struct TCase {
        const char *Name;
        void (*Change)(TTone &);
    };
    const TCase cases[] = {
        {"unchanged", [](TTone &) {}},
        {"other samples", [](TTone &t) { t.Level = 0.125; }},
        {"other rate", [](TTone &t) { t.SampleRate = 22050; }},
        {"other bits", [](TTone &t) { t.Bits = 16; }},
        {"other pan", [](TTone &t) { t.Pan = -300; }},
        {"other volume", [](TTone &t) { t.Volume = -300; }},
    };
    TTone before;
    before.Bits = 8;
    before.SampleRate = 11025;
    before.Frames = 1103;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TTone after = before;
        c.Change(after);
        TAudioForm f;
        FillSounds(f.Lib->Sounds(), {before, after});
        f.Audio->SetSoundLibrary(f.Lib);
        f.Audio->Initialize();
        FillSounds(f.Lib->Sounds(), {after, before});
        f.Audio->Initialize();
        TAudioForm fresh;
        FillSounds(fresh.Lib->Sounds(), {after, before});
        fresh.Audio->SetSoundLibrary(fresh.Lib);
        fresh.Audio->Initialize();
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(f.Audio->SoundBuffer(i).Samples(), fresh.Audio->SoundBuffer(i).Samples())
                << "sound " << i;
    }
}

// A start got ready ahead (the output opened and the sounds converted on threads of their own)
// holds what a plain start holds, even when the library changed meanwhile, and a sound that no
// buffer can hold is refused by the start as before.
TEST(SoundBuffers, AStartReadiedAheadHoldsWhatAPlainStartWould) {
    TDiskAudio disk("ahead");
    struct TCase {
        const char *Name;
        void (*Change)(TGameSounds &); // between the start got ready and the start
        const char *Text;              // what the start raises
    };
    TTone quiet;
    quiet.Level = 0.125;
    const TCase cases[] = {
        {"unchanged", [](TGameSounds &) {}, ""},
        {"other samples",
         [](TGameSounds &sounds) {
             TTone other;
             other.Level = 0.125;
             other.SampleRate = 22050;
             FillSounds(sounds, {other, TTone{}});
         },
         ""},
        {"a sound no buffer can hold",
         [](TGameSounds &sounds) {
             int32_t size = 0;
             auto data = ToneBytes(TTone{}, size);
             TGameSoundHeader h = ToneHeader(TTone{}, size);
             h.Format.wFormatTag = 2;
             sounds.AddSound(h, std::move(data));
         },
         audio_text::CreateBufferFailed},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAudioForm f, fresh;
        for (TAudioForm *each : {&f, &fresh}) {
            FillSounds(each->Lib->Sounds(), {TTone{}, quiet});
            each->Audio->SetSoundLibrary(each->Lib);
        }
        f.Audio->ConvertSoon();
        f.Audio->OpenSoon();
        c.Change(f.Lib->Sounds());
        c.Change(fresh.Lib->Sounds());
        // The plain start first: a start leaves the buffers of the one before lost.
        EXPECT_EQ(ErrorOf([&] { fresh.Audio->Initialize(); }), c.Text);
        EXPECT_EQ(ErrorOf([&] { f.Audio->Initialize(); }), c.Text);
        if (*c.Text)
            continue;
        EXPECT_EQ(f.Initialized, 1);
        ASSERT_EQ(f.Audio->BufferCount(), fresh.Audio->BufferCount());
        for (int i = 0; i < f.Audio->BufferCount(); ++i)
            EXPECT_EQ(f.Audio->SoundBuffer(i).Samples(), fresh.Audio->SoundBuffer(i).Samples())
                << "sound " << i;
        f.Audio->SoundBuffer(0).Play();
        EXPECT_TRUE(f.Audio->SoundBuffer(0).Playing());
    }
}

// The output is shared: a start of one audio component leaves the buffers of another lost.
// They fall silent, and the first Play on one makes that component's buffers anew without
// raising its OnInitialize.
TEST(SoundBuffers, AnotherComponentsStartLeavesTheBuffersLost) {
    TDiskAudio disk("other");
    TAudioForm a, b;
    for (TAudioForm *f : {&a, &b}) {
        FillSounds(f->Lib->Sounds(), std::vector<TTone>(2));
        f->Audio->SetSoundLibrary(f->Lib);
        f->Audio->Initialize();
    }
    b.Audio->SoundBuffer(0).PlayLooping();
    ASSERT_TRUE(b.Audio->SoundBuffer(0).Playing());
    int restored = 0;
    b.Audio->SoundBuffer(1).OnRestore =
        [&, inner = b.Audio->SoundBuffer(1).OnRestore](TGameSoundBuffer &buffer) {
            ++restored;
            inner(buffer);
        };
    a.Audio->Initialize();
    EXPECT_TRUE(b.Audio->SoundBuffer(0).Lost());
    EXPECT_FALSE(b.Audio->SoundBuffer(0).Playing());
    EXPECT_FALSE(a.Audio->SoundBuffer(0).Lost());
    b.Audio->SoundBuffer(1).Play();
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(b.Initialized, 1);
    ASSERT_EQ(b.Audio->BufferCount(), 2);
    EXPECT_FALSE(b.Audio->SoundBuffer(1).Lost());
    b.Audio->SoundBuffer(1).Play();
    EXPECT_TRUE(b.Audio->SoundBuffer(1).Playing());
    // The other component's buffers were left alone.
    EXPECT_FALSE(a.Audio->SoundBuffer(0).Lost());
}

// A mono sound is resampled as mono and copied to both sides afterwards: the samples must be
// the ones SDL gives when it converts the sound to stereo itself (its last frames may round
// one step apart: the resampler sums the end of the sound in another order).
TEST(SoundBuffers, MonoSoundsHoldWhatSDLsStereoConversionGives) {
    TDiskAudio disk("mono");
    struct TCase {
        int Bits, SampleRate;
    };
    const TCase cases[] = {{8, 11025},  {8, 22050},  {8, 44100}, {16, 11025},
                           {16, 32000}, {16, 44100}, {16, 48000}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Bits << "bit " << c.SampleRate << "Hz");
        TTone tone;
        tone.Bits = c.Bits;
        tone.SampleRate = c.SampleRate;
        tone.Frames = c.SampleRate / 20;
        tone.Frequency = 1234.5;
        tone.Level = 0.9;
        int32_t size = 0;
        auto bytes = ToneBytes(tone, size);
        // SDL's own conversion of the mono sound to stereo.
        std::vector<int16_t> expected;
        ASSERT_EQ(platform::audio::ConvertPcm({c.Bits, 1, c.SampleRate}, bytes.get(), size_t(size),
                                              2, expected),
                  platform::audio::TConversion::Done);

        TAudioForm f;
        FillSounds(f.Lib->Sounds(), {tone});
        f.Audio->SetSoundLibrary(f.Lib);
        f.Audio->Initialize();
        // The very end of the resampling may round one step apart; the rest is the same.
        const std::vector<int16_t> &got = f.Audio->SoundBuffer(0).Samples();
        ASSERT_EQ(got.size(), expected.size());
        const size_t tail = expected.size() - 16;
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + std::ptrdiff_t(tail), expected.begin()));
        for (size_t i = tail; i < got.size(); ++i)
            EXPECT_NEAR(got[i], expected[i], 1) << "sample " << i;
    }
}

// A library read from a file gives its samples up to the buffers of a start; the next start
// (the display starts the sounds a second time) must read the file again, not find it empty.
TEST(SoundBuffers, ASecondStartReadsALibraryFileAgain) {
    TDiskAudio disk("twicefile");
    const std::string file = TempPath("twice.sl");
    WriteLibraryFile(file, std::vector<TTone>(3));
    TAudioForm f;
    f.Lib->LoadFromFile(file);
    f.Audio->SetSoundLibrary(f.Lib);
    f.Audio->OnInitialize = [&](TComponent *) {
        ++f.Initialized;
        f.Audio->SoundBuffer(0).PlayLooping();
    };
    f.Audio->Initialize();
    EXPECT_EQ(ErrorOf([&] { f.Audio->Initialize(); }), "");
    EXPECT_EQ(f.Initialized, 2);
    EXPECT_EQ(f.Audio->BufferCount(), 3);
    EXPECT_EQ(f.Lib->Count(), 0);
    EXPECT_TRUE(f.Audio->SoundBuffer(0).Playing());
    std::filesystem::remove(file);
}
