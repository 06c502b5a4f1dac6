// SPDX-License-Identifier: MIT
// The network overlay's figures: frames run again over the last second, and
// what a game over a link of known delay shows, line by line.
#include "shell/netoverlay.h"
#include "tests/net/servicewait.h"
#include "tests/net/toygame.h"
#include "tests/net/udpproxy.h"

#include <QApplication>

#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace net;

// A host and a joiner playing through a relay on the loopback.
struct TPairOverRelay {
    std::unique_ptr<TNetSession> host, peer;
    std::unique_ptr<TUdpProxy> relay;
};

TPairOverRelay PlayingOverRelay(TSessionSetup setup, TUdpProxy::TLine line, std::uint32_t seed)
{
    TPairOverRelay p;
    setup.GameVersion = "1.0";
    setup.JoinCode = NewJoinCode();
    std::string error;
    p.host = TNetSession::Host(0, setup, &error);
    EXPECT_TRUE(p.host) << error;
    if (!p.host)
        return p;
    p.relay = std::make_unique<TUdpProxy>(p.host->Port(), line, seed);
    p.peer = TNetSession::Join("127.0.0.1", p.relay->Port(), setup, &error);
    EXPECT_TRUE(p.peer) << error;
    if (!p.peer)
        return p;
    EXPECT_TRUE(Until([&] { return p.peer->State() == TNetSession::TState::Playing &&
                                   p.host->State() == TNetSession::TState::Playing; },
                      {p.host.get(), p.peer.get()}, 30000));
    return p;
}

TEST(NetOverlay, RollbacksOverTheLastSecond)
{
    // Ticks 20 ms apart with the rollback's running count of replayed
    // frames: each tick's share is what the count grew by.
    struct Case {
        const char* what;
        std::vector<std::pair<qint64, std::uint32_t>> ticks;
        qint64 now;
        double mean;
        int most;
    } const cases[] = {
        {"none yet", {}, 0, 0, 0},
        {"no rollback", {{0, 0}, {20, 0}, {40, 0}}, 40, 0, 0},
        {"one of 4 in four ticks", {{0, 0}, {20, 4}, {40, 4}, {60, 4}}, 60, 1, 4},
        {"3 and 5", {{0, 3}, {20, 3}, {40, 8}, {60, 8}}, 60, 2, 5},
        // The 6 frames a second and more ago no longer count.
        {"an old one gone", {{0, 6}, {500, 6}, {1000, 7}, {1020, 7}}, 1020, 1.0 / 3, 1},
        {"nothing for a second", {{0, 6}}, 1000, 0, 0},
    };
    for (const auto& c : cases) {
        TRollbackWindow window;
        for (const auto& [when, count] : c.ticks)
            window.Add(when, count);
        EXPECT_DOUBLE_EQ(window.Mean(c.now), c.mean) << c.what;
        EXPECT_EQ(window.Most(c.now), c.most) << c.what;
    }
}

TEST(NetOverlay, AGameOverAKnownLinkShowsItsFigures)
{
    TSessionSetup setup;
    setup.InputDelay = 3;
    // 40 ms each way, nothing lost.
    auto pair = PlayingOverRelay(setup, {40, 40, 0, 0}, 1);
    ASSERT_FALSE(HasFailure());
    auto& host = pair.host;
    auto& peer = pair.peer;
    TToyGame hostGame, peerGame;
    TNetPlay hostPlay(*host, hostGame), peerPlay(*peer, peerGame);
    // Long enough for ENet's mean round trip to settle near the line's.
    std::uint8_t keys = 0;
    ASSERT_TRUE(Until(
        [&] {
            keys = std::uint8_t((keys + 1) % 32);
            hostPlay.Tick(keys);
            peerPlay.Tick(0);
            return hostPlay.Rollback().Frame() >= 300 && host->Link().RoundTripMs >= 70 &&
                   host->Link().RoundTripMs <= 160;
        },
        {}, 30000))
        << host->Link().RoundTripMs;

    host->SetWay(TNetSession::TWay::Relayed);
    TRollbackWindow window;
    window.Add(0, 0);
    window.Add(20, 2);
    const TNetFigures f = NetFiguresOf(*host, hostPlay, window, 20);
    EXPECT_EQ(f.Link.LossPercent, 0);
    EXPECT_EQ(f.InputDelay, 3);
    EXPECT_EQ(f.RollbackMost, 2);
    const QStringList lines = NetOverlayLines(f);
    const QStringList expected = {
        QStringLiteral("Round trip: %1 ms").arg(f.Link.RoundTripMs),
        QStringLiteral("Loss: 0.0 %"),
        QStringLiteral("Rollback (last second): 1.0 mean, 2 most frames"),
        QStringLiteral("Frame advantage: %1").arg(hostPlay.Ahead(), 0, 'f', 1),
        QStringLiteral("Input delay: 3"),
        QStringLiteral("Connection: relayed"),
    };
    EXPECT_EQ(lines, expected);
}

TEST(NetOverlay, TheLossIsWhatTheLineLost)
{
    // Every fifth datagram lost each way: the keys, sent unsequenced many
    // times a frame, are most of what travels, and ENet's own figure (its
    // reliable resends against all it sent) stayed well under one per cent.
    auto pair = PlayingOverRelay({}, {20, 40, 20, 0}, 7);
    ASSERT_FALSE(HasFailure());
    auto& host = pair.host;
    auto& peer = pair.peer;
    TToyGame hostGame, peerGame;
    TNetPlay hostPlay(*host, hostGame), peerPlay(*peer, peerGame);
    const auto near = [](double percent) { return percent >= 12 && percent <= 28; };
    std::uint8_t keys = 0;
    EXPECT_TRUE(Until(
        [&] {
            keys = std::uint8_t((keys + 1) % 32);
            hostPlay.Tick(keys);
            peerPlay.Tick(keys);
            return hostPlay.Rollback().Frame() >= 400 && peerPlay.Rollback().Frame() >= 400 &&
                   near(host->Link().LossPercent) && near(peer->Link().LossPercent);
        },
        {}, 60000))
        << host->Link().LossPercent << " % at the host, " << peer->Link().LossPercent << " % at the joiner";
}

} // namespace
