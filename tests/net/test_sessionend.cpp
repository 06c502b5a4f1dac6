// SPDX-License-Identifier: MIT
// How long the other side has been quiet, and which side of a lost
// connection the player is told went quiet.
#include "net/session.h"
#include "tests/net/servicewait.h"

#include <gtest/gtest.h>

#include <chrono>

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
TEST(SessionEnd, ASideThatSendsNoKeysButAnswersIsNotCountedSilent)
{
    // As when a box is up over the other game: its session is serviced and
    // ENet answers, but none of the game's messages come. The players were
    // told "nothing has come from it for 20 s; the game ends after 10 s".
    net::TSessionSetup setup;
    setup.GameVersion = "1.0";
    setup.JoinCode = net::NewJoinCode();
    std::string error;
    auto host = net::TNetSession::Host(0, setup, &error);
    ASSERT_TRUE(host) << error;
    auto peer = net::TNetSession::Join("127.0.0.1", host->Port(), setup, &error);
    ASSERT_TRUE(peer) << error;
    ASSERT_TRUE(net::Until([&] { return peer->State() == net::TNetSession::TState::Playing &&
                                   host->State() == net::TNetSession::TState::Playing; },
                      {host.get(), peer.get()}, 30000));
    // The quiet to be measured is a time: six seconds of it, serviced.
    const auto since = std::chrono::steady_clock::now();
    ASSERT_TRUE(net::Until([&] { return std::chrono::steady_clock::now() - since >= std::chrono::seconds(6); },
                      {host.get(), peer.get()}, 60000));
    EXPECT_LT(host->SilentMs(), 3000u);
    EXPECT_LT(peer->SilentMs(), 3000u);
    EXPECT_EQ(host->State(), net::TNetSession::TState::Playing);
}
} // namespace
