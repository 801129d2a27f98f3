// SPDX-License-Identifier: GPL-2.0-or-later
// Checks of the game's packed sound library (build/data/Vorlan.sdl): the layout, formats and
// names the game and its audio component expect, and that every sound is really heard: loud
// enough, not clipped, no click where it starts, stops or, for the title tune, loops.
#include "assets/GameSounds.h"
#include "framework/Stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string kLibraryFile = std::string(VORLAN_BINARY_DIR) + "/data/Vorlan.sdl";

enum Sound { TitleLoop, RoundStart, Hit1, Hit2, Hit3, Hit4, Hit5, Abort, EndTune };

struct Expected {
    int32_t Size;
    const char *Name; // code page 1252 bytes
};

const std::array<Expected, 9> kSounds = {{
    {231160, "Start"},
    {8810, "Setzen"},
    {9480, "N e i n"},
    {11356, "k\xf6nnens "},
    {9920, "idioten"},
    {6544, "des nerv"},
    {9420, "her mit "},
    {9936, "i schmei"},
    {113390, "Ende"},
}};

class PackedSounds : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        TMemoryStream file;
        file.LoadFromFile(kLibraryFile);
        bytes_ = new std::vector<uint8_t>(file.Bytes());
        sounds_ = new TGameSounds;
        TMemoryStream in(*bytes_);
        sounds_->ReadData(in);
    }
    static void TearDownTestSuite() {
        delete sounds_;
        delete bytes_;
        sounds_ = nullptr;
        bytes_ = nullptr;
    }

    // Distance of each sample from the 8-bit silence value 128.
    static std::vector<int> Levels(int sound) {
        const TGameSoundRecord r = sounds_->GetSound(sound);
        std::vector<int> levels(r.Size);
        for (int32_t i = 0; i < r.Size; ++i)
            levels[i] = int(r.Data[i]) - 128;
        return levels;
    }

    static double Rms(const std::vector<int> &levels, size_t from, size_t count) {
        double sum = 0;
        for (size_t i = from; i < from + count; ++i)
            sum += double(levels[i]) * levels[i];
        return std::sqrt(sum / double(count));
    }

    static std::vector<uint8_t> *bytes_;
    static TGameSounds *sounds_;
};

std::vector<uint8_t> *PackedSounds::bytes_ = nullptr;
TGameSounds *PackedSounds::sounds_ = nullptr;

TEST_F(PackedSounds, StreamHoldsNineSoundsInTheGamesFormat) {
    ASSERT_EQ(bytes_->size(), 410420u);
    EXPECT_EQ(std::memcmp(sounds_->Signature(), "SL10", 4), 0);
    ASSERT_EQ(sounds_->Count(), 9);

    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE("sound " + std::to_string(i));
        const TGameSoundRecord r = sounds_->GetSound(i);
        // 8-bit unsigned mono PCM at 11,025 Hz, the one format the game's buffers are made in
        EXPECT_EQ(r.Format.wFormatTag, 1);
        EXPECT_EQ(r.Format.nChannels, 1);
        EXPECT_EQ(r.Format.nSamplesPerSec, 11025u);
        EXPECT_EQ(r.Format.nAvgBytesPerSec, 11025u);
        EXPECT_EQ(r.Format.nBlockAlign, 1);
        EXPECT_EQ(r.Format.wBitsPerSample, 8);
        EXPECT_EQ(r.Format.cbSize, 0);
        EXPECT_EQ(r.Format.Reserved, 0);
        EXPECT_EQ(r.Pan, 0);
        EXPECT_EQ(r.Volume, 0);
        EXPECT_EQ(r.Size, kSounds[i].Size);

        uint8_t name[12] = {};
        const size_t length = std::strlen(kSounds[i].Name);
        name[0] = uint8_t(length);
        std::memcpy(name + 1, kSounds[i].Name, length);
        EXPECT_EQ(std::memcmp(r.Name, name, 12), 0) << "name bytes";
    }
}

TEST_F(PackedSounds, EverySoundIsLoudAndUnclipped) {
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE("sound " + std::to_string(i));
        const std::vector<int> levels = Levels(i);
        int peak = 0;
        size_t clipped = 0;
        for (int v : levels) {
            peak = std::max(peak, std::abs(v));
            clipped += (v == -128 || v == 127);
        }
        EXPECT_GE(peak, 100) << "too quiet: peaks should sit near full scale";
        EXPECT_LE(clipped, levels.size() / 1000) << "clipped samples";
        EXPECT_GE(Rms(levels, 0, levels.size()), 8.0) << "mostly silence";
    }
}

TEST_F(PackedSounds, OneShotsStartAndStopInSilence) {
    // Every sound but the title loop is played from its first byte to its last; a sample far
    // from 128 at either end would click.
    for (int i = RoundStart; i <= EndTune; ++i) {
        SCOPED_TRACE("sound " + std::to_string(i));
        const std::vector<int> levels = Levels(i);
        EXPECT_LE(std::abs(levels.front()), 2);
        EXPECT_LE(std::abs(levels.back()), 2);
    }
}

TEST_F(PackedSounds, TitleLoopRunsOnThroughItsSeam) {
    const std::vector<int> levels = Levels(TitleLoop);
    // From the last sample the loop jumps back to the first: that step must be no bigger
    // than an ordinary step inside the music (a loop cut without care jumps by about as much
    // as two unrelated samples differ, three times the median step or more).
    std::vector<int> steps;
    for (size_t i = 1; i < levels.size(); ++i)
        steps.push_back(std::abs(levels[i] - levels[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    const int medianStep = steps[steps.size() / 2];
    EXPECT_LE(std::abs(levels.front() - levels.back()), std::max(medianStep, 3));

    // And the music does not dip into a fade on either side of the seam.
    const size_t tenth = 1102; // a tenth of a second
    const double overall = Rms(levels, 0, levels.size());
    EXPECT_GE(Rms(levels, 0, tenth), overall / 4) << "the loop fades in";
    EXPECT_GE(Rms(levels, levels.size() - tenth, tenth), overall / 4) << "the loop fades out";
}

TEST_F(PackedSounds, WritingBackGivesTheSameBytes) {
    TMemoryStream out;
    sounds_->WriteData(out);
    EXPECT_TRUE(out.Bytes() == *bytes_);
}

} // namespace
