// SPDX-License-Identifier: MIT
#include "platform/messagepump.h"

#include "platform/messages.h"
#include "platform/mmsystem.h"

#include <QCoreApplication>

#include <algorithm>

#include <time.h>

namespace {

// The vDSO's monotonic clock: a few tens of nanoseconds, no system call.
std::int64_t NowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

} // namespace

// Calls between two reads of the clock at most. The game's sprites take well
// under a microsecond each, so a slice overshoots by a few microseconds; a
// caller that turns slow after many quick calls overshoots by at most this
// many of its slow ones.
constexpr int kMaxStride = 16;

void TMessagePump::Restart()
{
    FLastLook = NowNs();
    FDeadline = FLastLook + FSliceNs;
    FStride = 1;
    FCountdown = 1;
}

bool TMessagePump::Poll()
{
    if (PendingMessages() != 0 || (--FCountdown <= 0 && Look())) {
        Pump();
        return true;
    }
    return false;
}

bool TMessagePump::Look()
{
    const std::int64_t now = NowNs();
    // A tick this thread takes itself is not posted until its loop runs.
    if (now >= FDeadline || now >= TakenTickDeadline())
        return true;
    // Look again after about a sixteenth of a slice at the pace of the calls
    // since the last look, growing the stride no faster than doubling it; a
    // slow caller gets looked at every call.
    const std::int64_t perCall = (now - FLastLook) / FStride;
    const std::int64_t calls = perCall > 0 ? FSliceNs / 16 / perCall : kMaxStride;
    FStride = int(std::clamp<std::int64_t>(calls, 1, std::min(2 * FStride, kMaxStride)));
    FCountdown = FStride;
    FLastLook = now;
    return false;
}

void TMessagePump::Pump()
{
    // Before the pass, not after: the pass may free whoever owns the pump.
    Restart();
    QCoreApplication::processEvents();
}
