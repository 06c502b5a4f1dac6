// SPDX-License-Identifier: MIT
// Letting the event loop run in the middle of a long piece of work on the
// application's thread (a frame with thousands of sprites), without paying
// for a pass of the loop where it has nothing to do.
//
// Poll() is meant to be called often, between units of the work. It enters
// the event loop only when a message posted with PostMessage waits for one of
// this thread's windows (a timer tick, say), when a tick this thread takes
// itself (platform/ticktaker.h) is due, or when a time slice has passed
// since the loop last ran; the slice bounds how long anything else (input,
// repaints, Qt's own posted events and timers) waits. Between those a call
// costs an atomic load, and a read of the monotonic clock every few calls
// (every call for a slow caller, every sixteenth at most for a quick one).
//
// The pump owns nothing; it only keeps the time of the last pass.
#pragma once

#include <cstdint>

class TMessagePump {
public:
    static constexpr std::int64_t DefaultSliceNs = 1'000'000;

    explicit TMessagePump(std::int64_t SliceNs = DefaultSliceNs) : FSliceNs(SliceNs) { Restart(); }

    // The loop has just run (the caller was called from it): a new slice
    // starts now.
    void Restart();

    // Runs the loop once if it has something to do; true when it did (and
    // then, as for Pump, the owner may be gone).
    bool Poll();

    // Starts a new slice and runs the loop once now, as
    // QCoreApplication::processEvents() does. The pass may run anything,
    // including what destroys the pump's owner; the pump touches nothing of
    // its own afterwards.
    void Pump();

    std::int64_t SliceNs() const { return FSliceNs; }
    // Takes effect at the next slice.
    void SetSliceNs(std::int64_t SliceNs) { FSliceNs = SliceNs; }

private:
    bool Look();

    std::int64_t FSliceNs;
    std::int64_t FDeadline = 0;
    std::int64_t FLastLook = 0;
    int FStride = 1;    // calls between two reads of the clock
    int FCountdown = 1; // calls left until the next read
};
