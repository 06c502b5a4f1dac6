// SPDX-License-Identifier: MIT
// Two sides of a network game in one process, joined by a link of the
// test's own that delays, reorders and repeats messages: both sides must end
// with the same world as the game played offline with the keys both agreed
// on.
#include "net/netmessages.h"
#include "net/rollback.h"
#include "tests/net/toygame.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>

namespace {

using namespace net;

// Messages from one side to the other, each arriving after a random number
// of ticks (so later ones may overtake earlier ones), some of them twice.
class TLink {
public:
    TLink(std::uint32_t seed, int maxDelay, int repeatPercent)
        : hand(seed), maxDelay(maxDelay), repeatPercent(repeatPercent) {}
    void Send(int now, const TMessage& m)
    {
        const auto bytes = Encode(m);
        queue.emplace(now + int(hand() % std::uint32_t(maxDelay + 1)), bytes);
        if (int(hand() % 100) < repeatPercent)
            queue.emplace(now + int(hand() % std::uint32_t(maxDelay + 1)), bytes);
    }
    std::vector<TMessage> Arrived(int now)
    {
        std::vector<TMessage> out;
        while (!queue.empty() && queue.begin()->first <= now) {
            auto m = ParseMessage(queue.begin()->second);
            EXPECT_TRUE(m);
            out.push_back(*m);
            queue.erase(queue.begin());
        }
        return out;
    }

private:
    std::mt19937 hand;
    int maxDelay;
    int repeatPercent;
    std::multimap<int, std::vector<std::uint8_t>> queue;
};

struct TSide {
    TToyGame Game;
    TRollback Rollback;
    std::mt19937 Hand;
    std::uint8_t Keys = 0;
    int Waits = 0;
    TSide(int player, int delay, std::uint32_t seed) : Rollback(Game, player, delay), Hand(seed) {}

    void Tick(int now, TLink& out)
    {
        if (Hand() % 8 == 0)
            Keys ^= std::uint8_t(1u << (Hand() % 5));
        Rollback.AddLocalKeys(Keys);
        if (!Rollback.Step())
            ++Waits;
        if (auto in = Rollback.TakeOutgoingInput())
            out.Send(now, *in);
        while (auto c = Rollback.TakeOutgoingCheck())
            out.Send(now, *c);
    }
    void Receive(const std::vector<TMessage>& messages)
    {
        for (const auto& m : messages) {
            if (auto* in = std::get_if<TInput>(&m)) {
                EXPECT_TRUE(Rollback.AddRemoteInput(*in));
            } else if (auto* c = std::get_if<TCheck>(&m)) {
                EXPECT_TRUE(Rollback.AddRemoteCheck(*c));
            }
        }
    }
};

struct TResult {
    std::uint32_t Rollbacks = 0;
    int Waits = 0;
    bool Desynced = false;
};

// Plays both sides until each has `frames` confirmed frames, then checks
// every confirmed checksum against the game played offline.
TResult PlayBoth(std::uint32_t frames, int delay, int maxLag, int repeat, int breakAfter = -1)
{
    TSide host(1, delay, 1), peer(2, delay, 2);
    peer.Game.BreakAfter = breakAfter;
    TLink toPeer(3, maxLag, repeat), toHost(4, maxLag, repeat);
    int now = 0;
    while ((host.Rollback.ConfirmedFrames() < frames || peer.Rollback.ConfirmedFrames() < frames) &&
           now < int(frames) * 4) {
        host.Tick(now, toPeer);
        peer.Tick(now, toHost);
        ++now;
        peer.Receive(toPeer.Arrived(now));
        host.Receive(toHost.Arrived(now));
        if (host.Rollback.Desynced() && peer.Rollback.Desynced())
            break;
    }
    TResult r{host.Rollback.Rollbacks() + peer.Rollback.Rollbacks(), host.Waits + peer.Waits,
              host.Rollback.Desynced() || peer.Rollback.Desynced()};
    if (r.Desynced)
        return r;
    EXPECT_GE(host.Rollback.ConfirmedFrames(), frames);
    EXPECT_GE(peer.Rollback.ConfirmedFrames(), frames);

    TToyGame offline;
    for (std::uint32_t f = 0; f < frames; ++f) {
        const TFrameKeys keys = host.Rollback.ConfirmedKeys(f);
        EXPECT_EQ(keys, peer.Rollback.ConfirmedKeys(f)) << "frame " << f;
        offline.Advance(keys, false);
        if (auto c = host.Rollback.ConfirmedCheck(f)) {
            EXPECT_EQ(*c, offline.State) << "host, frame " << f;
            EXPECT_EQ(peer.Rollback.ConfirmedCheck(f), c) << "peer, frame " << f;
        }
    }
    // Every frame was shown once, however often it was run.
    for (auto* side : {&host, &peer})
        for (std::uint32_t f = 0; f < frames; ++f)
            EXPECT_EQ(side->Game.Shown.at(f), 1) << "frame " << f;
    return r;
}

TEST(Rollback, BothSidesPlayTheOfflineGame)
{
    struct Case {
        int delay, maxLag, repeat;
    } const cases[] = {{0, 0, 0}, {2, 0, 0}, {0, 3, 10}, {2, 5, 10}, {4, 7, 20}, {1, 12, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << ", lag " << c.maxLag);
        const TResult r = PlayBoth(10000, c.delay, c.maxLag, c.repeat);
        EXPECT_FALSE(r.Desynced);
        if (c.maxLag > c.delay + 1) {
            EXPECT_GT(r.Rollbacks, 0u);  // the late keys were really played again
        }
        if (c.maxLag > MaxRollback + c.delay) {
            EXPECT_GT(r.Waits, 0);
        }
    }
}

TEST(Rollback, PartedGamesAreFound)
{
    EXPECT_TRUE(PlayBoth(2000, 2, 4, 0, 700).Desynced);
}

TEST(Rollback, KeysAPeerCannotHaveSentAreRefused)
{
    TToyGame game;
    TRollback side(game, 1, 2);
    EXPECT_TRUE(side.AddRemoteInput({2, {1, 2, 3}}));
    EXPECT_TRUE(side.AddRemoteInput({3, {2}}));          // sent again: fine
    EXPECT_FALSE(side.AddRemoteInput({3, {4}}));         // sent again, otherwise
    EXPECT_FALSE(side.AddRemoteInput({0, {1}}));         // the silent frames have no keys
    EXPECT_FALSE(side.AddRemoteInput({100000, {1}}));    // far beyond the window
    EXPECT_FALSE(side.AddRemoteInput({0xFFFFFFF0u, {1}}));
    EXPECT_FALSE(side.AddRemoteInput({5, {0x20}}));      // not one of five keys
    EXPECT_FALSE(side.AddRemoteCheck({48, 1}));          // not a check frame
    EXPECT_FALSE(side.AddRemoteCheck({0xFFFFFFFFu, 1}));
}

TEST(NetMessages, EveryMessageReadsBack)
{
    THello hello{ProtocolVersion, "1.0", 0xABCD1234u, {'K', '7', 'M', 'Q', 'X', '2'}};
    const TMessage messages[] = {
        hello, TWelcome{ProtocolVersion, 99, 3}, TRefuse{TRefusal::WrongRules}, TRefuse{TRefusal::LockedOut, 480},
        TInput{70, {0, 31, 5}, 66, -3}, TCheck{49, 0xFFFFFFFFu}, TQuit{TQuitReason::Desync, 149, 7, 0xFFFFFFFFu}, TReady{4}, TWelcome{ProtocolVersion, 1, AutoInputDelay},
        TRematch{true, 0xC0FFEEu, 12345}, TRematch{},
        TAway{TAwayReason::Gallery}, TAway{TAwayReason::Back},
        TKept{"20270103-090512-2.zrec"}, TKept{std::string("\x1b]0;x\0", 6)}, TKept{},
    };
    for (const auto& m : messages) {
        auto back = ParseMessage(Encode(m));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, m);
        // Cut anywhere, or one byte longer, it is no longer a message.
        auto bytes = Encode(m);
        for (std::size_t n = 0; n < bytes.size(); ++n)
            EXPECT_FALSE(ParseMessage(std::span(bytes).first(n))) << n;
        bytes.push_back(0);
        EXPECT_FALSE(ParseMessage(bytes));
    }
}

TEST(NetMessages, HostileFieldsAreDropped)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } const cases[] = {
        {"unknown type", {0x7F}},
        {"code outside the alphabet", {1, 1, 0, 0, 0, 0, 0, 'A', 'B', 'C', 'D', 'E', '0', 0}},
        {"version not printable", {1, 1, 0, 0, 0, 0, 0, 'A', 'B', 'C', 'D', 'E', 'F', 1, '\n'}},
        {"input delay too long", {2, 1, 0, 0, 0, 0, 0, 5}},
        {"ready with too long a delay", {7, 5}},
        {"no keys", {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"too many keys", [] {
             std::vector<std::uint8_t> b{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, MaxInputsPerMessage + 1};
             b.resize(b.size() + MaxInputsPerMessage + 1, 0);
             return b;
         }()},
        {"keys past the last frame", {4, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 2, 0, 0}},
        {"a sixth key", {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x40}},
        {"unknown refusal", {3, 9}},
        {"a lock-out without its wait", {3, 5}},
        {"a lock-out of no time", {3, 5, 0, 0}},
        {"a wait after another refusal", {3, 1, 30, 0}},
        {"rematch neither yes nor no", {10, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"unknown quit", {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"unknown reason for being away", {8, 5}},
        {"kept name too long", [] {
             std::vector<std::uint8_t> b{11, MaxKeptNameLength + 1};
             b.resize(b.size() + MaxKeptNameLength + 1, 'a');
             return b;
         }()},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(ParseMessage(c.bytes, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(NetMessages, JoinCodes)
{
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(IsJoinCode(NewJoinCode()));
    EXPECT_EQ(JoinCodeFromText(" k7m-qx2 "), (TJoinCode{'K', '7', 'M', 'Q', 'X', '2'}));
    // Each told apart: a code of the wrong length, or one with a character
    // no code has, which looks like a code to the player who typed it.
    const char* length = "";
    EXPECT_FALSE(JoinCodeFromText("K7MQX", &length));
    for (const char* bad : {"", "K7MQX", "K7MQX22"}) {
        const char* why = nullptr;
        EXPECT_FALSE(JoinCodeFromText(bad, &why)) << bad;
        EXPECT_STREQ(why, length) << bad;
    }
    for (const char* bad : {"K7MQX0", "BENCH1", "K7MQ/2", "K7MQXI"}) {
        const char* why = nullptr;
        EXPECT_FALSE(JoinCodeFromText(bad, &why)) << bad;
        EXPECT_EQ(why, NotInCodeAlphabet) << bad;
    }
}

} // namespace
