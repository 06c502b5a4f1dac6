// SPDX-License-Identifier: MIT
// Which side of a lost connection the player is told went quiet.
#include "net/session.h"

#include <gtest/gtest.h>

namespace {
using net::TEnd;
using net::TSessionEnd;

TEnd Lost(std::uint32_t silentMs, std::uint32_t unansweredMs)
{
    TEnd end{TSessionEnd::ConnectionLost};
    end.SilentMs = silentMs;
    end.UnansweredMs = unansweredMs;
    return end;
}

TEST(SessionEnd, OnlyALineDeadOneWayBlamesWhatThisSideSent)
{
    struct TCase {
        const char* what;
        TEnd end;
        bool oneWay;
    };
    const TCase cases[] = {
        // The relay between the two killed: both sides saw these, the
        // unanswered time the longer by a ping.
        {"cut both ways, unanswered a little longer", Lost(10040, 10120), false},
        {"cut both ways, silent a little longer", Lost(10120, 10040), false},
        {"cut both ways on a slow line", Lost(9600, 10700), false},
        {"this side stopped past the limit", Lost(15000, 15000), false},
        {"the other side still heard", Lost(60, 10100), true},
        {"the other side heard until a few seconds ago", Lost(3000, 10100), true},
        {"nothing ENet resends was waiting", Lost(10100, 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.end.DeadOneWay(), c.oneWay) << c.what;
    TEnd left = Lost(60, 10100);
    left.Kind = TSessionEnd::OtherLeft;
    EXPECT_FALSE(left.DeadOneWay());
}
} // namespace
