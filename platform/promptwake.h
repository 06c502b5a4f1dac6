// SPDX-License-Identifier: MIT
// Prompt wake-ups for a thread that takes timer ticks from the event loop.
//
// A tick is posted by the timer service's thread and handled by the thread
// that owns the window, usually the user-interface thread. On a machine
// whose processors are all busy, the scheduler lets that thread wait until
// whatever runs on its processor has used up its time slice (a few
// milliseconds) before it handles the tick. Holding prompt wake-ups asks for
// real-time scheduling (SCHED_FIFO at the lowest priority, below the timer
// service's own thread), not passed on to threads or processes the holder
// starts; it is granted to root or under an rtprio limit. (A short time
// slice under the ordinary scheduler, which needs no privilege, was measured
// too and did not bring ticks in any sooner.)
//
// When the system refuses, the thread stays as it was and ticks come as they
// always did; nothing is reported. Holds are counted per thread: the first
// changes the thread's scheduling, and the release that matches it puts back
// what it had.
#pragma once

enum class TWakeups { Unchanged, RealTime };

// For the calling thread; returns what it now has.
TWakeups HoldPromptWakeups();
// Ends one hold of the calling thread; the last puts back its scheduling.
// Without a hold, does nothing.
void ReleasePromptWakeups();
// What the calling thread has from its holds (Unchanged without one).
TWakeups HeldWakeups();

// For tests and benchmarks: make the system refuse, as it does for an
// unprivileged account. Applies to holds taken afterwards.
void SetRealTimeRefused(bool Refused);
