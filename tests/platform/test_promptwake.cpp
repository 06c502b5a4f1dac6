// SPDX-License-Identifier: MIT
// Prompt wake-ups: what a thread gets, that it gets its own scheduling back,
// that threads it starts get none of it, and that refusals change nothing.
#include "platform/promptwake.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct TPolicy {
    int Policy;
    int Priority;
    std::uint64_t Slice;
    bool operator==(const TPolicy&) const = default;
};

TPolicy Current()
{
    struct {
        std::uint32_t size = 48, policy = 0;
        std::uint64_t flags = 0;
        std::int32_t nice = 0;
        std::uint32_t priority = 0;
        std::uint64_t runtime = 0, deadline = 0, period = 0;
    } attr;
    EXPECT_EQ(syscall(SYS_sched_getattr, 0, &attr, 48u, 0u), 0);
    return {int(attr.policy) & ~SCHED_RESET_ON_FORK, int(attr.priority), attr.runtime};
}

class PromptWakeups : public ::testing::Test {
protected:
    void TearDown() override { SetRealTimeRefused(false); }
};

// Granted (as here when run as root) or refused, the thread has what the
// hold says, holds nest, and the last release puts back what it had.
TEST_F(PromptWakeups, AHoldGivesWhatItSaysAndTheLastReleasePutsTheThreadBack)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "as the system allows");
        SetRealTimeRefused(refused);
        const TPolicy before = Current();
        const TWakeups got = HoldPromptWakeups();
        EXPECT_EQ(HeldWakeups(), got);
        if (got == TWakeups::RealTime) {
            EXPECT_FALSE(refused);
            EXPECT_EQ(Current().Policy, SCHED_FIFO);
        } else {
            EXPECT_EQ(Current(), before) << "refused: nothing changes";
        }
        EXPECT_EQ(HoldPromptWakeups(), got);
        ReleasePromptWakeups();
        EXPECT_EQ(HeldWakeups(), got) << "one hold is still there";
        ReleasePromptWakeups();
        EXPECT_EQ(HeldWakeups(), TWakeups::Unchanged);
        EXPECT_EQ(Current(), before);
        ReleasePromptWakeups(); // one too many does nothing
        EXPECT_EQ(Current(), before);
    }
}

TEST_F(PromptWakeups, ThreadsStartedWhileHoldingRunAsOrdinaryThreads)
{
    const TPolicy before = Current();
    HoldPromptWakeups();
    TPolicy child{};
    TWakeups childHeld = TWakeups::RealTime;
    std::thread([&] {
        child = Current();
        childHeld = HeldWakeups();
    }).join();
    ReleasePromptWakeups();
    EXPECT_EQ(childHeld, TWakeups::Unchanged) << "holds are the thread's own";
    EXPECT_EQ(child.Policy, before.Policy);
    EXPECT_EQ(child.Priority, before.Priority);
}

} // namespace
