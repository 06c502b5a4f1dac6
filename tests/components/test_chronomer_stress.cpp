// SPDX-License-Identifier: MIT
// The timer component under stress, against the real timer library: all
// sixteen timers started and stopped from the program's thread in a tight
// loop while their ticks fly, stops racing ticks that are already queued, the
// seventeenth start refused, and Interval changed over and over while
// running. No tick of a stopped or replaced timer may reach OnTimer, and the
// library's table must come out empty. (Run under ThreadSanitizer by the tsan
// preset, with the timer label, for the races; under ASan for leaks.)
#include "components/chronome.h"

#include "chronome/chronome.h"
#include "platform/mmsystem.h"
#include "platform/sysutils.h"
#include "tests/support/ticks.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

namespace {

constexpr int Slots = 16;


// A component whose OnTimer notes every tick, and every tick that came
// while it was switched off or for another timer than the one it runs now.
struct TWatched {
    TChronomer Timer;
    int Ticks = 0;
    int Stray = 0;
    bool Running = false;  // what the test switched it to, and it accepted

    TWatched()
    {
        Timer.SetResolution(1);
        Timer.SetInterval(1);
        Timer.OnTimer = [this](QObject* sender) {
            ++Ticks;
            if (!Running || sender != &Timer || !Timer.Enabled())
                ++Stray;
        };
    }
    void Switch(bool on)
    {
        Timer.SetEnabled(on);
        Running = on;
    }
};

// How many timers the library can still start; the table is left as found.
int FreeSlots()
{
    std::vector<Word> ids;
    for (int i = 0; i <= Slots; ++i)
        if (const Word id = SETCHRONOMER(0, 1, 60000))
            ids.push_back(id);
    for (Word id : ids)
        KILLCHRONOMER(id);
    return int(ids.size());
}

TEST(ChronomerStress, SixteenStartedAndStoppedInATightLoopWhileTicksFly)
{
    ASSERT_EQ(FreeSlots(), Slots) << "another test left timers running";
    std::array<std::unique_ptr<TWatched>, Slots> timers;
    for (auto& t : timers)
        t = std::make_unique<TWatched>();
    TWatched seventeenth;
    std::mt19937 rng(1408);

    int refused = 0;
    for (int round = 0; round < 4000; ++round) {
        TWatched& t = *timers[rng() % Slots];
        t.Switch(!t.Running);
        if (round % 7 == 0)
            DrainEvents();
        if (round % 500 == 250) {
            // Let ticks pile up, then stop half of them with their ticks queued.
            LetTicksQueue(3);
            for (int i = 0; i < Slots; i += 2)
                timers[std::size_t(i)]->Switch(false);
            DrainEvents();
        }
        if (std::all_of(timers.begin(), timers.end(), [](const auto& w) { return w->Running; })) {
            try {
                seventeenth.Switch(true);
                ADD_FAILURE() << "a seventeenth timer started";
            } catch (const EOutOfResources& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("No Chronomers available."));
                ++refused;
            }
            seventeenth.Timer.SetEnabled(false);
            seventeenth.Running = false;
        }
    }
    for (auto& t : timers)
        if (!t->Running)
            t->Switch(true);
    // With all sixteen running, the seventeenth is refused at least once.
    try {
        seventeenth.Switch(true);
        ADD_FAILURE() << "a seventeenth timer started";
    } catch (const EOutOfResources&) {
        ++refused;
    }
    seventeenth.Timer.SetEnabled(false);
    seventeenth.Running = false;
    EXPECT_GT(refused, 0);

    // Every one stopped with its ticks still queued: none may be handled.
    LetTicksQueue(5);
    for (auto& t : timers)
        t->Switch(false);
    DrainEvents();

    int ticks = 0, stray = 0;
    for (const auto& t : timers) {
        ticks += t->Ticks;
        stray += t->Stray;
    }
    EXPECT_GT(ticks, 0) << "no tick arrived at all";
    EXPECT_EQ(stray, 0) << "ticks reached OnTimer while their timer was off";
    EXPECT_EQ(seventeenth.Ticks, 0);
    EXPECT_EQ(FreeSlots(), Slots) << "stopped timers are still in the library's table";
}

TEST(ChronomerStress, IntervalChangedOverAndOverWhileRunning)
{
    ASSERT_EQ(FreeSlots(), Slots) << "another test left timers running";
    TWatched t;
    t.Switch(true);
    std::mt19937 rng(20);
    std::vector<Word> seen;
    for (int i = 0; i < 3000; ++i) {
        t.Timer.SetInterval(Word(1 + rng() % 40));
        seen.push_back(t.Timer.TimerID());
        if (i % 5 == 0)
            DrainEvents();
        if (i % 600 == 300)
            LetTicksQueue(3);
    }
    EXPECT_TRUE(t.Timer.Enabled());
    EXPECT_NE(t.Timer.TimerID(), 0);
    // Exactly one library timer runs for it, whatever came before.
    EXPECT_EQ(FreeSlots(), Slots - 1);
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
        if (seen[i] != t.Timer.TimerID()) {
            EXPECT_FALSE(KILLCHRONOMER(seen[i])) << "a replaced timer was still running";
        }
    }

    // Ticks of the one running now still arrive.
    const int before = t.Ticks;
    t.Timer.SetInterval(1);
    EXPECT_TRUE(WaitUntil([&] { return t.Ticks > before; }));

    LetTicksQueue(5);
    t.Switch(false);
    DrainEvents();
    EXPECT_EQ(t.Stray, 0) << "ticks of a replaced or stopped timer reached OnTimer";
    EXPECT_EQ(FreeSlots(), Slots);
}

}  // namespace
