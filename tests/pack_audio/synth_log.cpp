// SPDX-License-Identifier: GPL-2.0-or-later
// The synthesizer's own messages reach stderr through ours: each kind once, a few lines in all,
// however often a song makes it warn.
#include "pack/audio/MidiEngine.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

TEST(SynthesizerLog, EachKindOnceAndAFewLinesInAll) {
    const auto engine = MakeMidiEngine({}, {});
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 20000; ++i) {
        fluid_log(FLUID_WARN, "Failed to allocate a synthesis process. (chan=%d,key=%d)", i % 16,
                  i % 128);
        fluid_log(FLUID_INFO, "Using %d voices", i);
        fluid_log(FLUID_DBG, "debug %d", i);
    }
    for (int kind = 0; kind < 50; ++kind)
        fluid_log(FLUID_ERR, "error of kind %c", static_cast<char>('a' + kind % 26));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 4) << said;
    EXPECT_EQ(
        said.find("Vorlan: fluidsynth: Failed to allocate a synthesis process. (chan=0,key=0)\n"),
        0u)
        << said;
    EXPECT_EQ(said.find("Using"), std::string::npos) << said;
}
