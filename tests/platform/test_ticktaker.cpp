// SPDX-License-Identifier: MIT
// A thread that takes its timers' ticks itself: they are called back on it,
// from its own loop; while it is busy the service's thread calls them back
// instead, each once; a killed timer, a taker gone or a thread without a loop
// leave everything to the service; and work that pumps now and then lets a
// taken tick in.
#include "platform/messagepump.h"
#include "platform/messages.h"
#include "platform/mmsystem.h"
#include "platform/ticktaker.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include <time.h>

namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

std::int64_t Now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Which thread called each tick back, and when.
struct TCalls {
    std::mutex Lock;
    std::vector<std::thread::id> Threads;
    std::vector<std::int64_t> Times;
    HWND Window = 0; // posted to on each tick, when set

    int Count()
    {
        std::lock_guard g(Lock);
        return int(Threads.size());
    }
    // Ticks called back on this thread among the first From..end.
    int Here(int From = 0)
    {
        std::lock_guard g(Lock);
        int n = 0;
        for (size_t k = size_t(From); k < Threads.size(); ++k)
            n += Threads[k] == std::this_thread::get_id();
        return n;
    }
    // The most ticks in a row called back on this thread.
    int LongestStretchHere()
    {
        std::lock_guard g(Lock);
        int longest = 0;
        int stretch = 0;
        for (std::thread::id t : Threads) {
            stretch = t == std::this_thread::get_id() ? stretch + 1 : 0;
            longest = std::max(longest, stretch);
        }
        return longest;
    }
    // Ticks the service's thread called back before the grace the taker's
    // thread has, for a timer of Period taken from its deadline First on.
    // A call's own deadline is not seen, but it is a phase point no earlier
    // than First and after the call before it, which bounds it from below.
    int CalledBeforeTheirGrace(std::int64_t First, std::int64_t Period)
    {
        std::lock_guard g(Lock);
        int n = 0;
        for (size_t k = 0; k < Times.size(); ++k) {
            if (Times[k] < First || Threads[k] == std::this_thread::get_id())
                continue; // before it was taken, or taken here
            std::int64_t deadline = First;
            if (k > 0 && Times[k - 1] >= First)
                deadline = First + ((Times[k - 1] - First) / Period + 1) * Period;
            n += Times[k] < deadline + TakenTickGraceNs;
        }
        return n;
    }
};

void Called(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* calls = reinterpret_cast<TCalls*>(user);
    std::lock_guard g(calls->Lock);
    calls->Threads.push_back(std::this_thread::get_id());
    calls->Times.push_back(Now());
    if (calls->Window != 0)
        PostMessage(calls->Window, WM_USER, 0, 0);
}

UINT Start(TCalls& calls, UINT delay)
{
    return timeSetEvent(delay, 1, Called, reinterpret_cast<DWORD_PTR>(&calls), TIME_PERIODIC);
}

// A starved machine may let a tick come late, never not at all; the limit
// only keeps a service that stopped ticking from hanging the test.
constexpr std::int64_t kGiveUpNs = 30'000 * kMs;

// Lets this thread's loop wait, idle, until Done holds, looking every few
// milliseconds; false when it never did.
template <class F>
bool RunLoopUntil(F Done)
{
    const std::int64_t giveUp = Now() + kGiveUpNs;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (Done() || Now() > giveUp)
            loop.quit();
    });
    look.start(5);
    if (!Done())
        loop.exec();
    return Done();
}

// Keeps this thread busy, out of its loop, until Done holds.
template <class F>
bool SpinUntil(F Done)
{
    const std::int64_t giveUp = Now() + kGiveUpNs;
    while (!Done() && Now() < giveUp) {
    }
    return Done();
}

TEST(TickTaker, ALoopsThreadTakesItsTimersTicksUntilTheTimerIsKilled)
{
    auto taker = TTickTaker::OfThisThread();
    EXPECT_EQ(TTickTaker::OfThisThread(), taker) << "the thread's timers share one taker";

    // What a pump looks at: the next deadline this thread takes.
    TCalls slow;
    const UINT slowId = Start(slow, 1000);
    ASSERT_TRUE(taker->Take(slowId));
    EXPECT_GT(TakenTickDeadline(), Now());
    EXPECT_LE(TakenTickDeadline(), Now() + 1000 * kMs);
    EXPECT_EQ(timeKillEvent(slowId), TIMERR_NOERROR);
    EXPECT_EQ(TakenTickDeadline(), kNever);
    EXPECT_FALSE(taker->Take(slowId)) << "a killed timer cannot be taken";

    TCalls calls;
    const UINT id = Start(calls, 2);
    ASSERT_TRUE(taker->Take(id));
    const std::int64_t firstTaken = TakenTickDeadline();
    // The loop waits idle here, so it takes them; the service's thread steps
    // in only for a tick this thread has let pass its grace, which a starved
    // machine does now and then. So the taking shows as a stretch of ticks
    // taken here one after another rather than as a share of them, and the
    // service's part as calls that all kept the grace.
    constexpr int kStretch = 10;
    EXPECT_TRUE(RunLoopUntil([&] { return calls.LongestStretchHere() >= kStretch; }))
        << "no " << kStretch << " ticks in a row taken here; " << calls.Here() << " of " << calls.Count();
    EXPECT_EQ(calls.CalledBeforeTheirGrace(firstTaken, 2 * kMs), 0)
        << "the service's thread called taken ticks back before this thread's grace was out";

    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    const int atKill = calls.Count();
    // Another timer of the same period ticking a few times shows the killed
    // one has had its deadlines come and go.
    TCalls after;
    const UINT afterId = Start(after, 2);
    ASSERT_TRUE(taker->Take(afterId));
    EXPECT_TRUE(RunLoopUntil([&] { return after.Count() >= 5; }));
    EXPECT_EQ(calls.Count(), atKill) << "ticked after its kill returned";
    EXPECT_EQ(timeKillEvent(afterId), TIMERR_NOERROR);
}

TEST(TickTaker, WhileItsThreadIsBusyTheServiceCallsEachTickOnce)
{
    auto taker = TTickTaker::OfThisThread();
    TCalls calls;
    const std::int64_t start = Now();
    const UINT id = Start(calls, 2);
    ASSERT_TRUE(taker->Take(id));

    // Not in the loop: nobody here watches the deadline.
    EXPECT_TRUE(SpinUntil([&] { return calls.Count() >= 5; })) << "ticks were lost to a busy thread";
    const int whileBusy = calls.Count();
    EXPECT_EQ(calls.Here(), 0);

    EXPECT_TRUE(RunLoopUntil([&] { return calls.Here(whileBusy) >= 1; }))
        << "the thread took none once it was back in its loop";
    timeKillEvent(id);
    // Taken or not, one call back per deadline at most.
    EXPECT_LE(calls.Count(), (Now() - start) / (2 * kMs) + 1);
}

// Timers started one after another are taken in one pass of the loop, at
// the last of their deadlines; with no window each comes at its own. A wide
// window here, so that a starved machine between the two starts cannot push
// the second deadline out of it.
TEST(TickTaker, DeadlinesCloseTogetherAreTakenTogetherAtTheLastOfThem)
{
    auto taker = TTickTaker::OfThisThread();
    constexpr std::int64_t kWide = 500 * kMs;
    for (const std::int64_t window : {std::int64_t(0), kWide}) {
        SetTakenTicksTogetherNs(window);
        TCalls a, b;
        const UINT ia = Start(a, 1000);
        ASSERT_TRUE(taker->Take(ia));
        const std::int64_t first = TakenTickDeadline();
        const UINT ib = Start(b, 1000);
        ASSERT_TRUE(taker->Take(ib));
        const std::int64_t both = TakenTickDeadline();
        if (window == 0) {
            EXPECT_EQ(both, first) << "without a window the earliest deadline is the one";
        } else {
            EXPECT_GT(both, first) << "the later deadline, not the earliest";
            EXPECT_LE(both, first + window);
        }
        EXPECT_EQ(timeKillEvent(ia), TIMERR_NOERROR);
        EXPECT_EQ(timeKillEvent(ib), TIMERR_NOERROR);
    }
    SetTakenTicksTogetherNs(TakenTicksTogetherNs);

    // Taken together, each still ticks on this thread, none early.
    TCalls a, b;
    const std::int64_t start = Now();
    const UINT ia = Start(a, 2), ib = Start(b, 2);
    ASSERT_TRUE(taker->Take(ia));
    ASSERT_TRUE(taker->Take(ib));
    EXPECT_TRUE(RunLoopUntil([&] { return a.Here() >= 5 && b.Here() >= 5; }));
    EXPECT_EQ(timeKillEvent(ia), TIMERR_NOERROR);
    EXPECT_EQ(timeKillEvent(ib), TIMERR_NOERROR);
    std::lock_guard g(a.Lock);
    ASSERT_FALSE(a.Times.empty());
    EXPECT_GE(a.Times.front(), start + 2 * kMs) << "a first tick before its deadline";
}

TEST(TickTaker, WithoutATakerOrALoopTheServiceCallsBack)
{
    TCalls calls;
    const UINT id = Start(calls, 2);
    ASSERT_NE(id, 0u);
    std::thread([id] {
        TTickTaker loopless;
        EXPECT_FALSE(loopless.Take(id)) << "a thread without an event loop would never take them";
    }).join();
    {
        TTickTaker gone;
        ASSERT_TRUE(gone.Take(id));
    }
    EXPECT_EQ(TakenTickDeadline(), kNever);
    const int before = calls.Count();
    EXPECT_TRUE(RunLoopUntil([&] { return calls.Count() - before >= 5; }));
    EXPECT_EQ(calls.Here(), 0) << "a taker that went still took ticks";
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
}

TEST(TickTaker, WorkThatPumpsNowAndThenLetsATakenTickIn)
{
    // A slice far longer than the work: only a due tick makes the pump run
    // the loop, and then this thread takes it and handles its message.
    TCalls calls;
    int handled = 0;
    calls.Window = AllocateHWnd([&](TMessage& m) { handled += m.Msg == WM_USER; });
    auto taker = TTickTaker::OfThisThread();
    const UINT id = Start(calls, 5);
    ASSERT_TRUE(taker->Take(id));
    TMessagePump pump(10'000 * kMs);
    // A thread starved past a tick's grace leaves that tick to the service,
    // so the work goes on until this thread has taken one.
    const std::int64_t giveUp = Now() + kGiveUpNs;
    while ((handled < 5 || calls.Here() < 1) && Now() < giveUp)
        pump.Poll();
    timeKillEvent(id);
    EXPECT_GE(handled, 5) << "the pump let no tick's message in";
    EXPECT_GE(calls.Here(), 1) << "the pump let no taken tick in";
    DeallocateHWnd(calls.Window);
}

} // namespace
