// SPDX-License-Identifier: MIT
// The library's table seen from inside (the library's source built into this
// test, with its own load step): which slot a timer takes, and that a tick
// whose slot was cleared goes nowhere.
#include "chronome/chronome.h"
#include "chronome/chronome_table.h"
#include "platform/messages.h"
#include "platform/mmsystem.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Chronome;

struct TInbox {
    TInbox() : Wnd(AllocateHWnd([this](TMessage& m) { Got.push_back(m); })) {}
    ~TInbox() { DeallocateHWnd(Wnd); }
    std::vector<TMessage> Got;
    HWND Wnd;
};

TEST(ChronomeTable, TheFirstStartTakesSlotOneAndAKillFreesItForTheNext)
{
    TInbox w;
    EXPECT_EQ(FindSlot(0), 1);
    const Word first = SETCHRONOMER(w.Wnd, 1, 1000);
    ASSERT_NE(first, 0);
    EXPECT_EQ(FindSlot(first), 1);
    EXPECT_EQ(TimerTable[0].Window.load(), w.Wnd);
    const Word second = SETCHRONOMER(w.Wnd, 1, 1000);
    EXPECT_EQ(FindSlot(second), 2);

    EXPECT_TRUE(KILLCHRONOMER(first));
    EXPECT_EQ(TimerTable[0].TimerID.load(), 0);
    EXPECT_EQ(TimerTable[0].Window.load(), HWND(0));
    const Word third = SETCHRONOMER(w.Wnd, 1, 1000);
    EXPECT_EQ(FindSlot(third), 1);
    EXPECT_NE(third, first);
    EXPECT_TRUE(KILLCHRONOMER(second));
    EXPECT_TRUE(KILLCHRONOMER(third));
}

TEST(ChronomeTable, ARefusedStartLeavesItsSlotFree)
{
    TInbox w;
    SetTimerServiceFaults({.SetEvent = true});
    EXPECT_EQ(SETCHRONOMER(w.Wnd, 1, 10), 0);
    SetTimerServiceFaults({});
    EXPECT_EQ(FindSlot(0), 1);
    EXPECT_EQ(TimerTable[0].TimerID.load(), 0);
}

TEST(ChronomeTable, ATickForAClearedSlotIsDropped)
{
    TInbox w;
    const Word id = SETCHRONOMER(w.Wnd, 1, 1000);
    ASSERT_NE(id, 0);
    TimeProc(id, 0, 0, 0, 0); // a tick while the slot holds it: posted
    EXPECT_TRUE(KILLCHRONOMER(id));
    TimeProc(id, 0, 0, 0, 0); // the same tick after the kill: dropped
    DrainEvents();
    ASSERT_EQ(w.Got.size(), 1u);
    EXPECT_EQ(w.Got[0].Msg, WM_CHRONOMER);
    EXPECT_EQ(w.Got[0].WParam, id);
}

} // namespace
