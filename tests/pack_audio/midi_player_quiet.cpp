// SPDX-License-Identifier: GPL-2.0-or-later
// A stopped player stops asking the synthesizer for silence once it has gone quiet, and asks
// again as soon as the music plays. What rings on after a song's own end is heard; after a stop
// it is not.
#include "pack/audio/MidiSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
// A synthesizer that rings for as many blocks as it is told, then gives dither-level noise.
struct TRingingSink : midi::TMidiSink {
    int RingingBlocks = 0;
    int Renders = 0;
    void Send(uint8_t, uint8_t, uint8_t) override {}
    void AllNotesOff() override {}
    void Render(int16_t *out, int frames) override {
        ++Renders;
        const bool ringing = RingingBlocks > 0;
        if (ringing)
            --RingingBlocks;
        for (int i = 0; i < 2 * frames; ++i)
            out[i] = ringing ? int16_t(1000) : int16_t(i % 3 - 1);
    }
    bool Sounding() override { return RingingBlocks > 0; }
};

// A format-0 file of one quarter note at 96 ticks a quarter.
midi::TMidiSong OneNoteSong() {
    const std::vector<uint8_t> bytes = {
        'M',  'T',  'h', 'd', 0,    0,    0,    6,   0,    0,    0,  1,   0, 96, // header
        'M',  'T',  'r', 'k', 0,    0,    0,    12,  0x00, 0x90, 60, 100,        // note on
        0x60, 0x80, 60,  0,   0x00, 0xFF, 0x2F, 0x00};                           // off, end
    return midi::ParseMidi(bytes);
}

TEST(MidiPlayerQuiet, ARingingTailIsRenderedThenSilenceCostsNothingUntilTheNextPlay) {
    TRingingSink sink;
    midi::TMidiPlayer player;
    std::vector<int16_t> block(2 * 512, 7);

    // Never played, nothing ringing: one block from the synthesizer, then none.
    player.Render(sink, block.data(), 512);
    player.Render(sink, block.data(), 512);
    EXPECT_EQ(sink.Renders, 1);
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](int16_t v) { return v == 0; }));

    // Played and stopped with a tail of two blocks: the tail is rendered whole, then quiet.
    player.Load(OneNoteSong(), 0, 0, 0);
    player.Play(sink);
    player.Render(sink, block.data(), 512);
    player.Stop();
    sink.Renders = 0;
    sink.RingingBlocks = 2;
    for (int i = 0; i < 5; ++i)
        player.Render(sink, block.data(), 512);
    EXPECT_EQ(sink.Renders, 3); // two of the tail, one of quiet
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](int16_t v) { return v == 0; }));

    // Playing again asks the synthesizer for every block.
    player.Play(sink);
    sink.Renders = 0;
    player.Render(sink, block.data(), 64);
    EXPECT_GT(sink.Renders, 0);
}

bool AllAre(const std::vector<int16_t> &block, int16_t value) {
    return std::all_of(block.begin(), block.end(), [value](int16_t v) { return v == value; });
}

TEST(MidiPlayerQuiet, AStopIsSilentAtOnceWhileASongThatEndsByItselfRingsOut) {
    std::vector<int16_t> block(2 * 512, 7);
    {
        SCOPED_TRACE("stopped");
        TRingingSink sink;
        midi::TMidiPlayer player;
        player.Load(OneNoteSong(), 0, 0, 0);
        player.Play(sink);
        player.Render(sink, block.data(), 512);
        player.Stop();
        sink.RingingBlocks = 1;
        sink.Renders = 0;
        player.Render(sink, block.data(), 512);
        EXPECT_EQ(sink.Renders, 1) << "the ring dies away unheard, not kept for the next Play";
        EXPECT_TRUE(AllAre(block, 0));
    }
    {
        SCOPED_TRACE("ended by itself");
        TRingingSink sink;
        midi::TMidiPlayer player;
        player.Load(OneNoteSong(), 0, 0, 0);
        player.Play(sink);
        // The note rings through its end and beyond, as a real synthesizer's would.
        sink.RingingBlocks = 1000;
        for (int i = 0; i < 100 && player.Playing(); ++i)
            player.Render(sink, block.data(), 512);
        ASSERT_FALSE(player.Playing());
        player.Render(sink, block.data(), 512);
        EXPECT_TRUE(AllAre(block, 1000));
    }
}
} // namespace
