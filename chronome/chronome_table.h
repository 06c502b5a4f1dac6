// SPDX-License-Identifier: MIT
// The library's own state, for its white-box tests. None of it is exported
// from libchronome.so.
//
// The slots are read by the timer thread while the caller's thread fills and
// clears them, so each field is atomic; the library takes no lock of its own.
#pragma once

#include "platform/mmsystem.h"
#include "platform/types.h"
#include "platform/wintypes.h"

#include <atomic>

namespace Chronome {

constexpr int TimerSlots = 16;

struct TTimerSlot {
    std::atomic<Word> TimerID{0}; // 0: the slot is free
    std::atomic<HWND> Window{0};
};

extern TIMECAPS Caps;
// Slot n (1..16) is TimerTable[n - 1].
extern TTimerSlot TimerTable[TimerSlots];
extern bool NoTimers;

// The first slot (1..16) holding TimerID, or 0 when none does; FindSlot(0)
// finds the first free slot.
int FindSlot(Word TimerID);

// The timer service's callback: posts the tick to the slot's window, or drops
// it when the identifier stands in no slot.
void TimeProc(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1, DWORD_PTR dw2);

} // namespace Chronome
