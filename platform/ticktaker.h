// SPDX-License-Identifier: MIT
// A thread's own wait for the ticks of its timers.
//
// A tick through the timer service wakes two threads: the service's, which
// calls back, and the one the callback posts its message to. On an idle
// machine each wake-up costs about as much as everything else a tick does.
// A thread that runs a Qt event loop can take a timer's ticks itself
// instead: its loop then waits for the timer's deadline too, and at the
// deadline the taker calls the timer back there, with the service's lock
// held as ever, so the message posted to the thread is handled in the same
// wake-up.
//
// The service's thread keeps every deadline all the same: a tick the taker's
// thread has not taken TakenTickGraceNs after its deadline (the thread was
// busy, or its loop was not watching) is called back by the service's thread,
// so a busy thread never loses a tick and no tick is called back twice.
//
// A taker belongs to the thread that made it and must go on that thread. Its
// timers' ticks come from the service's thread again once it is gone; a
// killed timer is no longer taken. The timers of a thread share one taker
// (OfThisThread), so that ticks falling together wake the thread once.
#pragma once

#include "platform/wintypes.h"

#include <memory>
#include <thread>

class QSocketNotifier;

class TTickTaker {
public:
    // The calling thread's taker, made when the thread has none; it goes
    // with the last holder.
    static std::shared_ptr<TTickTaker> OfThisThread();

    TTickTaker();
    ~TTickTaker();
    TTickTaker(const TTickTaker&) = delete;
    TTickTaker& operator=(const TTickTaker&) = delete;

    // From now on this thread takes the ticks of the service's timer TimerId.
    // False when it cannot (this thread has no Qt event loop, the system gave
    // no timer descriptor, or no such timer runs): the ticks then keep coming
    // from the service's thread, as they always did.
    bool Take(UINT TimerId);

    // For the service.
    int Descriptor() const { return FFd; }
    std::thread::id Thread() const { return FThread; }

private:
    void Due();

    int FFd = -1;
    std::thread::id FThread;
    std::unique_ptr<QSocketNotifier> FNotifier;
};
