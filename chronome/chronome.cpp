// SPDX-License-Identifier: MIT
#include "chronome/chronome.h"

#include "chronome/chronome_table.h"
#include "platform/messages.h"
#include "platform/mmsystem.h"

namespace Chronome {

TIMECAPS Caps{};
TTimerSlot TimerTable[TimerSlots];
bool NoTimers = false;

namespace {

// Set once the load step got as far as registering the unload step.
bool UnloadPending = false;

void Load()
{
    if (timeGetDevCaps(&Caps, sizeof(TIMECAPS)) == TIMERR_NOCANDO) {
        NoTimers = true;
        return;
    }
    if (timeBeginPeriod(Caps.wPeriodMin) == TIMERR_NOCANDO) {
        NoTimers = true;
        return;
    }
    for (TTimerSlot& slot : TimerTable) {
        slot.TimerID.store(0, std::memory_order_relaxed);
        slot.Window.store(0, std::memory_order_relaxed);
    }
    UnloadPending = true;
}

void Unload()
{
    if (UnloadPending) {
        UnloadPending = false;
        timeEndPeriod(Caps.wPeriodMin);
    }
}

// The loader runs these when the library is mapped and unmapped, which is
// where the old system ran a library's start-up code and its WEP. (Unload is
// called directly: a call to the exported WEP could bind to another copy of
// the library loaded in the same process.)
__attribute__((constructor)) void LibraryLoaded() { Load(); }
__attribute__((destructor)) void LibraryUnloaded() { Unload(); }

} // namespace

int FindSlot(Word TimerID)
{
    for (int i = 0; i < TimerSlots; ++i)
        if (TimerTable[i].TimerID.load(std::memory_order_acquire) == TimerID)
            return i + 1;
    return 0;
}

void TimeProc(UINT uTimerID, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR)
{
    // Identifiers of the service fit in 16 bits, so the cast loses nothing.
    const Word id = Word(uTimerID);
    const int i = FindSlot(id);
    if (i == 0)
        return; // not, or no longer, ours: dropped
    PostMessage(TimerTable[i - 1].Window.load(std::memory_order_relaxed), WM_CHRONOMER, id, LPARAM(dwUser));
}

} // namespace Chronome

using namespace Chronome;

Word SETCHRONOMER(HWND Window, Word Resolution, Word Delay)
{
    if (NoTimers)
        return 0;
    const int i = FindSlot(0);
    if (i == 0)
        return 0;
    TTimerSlot& slot = TimerTable[i - 1];
    slot.Window.store(Window, std::memory_order_relaxed);
    const Word id = Word(timeSetEvent(Delay, Resolution, TimeProc, 0, TIME_PERIODIC));
    // Release: a tick that finds the identifier also sees the window.
    slot.TimerID.store(id, std::memory_order_release);
    return id;
}

bool KILLCHRONOMER(Word TimerID)
{
    if (NoTimers)
        return false;
    const int i = FindSlot(TimerID);
    if (i == 0)
        return false;
    // Stopped first: once the service returns, no tick of it is running or
    // will run, so clearing the slot cannot race with one.
    timeKillEvent(TimerID);
    TimerTable[i - 1].TimerID.store(0, std::memory_order_release);
    TimerTable[i - 1].Window.store(0, std::memory_order_relaxed);
    return true;
}

Word GETMINRES() { return Caps.wPeriodMin; }
Word GETMAXRES() { return Caps.wPeriodMax; }

int WEP(int)
{
    Unload();
    return 1;
}
