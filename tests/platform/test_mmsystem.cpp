// SPDX-License-Identifier: MIT
// The timer service: what it reports, what it refuses, its ticks on the
// start's phase, and the promise of timeKillEvent (no callback once it has
// returned).
#include "platform/mmsystem.h"

#include <gtest/gtest.h>

#include <QDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

#include <time.h>

namespace {

std::int64_t Now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

constexpr std::int64_t kMs = 1'000'000;

// What one timer's callback saw. The callback runs on the service thread.
struct TTicks {
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<std::int64_t> Times;
    std::vector<UINT> Ids;
    DWORD_PTR User = 0;
    bool OddArguments = false;
    std::function<void(TTicks&, UINT Id)> OnTick; // extra work on the tick

    size_t Count()
    {
        std::lock_guard g(Lock);
        return Times.size();
    }
    bool WaitFor(size_t n, int timeoutMs = 5000)
    {
        std::unique_lock g(Lock);
        return Changed.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return Times.size() >= n; });
    }
};

void Record(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2)
{
    auto* t = reinterpret_cast<TTicks*>(user);
    if (t->OnTick)
        t->OnTick(*t, id);
    std::lock_guard g(t->Lock);
    t->Times.push_back(Now());
    t->Ids.push_back(id);
    t->User = user;
    t->OddArguments |= msg != 0 || dw1 != 0 || dw2 != 0;
    t->Changed.notify_all();
}

UINT Start(TTicks& t, UINT delay)
{
    return timeSetEvent(delay, 1, Record, reinterpret_cast<DWORD_PTR>(&t), TIME_PERIODIC);
}

// Lets a few ticks of a separate timer go by: the service fires timers in
// deadline order, so anything that was going to tick meanwhile has.
void LetTicksPass(int n = 3)
{
    TTicks probe;
    const UINT id = Start(probe, 2);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(probe.WaitFor(size_t(n)));
    timeKillEvent(id);
}

TEST(TimerService, ReportsItsRangeAndKeepsCountOfPeriods)
{
    TIMECAPS caps{};
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1);
    EXPECT_EQ(caps.wPeriodMax, 65535);
    EXPECT_EQ(timeGetDevCaps(&caps, 2), TIMERR_NOCANDO);
    EXPECT_EQ(timeGetDevCaps(nullptr, sizeof caps), TIMERR_NOCANDO);

    const int before = TimerServicePeriodsInUse();
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(65536), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(5), TIMERR_NOERROR);
    EXPECT_EQ(timeBeginPeriod(5), TIMERR_NOERROR);
    EXPECT_EQ(TimerServicePeriodsInUse(), before + 2);
    EXPECT_EQ(timeEndPeriod(6), TIMERR_NOCANDO) << "an end must match a begin";
    EXPECT_EQ(timeEndPeriod(5), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(5), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(5), TIMERR_NOCANDO);
    EXPECT_EQ(TimerServicePeriodsInUse(), before);
}

TEST(TimerService, RefusesTimersItCannotRun)
{
    TTicks t;
    const auto user = reinterpret_cast<DWORD_PTR>(&t);
    struct Case {
        UINT delay;
        LPTIMECALLBACK callback;
        UINT mode;
    } cases[] = {
        {0, Record, TIME_PERIODIC},
        {65536, Record, TIME_PERIODIC},
        {10, nullptr, TIME_PERIODIC},
        {10, Record, TIME_ONESHOT},
        {10, Record, TIME_PERIODIC | 0x0100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeSetEvent(c.delay, 1, c.callback, user, c.mode), 0u) << "delay " << c.delay;
    EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
}

TEST(TimerService, TicksComeOnTheStartsPhaseWithTheStandardArguments)
{
    TTicks t;
    constexpr UINT kDelay = 5;
    const std::int64_t before = Now();
    const UINT id = Start(t, kDelay);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(t.WaitFor(10));
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);

    std::lock_guard g(t.Lock);
    EXPECT_FALSE(t.OddArguments);
    EXPECT_EQ(t.User, reinterpret_cast<DWORD_PTR>(&t));
    for (size_t k = 0; k < t.Times.size(); ++k) {
        EXPECT_EQ(t.Ids[k], id);
        // Never early: tick k+1 falls on or after its deadline.
        EXPECT_GE(t.Times[k], before + std::int64_t(k + 1) * kDelay * kMs) << "tick " << k + 1;
    }
}

TEST(TimerService, AfterKillReturnsTheCallbackNeverRunsAgain)
{
    // A handful of fast timers, each killed from this thread after it has
    // ticked, and one that kills itself from inside its callback.
    constexpr int kTimers = 8;
    TTicks ticks[kTimers];
    UINT ids[kTimers];
    for (int i = 0; i < kTimers; ++i)
        ASSERT_NE(ids[i] = Start(ticks[i], 1 + i % 2), 0u);
    TTicks self;
    self.OnTick = [](TTicks& t, UINT id) {
        if (t.Times.size() == 2) { // this is the third tick
            EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
        }
    };
    const UINT selfId = Start(self, 1);
    ASSERT_NE(selfId, 0u);

    size_t atKill[kTimers];
    for (int i = 0; i < kTimers; ++i) {
        EXPECT_TRUE(ticks[i].WaitFor(1));
        EXPECT_EQ(timeKillEvent(ids[i]), TIMERR_NOERROR);
        atKill[i] = ticks[i].Count();
    }
    EXPECT_TRUE(self.WaitFor(3));
    LetTicksPass(5);
    for (int i = 0; i < kTimers; ++i)
        EXPECT_EQ(ticks[i].Count(), atKill[i]) << "timer " << i << " ticked after its kill returned";
    EXPECT_EQ(self.Count(), 3u);
    EXPECT_EQ(timeKillEvent(selfId), MMSYSERR_INVALPARAM);
}

TEST(TimerService, IdentifiersAreDistinctAndAStaleOneStopsNothing)
{
    TTicks t;
    std::vector<UINT> ids;
    for (int i = 0; i < TimerServiceCapacity; ++i) {
        const UINT id = Start(t, 1000);
        ASSERT_NE(id, 0u);
        EXPECT_LT(id, 65536u);
        ids.push_back(id);
    }
    EXPECT_EQ(Start(t, 1000), 0u) << "the table is full";
    EXPECT_EQ(std::set<UINT>(ids.begin(), ids.end()).size(), ids.size());

    // The freed slot is the only one, so the new timer takes it: its
    // identifier must still differ, and the old one must not reach it.
    const UINT old = ids[7];
    EXPECT_EQ(timeKillEvent(old), TIMERR_NOERROR);
    const UINT renewed = Start(t, 1000);
    ASSERT_NE(renewed, 0u);
    EXPECT_NE(renewed, old);
    EXPECT_EQ(timeKillEvent(old), MMSYSERR_INVALPARAM);
    ids[7] = renewed;
    for (UINT id : ids)
        EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
}

TEST(TimerService, ALateTickKeepsThePhaseWithoutCatchingUp)
{
    // The first callback holds the service thread until well past three more
    // deadlines. The ones missed meanwhile are skipped, so the next tick waits
    // for the next phase point (half a period after the stall) instead of
    // firing at once.
    constexpr std::int64_t p = 20 * kMs;
    TTicks t;
    std::int64_t stallBegin = 0;
    std::int64_t stallEnd = 0;
    std::atomic<std::int64_t> startedBy{0};
    t.OnTick = [&](TTicks& ticks, UINT) {
        if (!ticks.Times.empty())
            return;
        stallBegin = Now();
        const std::int64_t until = startedBy + 4 * p + p / 2;
        while (Now() < until) {
        }
        stallEnd = Now();
    };
    const UINT id = timeSetEvent(20, 1, Record, reinterpret_cast<DWORD_PTR>(&t), TIME_PERIODIC);
    startedBy = Now(); // the phase origin lies just before this
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(t.WaitFor(3));
    timeKillEvent(id);
    std::lock_guard g(t.Lock);
    if (stallBegin > startedBy + 4 * p)
        GTEST_SKIP() << "the machine was too busy to tell";
    // Catching up would fire within microseconds of the stall's end.
    EXPECT_GE(t.Times[1] - stallEnd, p / 8) << "missed ticks were fired in a burst";
}

TEST(TimerService, AllTimersShareOneThread)
{
    auto threads = [] { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    TTicks t;
    std::vector<UINT> ids{Start(t, 1000)};
    const auto withOne = threads();
    for (int i = 0; i < 10; ++i)
        ids.push_back(Start(t, 1 + i));
    EXPECT_EQ(threads(), withOne);
    for (UINT id : ids)
        EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
}

TEST(TimerService, CanBeToldToFailForTests)
{
    TTicks t;
    TIMECAPS caps{};
    SetTimerServiceFaults({.DevCaps = true, .BeginPeriod = true, .SetEvent = true});
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOCANDO);
    EXPECT_EQ(Start(t, 10), 0u);
    SetTimerServiceFaults({});
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    const UINT id = Start(t, 10);
    EXPECT_NE(id, 0u);
    timeKillEvent(id);
}

} // namespace
