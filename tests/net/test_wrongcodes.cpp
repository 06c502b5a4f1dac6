// SPDX-License-Identifier: MIT
// The host's wrong join codes on a clock of the test's own: a short
// lock-out for the guessing address alone, longer for one that keeps on,
// and a fresh start after a quiet while.
#include "net/session.h"
#include "net/wrongcodes.h"

#include <gtest/gtest.h>

namespace {

using namespace net;
using L = THostLimits;

constexpr std::uint32_t A = 0x0A000001, B = 0x0A000002;

// `n` wrong codes from `address` at `now`: the lock-out the last began.
std::uint32_t Guess(TWrongCodeBook& book, std::uint32_t address, std::uint32_t now, int n = L::WrongCodesPerAddress)
{
    std::uint32_t begun = 0;
    for (int i = 0; i < n; ++i)
        begun = TWrongCodeBook::BegunLockOutMs(book.Wrong(address, now));
    return begun;
}

TEST(WrongCodes, AShortLockOutForThatAddressAloneGrowingWhileItKeepsOn)
{
    // Sure of the figures players were promised: half a minute first, a few
    // minutes at the most, forgiven within a quarter of an hour.
    static_assert(L::LockOutMs >= 30000 && L::LockOutMs <= 60000 && L::LongestLockOutMs <= 10 * 60000 &&
                  L::ForgiveMs > L::LongestLockOutMs);
    TWrongCodeBook book;
    std::uint32_t now = 1000;
    EXPECT_EQ(Guess(book, A, now, L::WrongCodesPerAddress - 1), 0u);
    EXPECT_EQ(book.LockedOutMs(A, now), 0u);
    EXPECT_EQ(Guess(book, A, now, 1), L::LockOutMs);
    EXPECT_EQ(book.LockedOutMs(B, now), 0u);
    EXPECT_EQ(Guess(book, B, now, 1), 0u) << "another address's first wrong code is its own";
    EXPECT_EQ(book.LockedOutMs(A, now + L::LockOutMs - 1), 1u);
    EXPECT_EQ(book.LockedOutMs(A, now + L::LockOutMs), 0u);
    // Each round after a lock-out shuts the address out twice as long, up to
    // the longest, whenever it comes.
    const std::uint32_t expected[] = {2 * L::LockOutMs, 4 * L::LockOutMs, 8 * L::LockOutMs, 16 * L::LockOutMs,
                                      L::LongestLockOutMs, L::LongestLockOutMs};
    for (std::uint32_t lockOut : expected) {
        now += book.LockedOutMs(A, now) + 1;
        EXPECT_EQ(Guess(book, A, now, L::WrongCodesPerAddress - 1), 0u);
        const std::uint32_t got = Guess(book, A, now, 1);
        EXPECT_EQ(got, std::min(lockOut, L::LongestLockOutMs));
        EXPECT_EQ(book.LockedOutMs(A, now + got / 2), got - got / 2);
    }
    EXPECT_EQ(book.Wrong(A, now).Count, 7 * L::WrongCodesPerAddress + 1);
    // Quiet for the while it takes to be forgiven: a fresh start, while B,
    // quiet as long, is forgotten too.
    now += L::ForgiveMs;
    EXPECT_EQ(book.Wrong(A, now).Count, 1);
    EXPECT_EQ(Guess(book, A, now, L::WrongCodesPerAddress - 1), L::LockOutMs);
    EXPECT_EQ(book.Size(), 1u);
}

TEST(WrongCodes, ALockOutHoldsAcrossTheClockWrappingAndTheBookStaysBounded)
{
    TWrongCodeBook book;
    const std::uint32_t now = 0xFFFFFFFFu - 1000;
    ASSERT_EQ(Guess(book, A, now), L::LockOutMs);
    EXPECT_EQ(book.LockedOutMs(A, now + 2000), L::LockOutMs - 2000);
    EXPECT_EQ(book.LockedOutMs(A, now + L::LockOutMs), 0u);
    // A flood of addresses forgets whoever was wrong least lately, never the
    // one still guessing.
    for (std::uint32_t i = 0; i < L::RememberedAddresses; ++i) {
        book.Wrong(0x0B000000 + i, now + 10);
        if (i % 100 == 0)
            book.Wrong(A, now + 10);
    }
    EXPECT_EQ(book.Size(), L::RememberedAddresses);
    EXPECT_EQ(book.Wrong(0x0B000000, now + 10).Count, 1) << "the least lately wrong was forgotten";
    EXPECT_GT(book.Wrong(A, now + 10).Count, L::WrongCodesPerAddress);
}

} // namespace
