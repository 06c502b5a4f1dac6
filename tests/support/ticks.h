// SPDX-License-Identifier: MIT
// Letting timer ticks pile up for a test: waits, handling no event, until the
// timer service has ticked a 1 ms timer of its own n times. Ticks of the
// test's faster or equal timers started earlier are then queued for their
// windows, ready for the test to see what happens to them.
#pragma once

#include "platform/mmsystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

inline void LetTicksQueue(int n)
{
    struct TState {
        std::mutex Lock;
        std::condition_variable Changed;
        int Ticks = 0;
    } state;
    const UINT id = timeSetEvent(1, 1, [](UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
        auto* s = reinterpret_cast<TState*>(user);
        std::lock_guard g(s->Lock);
        ++s->Ticks;
        s->Changed.notify_all();
    }, reinterpret_cast<DWORD_PTR>(&state), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    std::unique_lock g(state.Lock);
    EXPECT_TRUE(state.Changed.wait_for(g, std::chrono::seconds(5), [&] { return state.Ticks >= n; }));
    g.unlock();
    timeKillEvent(id);
}
