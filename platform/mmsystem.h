// SPDX-License-Identifier: MIT
// The multimedia timer, as far as the timer library uses it: the capability
// query, the system period, and periodic timers that call back on a thread of
// the service.
//
// All periodic timers share one thread, started by the first timeSetEvent and
// stopped when the process exits. Ticks fall on absolute deadlines of the
// monotonic clock (start + k * delay), so they never drift; a tick that comes
// late does not shift the ones after it, and ticks missed while the thread
// could not run are skipped, never fired in a burst.
//
// Callbacks run on the service thread with the service's lock held (or on a
// thread that takes the timer's ticks itself, see below, with it held too).
// After timeKillEvent returns, that timer's callback is not running and will
// not run again (unless the callback itself called timeKillEvent, which is
// allowed). A callback may start and kill timers; it must not wait for
// another thread that is itself calling into the service, and a callback
// called by a thread's taker must not destroy that taker.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

using MMRESULT = UINT;

constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT TIMERR_NOCANDO = 97;

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;

struct TIMECAPS {
    std::uint16_t wPeriodMin;
    std::uint16_t wPeriodMax;
};

// uTimerID, uMsg (always 0), dwUser as given to timeSetEvent, two reserved 0s.
using LPTIMECALLBACK = void (*)(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1, DWORD_PTR dw2);

// Fills in 1 and 65535 ms. TIMERR_NOCANDO for a null record or one too small.
MMRESULT timeGetDevCaps(TIMECAPS* ptc, UINT cbtc);

// The service always runs at its finest resolution; these only keep count, so
// that every begin must be matched by an end of the same period.
MMRESULT timeBeginPeriod(UINT uPeriod);
MMRESULT timeEndPeriod(UINT uPeriod);

// Starts a periodic timer: the first tick falls uDelay ms after the call.
// Returns the timer's identifier, never 0 and always below 65536, or 0 when
// the timer cannot be started (delay outside 1..65535, no callback, a mode
// other than TIME_PERIODIC, or all timers of the service in use). The
// resolution is accepted and ignored: ticks are always as exact as the
// machine allows.
MMRESULT timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK fptc, DWORD_PTR dwUser, UINT fuEvent);

// TIMERR_NOERROR, or MMSYSERR_INVALPARAM when no such timer runs.
MMRESULT timeKillEvent(UINT uTimerID);

// Our own addition: a thread that runs a Qt event loop may take a timer's
// ticks itself, calling it back from its own loop (platform/ticktaker.h).
// The service's thread calls back a taken tick the taker has not taken this
// long after its deadline. Well above what a thread waiting in its loop
// takes to wake up, even on a loaded virtual machine (half a millisecond at
// worst there), so that the service's thread does not wake as well.
constexpr std::int64_t TakenTickGraceNs = 2'000'000;
// Ticks a thread takes whose deadlines fall within this much after the
// earliest of them are called back together, at the last of them: timers a
// thread starts one after another are microseconds apart, and a pass of the
// thread's loop for each would cost more than the wait. Never early, at most
// this late.
constexpr std::int64_t TakenTicksTogetherNs = 250'000;
// For benchmarks and tests: the window in force (0: each tick at its own
// deadline, as before there was one).
void SetTakenTicksTogetherNs(std::int64_t Ns);
class TTickTaker;
// TIMERR_NOERROR, or MMSYSERR_INVALPARAM when no such timer runs or there is
// no taker. A timer is taken until it is killed or its taker goes.
MMRESULT timeTakeTicks(UINT uTimerID, TTickTaker* Taker);
// When (CLOCK_MONOTONIC, ns) the calling thread next takes a tick: the
// earliest deadline, or the last of those taken together with it; INT64_MAX
// when it takes none. For work that runs the thread's loop only now and then
// (platform/messagepump.h), to let a due tick in.
std::int64_t TakenTickDeadline();
// For TTickTaker, on its own thread: its descriptor came due; it goes.
void TakeDueTicks(TTickTaker* Taker);
void ForgetTickTaker(TTickTaker* Taker);

// The service thread's name, as debuggers and /proc show it.
constexpr const char* TimerServiceThreadName = "zk-timer";

// How many timers the service can run at once.
constexpr int TimerServiceCapacity = 32;

// For tests: make the service refuse, as a machine without a usable timer
// would. Each flag stays set until it is cleared.
struct TTimerServiceFaults {
    bool DevCaps = false;     // timeGetDevCaps answers TIMERR_NOCANDO
    bool BeginPeriod = false; // timeBeginPeriod answers TIMERR_NOCANDO
    bool SetEvent = false;    // timeSetEvent answers 0
};
void SetTimerServiceFaults(const TTimerServiceFaults& faults);

// For tests: periods begun and not yet ended, over all period values.
int TimerServicePeriodsInUse();
