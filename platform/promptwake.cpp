// SPDX-License-Identifier: MIT
#include "platform/promptwake.h"

#include <atomic>
#include <cstdint>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The kernel's struct sched_attr; glibc 2.36 has no wrapper for it.
struct TSchedAttr {
    std::uint32_t Size = sizeof(TSchedAttr);
    std::uint32_t Policy = 0;
    std::uint64_t Flags = 0;
    std::int32_t Nice = 0;
    std::uint32_t Priority = 0;
    std::uint64_t Runtime = 0;
    std::uint64_t Deadline = 0;
    std::uint64_t Period = 0;
};
static_assert(sizeof(TSchedAttr) == 48);

constexpr std::uint64_t kResetOnFork = 0x01; // SCHED_FLAG_RESET_ON_FORK

bool GetAttr(TSchedAttr& attr)
{
    attr = TSchedAttr{};
    return syscall(SYS_sched_getattr, 0, &attr, unsigned(sizeof attr), 0u) == 0;
}

bool SetAttr(const TSchedAttr& attr)
{
    return syscall(SYS_sched_setattr, 0, &attr, 0u) == 0;
}

std::atomic<bool> RefuseRealTime{false};

struct THold {
    int Count = 0;
    TWakeups Got = TWakeups::Unchanged;
    TSchedAttr Saved;
};
thread_local THold Hold;

TWakeups Raise()
{
    if (RefuseRealTime.load(std::memory_order_relaxed))
        return TWakeups::Unchanged;
    // The timer service's thread runs one priority higher, so that a long
    // frame never holds back the next tick.
    TSchedAttr rt;
    rt.Policy = SCHED_FIFO;
    rt.Priority = std::uint32_t(sched_get_priority_min(SCHED_FIFO));
    rt.Flags = kResetOnFork;
    return SetAttr(rt) ? TWakeups::RealTime : TWakeups::Unchanged;
}

} // namespace

TWakeups HoldPromptWakeups()
{
    if (Hold.Count++ > 0)
        return Hold.Got;
    if (!GetAttr(Hold.Saved)) {
        Hold.Got = TWakeups::Unchanged;
        return Hold.Got;
    }
    Hold.Got = Raise();
    return Hold.Got;
}

void ReleasePromptWakeups()
{
    if (Hold.Count == 0 || --Hold.Count > 0)
        return;
    if (Hold.Got != TWakeups::Unchanged) {
        TSchedAttr back = Hold.Saved;
        back.Size = sizeof back;
        // The ordinary policies report their time slice; 0 asks for the
        // kernel's default, which is what the thread had unless it had asked
        // for one of its own.
        if (back.Policy == SCHED_OTHER || back.Policy == SCHED_BATCH || back.Policy == SCHED_IDLE)
            back.Runtime = 0;
        SetAttr(back);
    }
    Hold.Got = TWakeups::Unchanged;
}

TWakeups HeldWakeups()
{
    return Hold.Count > 0 ? Hold.Got : TWakeups::Unchanged;
}

void SetRealTimeRefused(bool Refused)
{
    RefuseRealTime.store(Refused, std::memory_order_relaxed);
}
