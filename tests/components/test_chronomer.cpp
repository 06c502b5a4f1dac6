// SPDX-License-Identifier: MIT
// TChronomer against the real timer library: its defaults, the writers'
// stop-and-restart, the failed start that reads as on, ticks of a replaced
// timer, the exception handler, and what destruction stops.
#include "components/chronome.h"

#include "chronome/chronome.h"
#include "platform/appexcept.h"
#include "platform/mmsystem.h"
#include "platform/promptwake.h"
#include "platform/sysutils.h"
#include "tests/support/ticks.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <QMetaProperty>

#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Counts OnTimer calls and remembers who sent them.
struct TCounter {
    int Calls = 0;
    QObject* LastSender = nullptr;
    TNotifyEvent Handler()
    {
        return [this](QObject* sender) {
            ++Calls;
            LastSender = sender;
        };
    }
};

// Holds the library's sixteen slots (or as many as asked) for a test.
struct TSlotHog {
    explicit TSlotHog(int n = 16)
    {
        for (int i = 0; i < n; ++i)
            Ids.push_back(SETCHRONOMER(0, 1, 60000));
    }
    ~TSlotHog()
    {
        for (Word id : Ids)
            KILLCHRONOMER(id);
    }
    std::vector<Word> Ids;
};


TEST(Chronomer, StartsOffWithTheDesignedValues)
{
    TChronomer timer;
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_EQ(timer.Resolution(), 10);
    EXPECT_EQ(timer.TimerID(), 0);
    EXPECT_EQ(timer.MinResolution(), GETMINRES());
    EXPECT_EQ(timer.MaxResolution(), GETMAXRES());
    EXPECT_TRUE(IsWindow(timer.WindowHandle()));
    // Published, in the order a form stores them.
    const QMetaObject* meta = timer.metaObject();
    QStringList names;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        names << QString::fromLatin1(meta->property(i).name());
    EXPECT_EQ(names, (QStringList{"Enabled", "Interval", "Resolution"}));
}

TEST(Chronomer, ResolutionIsClampedToTheLibrarysRange)
{
    struct Case {
        int asked, stored;
    } cases[] = {{0, 1}, {1, 1}, {20, 20}, {65535, 65535}};
    for (const Case& c : cases) {
        TChronomer timer;
        timer.setProperty("Resolution", c.asked);
        EXPECT_EQ(timer.Resolution(), c.stored) << "asked " << c.asked;
    }
}

TEST(Chronomer, TicksCallOnTimerWithTheComponentAsSender)
{
    TChronomer timer;
    TCounter counter;
    timer.OnTimer = counter.Handler();
    timer.SetInterval(2);
    timer.SetEnabled(true);
    const Word id = timer.TimerID();
    EXPECT_NE(id, 0);
    EXPECT_TRUE(WaitUntil([&] { return counter.Calls >= 3; }));
    EXPECT_EQ(counter.LastSender, &timer);
    timer.SetEnabled(false);
    EXPECT_EQ(timer.TimerID(), id) << "keeps the identifier it last started";
    EXPECT_FALSE(KILLCHRONOMER(id)) << "already stopped";
}

// While its timer runs, the thread that takes the ticks holds prompt
// wake-ups if the system grants them (as it does to root); refused, ticks
// come all the same. Stopping or destroying the component lets go.
TEST(Chronomer, TheTicksThreadHoldsPromptWakeupsOnlyWhileTheTimerRuns)
{
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "as the system allows");
        SetRealTimeRefused(refused);
        auto timer = std::make_unique<TChronomer>();
        TCounter counter;
        timer->OnTimer = counter.Handler();
        timer->SetInterval(2);
        timer->SetEnabled(true);
        const TWakeups held = HeldWakeups();
        if (refused) {
            EXPECT_EQ(held, TWakeups::Unchanged);
        }
        EXPECT_TRUE(WaitUntil([&] { return counter.Calls >= 3; }));
        timer->SetInterval(3); // a restart keeps one hold, not two
        timer->SetEnabled(false);
        EXPECT_EQ(HeldWakeups(), TWakeups::Unchanged);
        timer->SetEnabled(true);
        EXPECT_EQ(HeldWakeups(), held);
        timer.reset();
        EXPECT_EQ(HeldWakeups(), TWakeups::Unchanged) << "destroyed while running";
    }
    SetRealTimeRefused(false);
}

// The ticks wake only the component's thread, which waits for their
// deadline in its own loop while the timer runs.
TEST(Chronomer, ItsThreadWaitsForTheTicksItselfWhileTheTimerRuns)
{
    constexpr auto never = std::numeric_limits<std::int64_t>::max();
    TChronomer timer;
    TCounter counter;
    timer.OnTimer = counter.Handler();
    timer.SetInterval(2);
    EXPECT_EQ(TakenTickDeadline(), never);
    timer.SetEnabled(true);
    EXPECT_NE(TakenTickDeadline(), never);
    EXPECT_TRUE(WaitUntil([&] { return counter.Calls >= 3; }));
    timer.SetEnabled(false);
    EXPECT_EQ(TakenTickDeadline(), never);
}

TEST(Chronomer, SwitchedOnWithoutAHandlerStartsNothing)
{
    TChronomer timer;
    EXPECT_NO_THROW(timer.SetEnabled(true));
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.TimerID(), 0);
    TCounter counter;
    timer.OnTimer = counter.Handler();
    EXPECT_EQ(timer.TimerID(), 0) << "assigning the handler starts nothing";
    timer.SetEnabled(true);
    EXPECT_EQ(timer.TimerID(), 0) << "nor does switching on again";
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    EXPECT_NE(timer.TimerID(), 0);

    TChronomer zero;
    zero.OnTimer = counter.Handler();
    zero.SetInterval(0);
    zero.SetEnabled(true);
    EXPECT_EQ(zero.TimerID(), 0) << "interval 0 starts nothing either";
}

TEST(Chronomer, TicksOfAReplacedTimerDoNotReachOnTimer)
{
    TChronomer timer;
    TCounter counter;
    timer.OnTimer = counter.Handler();
    timer.SetInterval(1);
    timer.SetEnabled(true);
    const Word old = timer.TimerID();
    ASSERT_NE(old, 0);
    LetTicksQueue(5);
    const int before = counter.Calls; // 0: nothing was handled yet
    timer.SetInterval(1000);
    const Word renewed = timer.TimerID();
    EXPECT_NE(renewed, old);
    EXPECT_TRUE(timer.Enabled());
    DrainEvents();
    EXPECT_EQ(counter.Calls, before) << "queued ticks of the old timer were handled";

    PostMessage(timer.WindowHandle(), WM_CHRONOMER, old, 0);
    PostMessage(timer.WindowHandle(), WM_CHRONOMER, renewed, 0);
    DrainEvents();
    EXPECT_EQ(counter.Calls, before + 1);

    timer.SetResolution(20);
    EXPECT_NE(timer.TimerID(), renewed) << "a new resolution restarts too";
    EXPECT_FALSE(KILLCHRONOMER(renewed));
}

TEST(Chronomer, AFailedStartReadsAsOnAndStopsNothingWhenSwitchedOff)
{
    TChronomer timer;
    TCounter counter;
    timer.OnTimer = counter.Handler();
    {
        TSlotHog hog;
        try {
            timer.SetEnabled(true);
            ADD_FAILURE() << "no error with every slot in use";
        } catch (const EOutOfResources& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("No Chronomers available."));
        }
        EXPECT_TRUE(timer.Enabled());
        EXPECT_EQ(timer.TimerID(), 0);
        EXPECT_NO_THROW(timer.SetEnabled(true)) << "the value does not change";
        timer.SetEnabled(false);
        const Word extra = SETCHRONOMER(0, 1, 60000);
        EXPECT_EQ(extra, 0) << "switching off freed someone's slot";
        KILLCHRONOMER(extra);
    }
    EXPECT_NO_THROW(timer.SetEnabled(true));
    EXPECT_NE(timer.TimerID(), 0);

    // With room in the table but the service refusing: still the same error,
    // and switching off leaves the other timer running.
    timer.SetEnabled(false);
    TSlotHog other(1);
    SetTimerServiceFaults({.SetEvent = true});
    EXPECT_THROW(timer.SetEnabled(true), EOutOfResources);
    SetTimerServiceFaults({});
    timer.SetEnabled(false);
    EXPECT_TRUE(KILLCHRONOMER(other.Ids[0]));
    other.Ids.clear();
}

TEST(Chronomer, AnExceptionFromOnTimerGoesToTheApplicationsHandler)
{
    std::vector<std::pair<QObject*, QString>> reports;
    const TExceptionHandler previous = SetApplicationExceptionHandler(
        [&](QObject* sender, std::exception_ptr error) { reports.emplace_back(sender, ExceptionMessage(error)); });
    {
        TChronomer timer;
        timer.OnTimer = [](QObject*) { throw EConvertError(QStringLiteral("'x' is not a valid integer value")); };
        timer.SetInterval(2);
        timer.SetEnabled(true);
        EXPECT_TRUE(WaitUntil([&] { return reports.size() >= 2; })) << "ticks keep coming";
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports[0].first, &timer);
        EXPECT_EQ(reports[0].second, QStringLiteral("'x' is not a valid integer value"));
    }
    SetApplicationExceptionHandler(previous);
}

TEST(Chronomer, DestructionStopsTheTimerAndTheWindow)
{
    auto* timer = new TChronomer;
    TCounter counter;
    timer->OnTimer = counter.Handler();
    timer->SetInterval(1);
    timer->SetEnabled(true);
    const Word id = timer->TimerID();
    const HWND wnd = timer->WindowHandle();
    ASSERT_NE(id, 0);
    LetTicksQueue(3); // leave ticks queued for a window that is about to go
    delete timer;
    EXPECT_FALSE(KILLCHRONOMER(id)) << "the library timer is already stopped";
    EXPECT_FALSE(IsWindow(wnd));
    DrainEvents();
    EXPECT_EQ(counter.Calls, 0);

    // The owner takes its components with it.
    Word ownedId = 0;
    {
        QObject owner;
        auto* owned = new TChronomer(&owner);
        owned->OnTimer = counter.Handler();
        owned->SetEnabled(true);
        ownedId = owned->TimerID();
        ASSERT_NE(ownedId, 0);
    }
    EXPECT_FALSE(KILLCHRONOMER(ownedId));
}

} // namespace
