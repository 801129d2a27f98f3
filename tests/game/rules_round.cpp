// SPDX-License-Identifier: GPL-2.0-or-later
// Round control: the keys in every state, the two ends of a round, the score file, and what
// happens to input that arrives while a sequence blocks.
#include "game/RulesFixture.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
using Round = RulesFixture;

// Drives the game with key presses, clock advances and posted messages, then checks the resulting
// state, frames, sounds and score file. A table of state, key and expected outcome runs as one
// parameterised test, and the tests after it follow single paths more closely. They share the
// fixture's form, clock, score path and records of frames, beeps and traces. Those records grow
// during a test, so several tests clear the frames or save the beep count just before the step
// they judge.
enum KeyOutcome { Nothing, Starts, Aborts, Leaves, QuitsAtOnce };
struct KeyCase {
    int32_t state;
    uint8_t key;
    KeyOutcome outcome;
};
// The full product of three states and five keys. Case matters: 'q' ends the program during a
// round while 'Q' does nothing. Nothing checks that the table is complete, so a new state or key
// needs its rows added by hand.
const KeyCase kKeyCases[] = {
    {gsTitle, 13, Starts},     {gsTitle, 27, Leaves},         {gsTitle, 'q', Nothing},
    {gsTitle, 'Q', Nothing},   {gsTitle, 'x', Nothing},       {gsPlaying, 13, Nothing},
    {gsPlaying, 27, Aborts},   {gsPlaying, 'q', QuitsAtOnce}, {gsPlaying, 'Q', Nothing},
    {gsPlaying, 'x', Nothing}, {gsOver, 13, Leaves},          {gsOver, 27, Leaves},
    {gsOver, 'q', Nothing},    {gsOver, 'Q', Nothing},        {gsOver, 'x', Nothing},
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. The key is widened to int because a uint8_t streams as a character: Enter would print a
// raw carriage return instead of 13.
void PrintTo(const KeyCase &c, std::ostream *os) {
    *os << "state " << c.state << " key " << int(c.key);
}

// One game per case, each its own test, so that the slow starts run side by side.
class KeysInEveryState : public Round, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeysInEveryState, KeyHasItsOutcome) {
    const KeyCase &c = GetParam();
    StartGame();
    if (c.state == gsPlaying)
        ToPlaying();
    if (c.state == gsOver)
        ToOver();
    // Reaching the end screen may already have written a score. With that file gone, one found
    // after the key is the key's own work. Removing a missing file is no error.
    std::filesystem::remove(ScorePath());
    Key(c.key);
    const int32_t state = form->Game.State;
    switch (c.outcome) {
    case Nothing:
        EXPECT_EQ(state, c.state);
        EXPECT_FALSE(Closed());
        EXPECT_TRUE(ScreenFull());
        break;
    case Starts:
        EXPECT_EQ(state, gsPlaying);
        EXPECT_TRUE(form->Timer60s->Enabled());
        EXPECT_TRUE(form->Midi->MusicPlaying());
        EXPECT_FALSE(Closed());
        break;
    case Aborts:
        EXPECT_EQ(state, gsOver);
        EXPECT_FALSE(Closed());
        EXPECT_EQ(ScoreBytes(), "149\r\n");
        break;
    case Leaves:
        // Leaving closes the program but keeps the state: Esc on the title still reads gsTitle
        // afterwards, and only the closed form and the black screen tell it from a key that did
        // nothing.
        EXPECT_EQ(state, c.state);
        EXPECT_TRUE(Closed());
        EXPECT_TRUE(ScreenBlack());
        break;
    case QuitsAtOnce:
        EXPECT_TRUE(Closed());
        EXPECT_TRUE(ScreenFull()); // no fade
        break;
    }
    if (c.outcome != Aborts) {
        EXPECT_FALSE(std::filesystem::exists(ScorePath()));
    }
}

// The state indexes the array, so gsTitle, gsPlaying and gsOver must stay 0, 1 and 2; {gsPlaying,
// 27} becomes "Playing_Esc". Test names must be unique and hold only letters, digits and
// underscores, so a key such as the space bar would need a word of its own.
std::string KeyCaseName(const ::testing::TestParamInfo<KeyCase> &testCase) {
    static const char *const states[] = {"Title", "Playing", "Over"};
    const uint8_t key = testCase.param.key;
    const std::string keyName = key == 13   ? "Enter"
                                : key == 27 ? "Esc"
                                            : std::string(1, static_cast<char>(key));
    return std::string(states[testCase.param.state]) + "_" + keyName;
}

INSTANTIATE_TEST_SUITE_P(Round, KeysInEveryState, ::testing::ValuesIn(kKeyCases), KeyCaseName);

TEST_F(Round, QuitWhilePlayingLeavesNoTraceOfTheRound) {
    StartGame();
    ToPlaying();
    // An earlier score and a nonzero hit count make both mistakes visible: a line added for the
    // abandoned round, or the old file replaced.
    std::ofstream(ScorePath(), std::ios::binary) << "earlier\r\n";
    form->Game.Hits = 5;
    presents.clear();
    Key('q');
    EXPECT_TRUE(Closed());
    EXPECT_EQ(form->Game.State, gsPlaying);
    EXPECT_TRUE(presents.empty()); // no fade, no end screen
    EXPECT_FALSE(Playing(7));
    EXPECT_FALSE(Playing(8));
    EXPECT_EQ(ScoreBytes(), "earlier\r\n");
}

TEST_F(Round, AbortAndTimeOutEndAlikeButInTheirOwnOrder) {
    struct Result {
        std::vector<uint8_t> screen;
        std::string score;
        std::vector<TPresent> presents;
        uint64_t startMs;
    };
    // Plays one round to its end, by the clock or by Esc, with the same hits. Because it returns a
    // value, only EXPECT checks compile in here; the ASSERT macros return void.
    auto run = [this](bool timeOut) {
        StartGame();
        ToPlaying();
        form->Game.Hits = 12;
        presents.clear();
        Result r;
        r.startMs = clock.NowMs();
        if (timeOut) {
            clock.Advance(60'000);
            Step(); // the step timer's tick comes first, then the minute's
            Drain();
        } else {
            Key(27);
        }
        EXPECT_EQ(form->Game.State, gsOver);
        EXPECT_FALSE(form->Timer60s->Enabled());
        EXPECT_FALSE(form->Midi->MusicPlaying());
        EXPECT_TRUE(Playing(8));
        const uint8_t *front = form->Screen->Primary()->Bits();
        // Copies 640 * 480 = 307200 bytes, one per pixel, since the screen belongs to the form and
        // the result must outlast it.
        r.screen.assign(front, front + 640 * 480);
        r.score = ScoreBytes();
        r.presents = presents;
        // Rebuilds the fixture so that the second round starts afresh and its score file does not
        // continue the first one's. The closing SetUp also pairs with the TearDown that googletest
        // runs after the test.
        TearDown();
        SetUp();
        return r;
    };
    const Result aborted = run(false);
    const Result timedOut = run(true);

    EXPECT_EQ(aborted.screen, timedOut.screen);
    EXPECT_EQ(aborted.score, "148\r\n147\r\n");
    EXPECT_EQ(timedOut.score, "148\r\n147\r\n");

    // Each ends with a fade out, the end screen and a fade in.
    for (const Result *r : {&aborted, &timedOut}) {
        // Also guards the front() and back() calls below, which need a frame to exist.
        ASSERT_GT(r->presents.size(), 200u);
        EXPECT_TRUE(r->presents.back().Full);
    }
    // The abort stops the music first, waits a second and calls out before the screen darkens.
    const TPresent &abortFirst = aborted.presents.front();
    EXPECT_FALSE(abortFirst.Music);
    EXPECT_TRUE(abortFirst.Sounds & (1 << 7));
    // With a start at 5000 ms, the first frame of the abort may come at 6000 ms at the earliest.
    EXPECT_GE(abortFirst.Ms, aborted.startMs + 1000);
    // The time-out darkens the screen to the music, then stops it; no call, no wait.
    const TPresent &timeOutFirst = timedOut.presents.front();
    EXPECT_TRUE(timeOutFirst.Music);
    EXPECT_FALSE(timeOutFirst.Sounds & (1 << 7));
    // The start was taken before the clock jumped a minute: from 5000 ms the first frame must come
    // before 66000 ms, less than a second after the jump.
    EXPECT_LT(timeOutFirst.Ms, timedOut.startMs + 60'000 + 1000);
    size_t firstBlack = 0;
    while (firstBlack < timedOut.presents.size() && !timedOut.presents[firstBlack].Black)
        ++firstBlack;
    ASSERT_LT(firstBlack, timedOut.presents.size());
    EXPECT_TRUE(timedOut.presents[firstBlack - 1].Music);
}

TEST_F(Round, AnUnwritableFolderStillShowsTheEndAndBeeps) {
    // The parent folder does not exist, so the score file cannot be created, and the game must not
    // make the folder itself.
    settings.ScoreFile = {(folder / "missing" / ScoreFileName).string()};
    StartGame();
    ToPlaying();
    const int beepsBefore = beeps;
    Key(27);
    EXPECT_EQ(form->Game.State, gsOver);
    EXPECT_TRUE(ScreenFull());
    EXPECT_TRUE(Playing(8));
    EXPECT_EQ(beeps, beepsBefore + 1);
    ASSERT_FALSE(traces.empty());
    EXPECT_EQ(traces.back(), (folder / "missing" / "Highscore.dat").string() + ": E/A-Fehler 2");
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST_F(Round, EscDuringTheTimeOutIsHandledAfterIt) {
    StartGame();
    ToPlaying();
    bool posted = false;
    // Posts a single Esc, at the first frame shown after the clock moves; without the flag each
    // further frame would queue another.
    onPresent = [&] {
        if (!posted) {
            posted = true;
            TMessage esc;
            esc.Kind = TMessageKind::KeyPress;
            esc.Key = 27;
            app->PostMessage(esc);
        }
    };
    clock.Advance(60'000);
    // The step timer's tick, then the time-out, with the Esc arriving during its fade.
    Step(2);
    EXPECT_EQ(form->Game.State, gsOver);
    EXPECT_TRUE(ScreenFull());
    EXPECT_FALSE(Closed());
    EXPECT_EQ(ScoreBytes(), "149\r\n");
    onPresent = nullptr;
    // The waiting Esc now meets the end screen, where it leaves, instead of aborting the round it
    // was pressed in.
    Settle();
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(ScreenBlack());
}

TEST_F(Round, EnterHeldDownStartsOneRound) {
    StartGame();
    for (int i = 0; i < 5; ++i) {
        TMessage enter;
        enter.Kind = TMessageKind::KeyPress;
        enter.Key = 13;
        app->PostMessage(enter);
    }
    Settle();
    EXPECT_EQ(form->Game.State, gsPlaying);
    int fadesOut = 0;
    // Counts changes from a lit frame to a black one: lit, black, black, lit gives 1. A black
    // first frame is not counted, as nothing precedes it.
    for (size_t i = 1; i < presents.size(); ++i)
        fadesOut += presents[i].Black && !presents[i - 1].Black;
    EXPECT_EQ(fadesOut, 1);
}

TEST_F(Round, WithoutSoundBuffersEnterBeepsAndEscStillLeaves) {
    StartGame({});
    const int beepsBefore = beeps;
    Key(13);
    EXPECT_EQ(form->Game.State, gsTitle);
    EXPECT_EQ(beeps, beepsBefore + 1);
    EXPECT_EQ(traces.back(), "A library must be assigned to SoundLibrary");
    Key(27);
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(ScreenBlack());
}

TEST_F(Round, TheTitleTuneStartsWithEachOfTheTwoSoundStartsAndStopsWithEnter) {
    Create(synthetic::Stream(), synthetic::SoundStream());
    ASSERT_NE(form, nullptr);
    int starts = 0;
    // The form's own handler is kept and called from the counting one, since replacing it alone
    // would drop its work. The swap has to come between Create and Start to see both starts.
    const TNotifyEvent inner = form->Audio->OnInitialize;
    form->Audio->OnInitialize = [&](TComponent *sender) {
        ++starts;
        inner(sender);
    };
    Start();
    EXPECT_EQ(starts, 2);
    EXPECT_TRUE(Playing(0));
    ToPlaying();
    EXPECT_FALSE(Playing(0));
}

TEST_F(Round, WithoutTheMusicFileTheGameKeepsItsSounds) {
    std::filesystem::remove(folder / "hintergrund.mid");
    StartGame();
    EXPECT_EQ(beeps, 1);
    ASSERT_FALSE(traces.empty());
    EXPECT_NE(traces.front().find("hintergrund.mid"), std::string::npos) << traces.front();
    EXPECT_TRUE(Playing(0));
    presents.clear();
    ToPlaying();
    ASSERT_FALSE(presents.empty());
    EXPECT_TRUE(presents.front().Sounds & (1 << 1)); // the round's start is heard as it fades
    EXPECT_FALSE(form->Midi->MusicPlaying());
    // Ending the round must also work when there is no music to stop.
    Key(27);
    EXPECT_EQ(form->Game.State, gsOver);
    EXPECT_EQ(ScoreBytes(), "149\r\n");
}
} // namespace
