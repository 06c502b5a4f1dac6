// SPDX-License-Identifier: MIT
// The real game played by two sides over ENet, through a relay that
// delays, drops, repeats and reorders datagrams: ten thousand frames of
// random keys on both sides end with the same checksums on both, equal to
// the game played offline from the keys both agreed on, and each side's own
// record of the game plays back to its end.
#include "game/playback.h"
#include "game/rulesdata.h"
#include "net/netplay.h"
#include "net/session.h"
#include "tests/net/servicewait.h"
#include "tests/net/sidecontext.h"
#include "tests/net/udpproxy.h"
#include "tests/support/gameplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

namespace {

using namespace net;
using TClock = std::chrono::steady_clock;

std::uint32_t RulesOfTheShippedGame()
{
    TLookupTable table;
    return RulesChecksum(SourceAssets().Outlines, table);
}

TEST(OnlineGame, TheRulesChecksumFollowsTheOutlines)
{
    const QStringList outlines = SourceAssets().Outlines;
    TLookupTable table;
    const std::uint32_t shipped = RulesChecksum(outlines, table);
    EXPECT_EQ(RulesChecksum(outlines, table), shipped);
    QStringList moved = outlines;
    for (QString& line : moved)
        if (line.contains(u',')) {
            line = line.section(u',', 0, 0) + QStringLiteral(",") + QString::number(line.section(u',', 1).toInt() + 1);
            break;
        }
    EXPECT_NE(RulesChecksum(moved, table), shipped);
    EXPECT_NE(RulesChecksum(outlines.mid(1), table), shipped);
}

TEST(OnlineGame, TwoSidesOverABadLinePlayTheOfflineGame)
{
    constexpr std::uint32_t Frames = 10000;
    constexpr std::uint32_t Seed = 4242;
    TSessionSetup setup;
    setup.GameVersion = "test";
    setup.RulesChecksum = RulesOfTheShippedGame();
    setup.JoinCode = NewJoinCode();
    setup.Seed = Seed;
    setup.InputDelay = 2;
    std::string error;
    auto host = TNetSession::Host(0, setup, &error);
    ASSERT_TRUE(host) << error;
    TUdpProxy relay(host->Port(), {0, 20, 10, 5}, 17);
    setup.Seed = 0;
    auto peer = TNetSession::Join("127.0.0.1", relay.Port(), setup, &error);
    ASSERT_TRUE(peer) << error;
    ASSERT_TRUE(Until([&] { return peer->State() == TNetSession::TState::Playing && host->State() == TNetSession::TState::Playing; }, {host.get(), peer.get()}, 10000));
    ASSERT_EQ(peer->Seed(), Seed);

    const THeadlessAssets assets = SourceAssets();
    TSide hostSide(assets, host->Seed()), peerSide(assets, peer->Seed());
    TNetPlay hostPlay(*host, hostSide), peerPlay(*peer, peerSide);
    // Each player's own hands: fire often, so that rocks break and ships die.
    std::mt19937 hands(11);
    std::uint8_t keys[2] = {0, 0};
    const auto deadline = TClock::now() + std::chrono::seconds(180);
    while ((hostPlay.Rollback().ConfirmedFrames() < Frames || peerPlay.Rollback().ConfirmedFrames() < Frames) &&
           TClock::now() < deadline) {
        for (auto& k : keys)
            if (hands() % 5 == 0)
                k ^= std::uint8_t(1u << (hands() % (hands() % 40 == 0 ? 5 : 4)));
        ASSERT_NE(hostPlay.Tick(keys[0]), TNetPlay::TTick::Ended) << int(hostPlay.Ending().Kind);
        ASSERT_NE(peerPlay.Tick(keys[1]), TNetPlay::TTick::Ended) << int(peerPlay.Ending().Kind);
        std::this_thread::yield();
    }
    ASSERT_GE(hostPlay.Rollback().ConfirmedFrames(), Frames);
    ASSERT_GE(peerPlay.Rollback().ConfirmedFrames(), Frames);
    EXPECT_GT(hostPlay.Rollback().Rollbacks() + peerPlay.Rollback().Rollbacks(), 0u);

    TSide offline(assets, Seed);
    int compared = 0;
    for (std::uint32_t f = 0; f < Frames; ++f) {
        const TFrameKeys k = hostPlay.Rollback().ConfirmedKeys(f);
        ASSERT_EQ(k, peerPlay.Rollback().ConfirmedKeys(f)) << "frame " << f;
        offline.Advance(k, false);
        if (auto check = hostPlay.Rollback().ConfirmedCheck(f)) {
            ASSERT_EQ(*check, offline.Checksum()) << "frame " << f;
            ASSERT_EQ(peerPlay.Rollback().ConfirmedCheck(f), check) << "frame " << f;
            ++compared;
        }
    }
    EXPECT_EQ(compared, int(Frames / CheckEvery));
    EXPECT_FALSE(hostPlay.Rollback().Desynced());
    EXPECT_FALSE(peerPlay.Rollback().Desynced());
    EXPECT_GT(offline.Headless.Game.PlayerScore[1] + offline.Headless.Game.PlayerScore[2], 0);

    // Each side ends its game where both had the keys, as a window does when
    // the other side goes: its record then holds the keys both agreed on,
    // its own and the other's, and played back offline it agrees all the
    // way to the end.
    const std::pair<TSide*, const TNetPlay*> sides[] = {{&hostSide, &hostPlay}, {&peerSide, &peerPlay}};
    for (auto [side, play] : sides) {
        side->EndAtConfirmed(play->Rollback());
        const TGameRecord& record = side->Headless.Game.Record;
        EXPECT_FALSE(side->Headless.Game.InPlay);
        EXPECT_LE(record.FrameCount(), play->Rollback().ConfirmedFrames());
        THeadlessGame replay(assets);
        replay.PlayOn = false;
        TPlayback playback(record);
        playback.Begin(replay.Game);
        TRecordCursor cursor(record);
        for (std::uint32_t f = 0; f < Frames && f < record.FrameCount(); ++f)
            ASSERT_EQ(cursor.Next(), hostPlay.Rollback().ConfirmedKeys(f)) << "frame " << f;
        while (playback.State() == TPlayback::TState::Playing && playback.Frame() < record.FrameCount()) {
            replay.Frame(playback.NextKeys());
            ASSERT_NE(playback.AfterFrame(replay.Game), TPlayback::TState::Mismatch) << playback.Problem();
        }
    }
    testing::Test::RecordProperty("rollbacks", int(hostPlay.Rollback().Rollbacks() + peerPlay.Rollback().Rollbacks()));
}

// Both players flying flat out lose their ships within a couple of thousand
// frames. The game is over for good on a side once both sides' checksums
// agree past its last frame, which is when the window ends it: by then
// both records are the same record, the game played offline.
TEST(OnlineGame, AGameOverIsOverOnBothOnceBothAgreeOnIt)
{
    TSessionSetup setup;
    setup.GameVersion = "test";
    setup.RulesChecksum = RulesOfTheShippedGame();
    setup.JoinCode = NewJoinCode();
    setup.Seed = 4242;
    std::string error;
    auto host = TNetSession::Host(0, setup, &error);
    ASSERT_TRUE(host) << error;
    TUdpProxy relay(host->Port(), {0, 20, 10, 5}, 23);
    auto peer = TNetSession::Join("127.0.0.1", relay.Port(), setup, &error);
    ASSERT_TRUE(peer) << error;
    ASSERT_TRUE(Until([&] { return peer->State() == TNetSession::TState::Playing && host->State() == TNetSession::TState::Playing; }, {host.get(), peer.get()}, 10000));

    const THeadlessAssets assets = SourceAssets();
    TSide hostSide(assets, host->Seed()), peerSide(assets, peer->Seed());
    TNetPlay hostPlay(*host, hostSide), peerPlay(*peer, peerSide);
    const auto over = [](TSide& side, const TNetPlay& play) {
        const TGame& game = side.Headless.Game;
        return !game.InPlay && play.Rollback().AgreedFrames() >= game.Record.FrameCount();
    };
    constexpr auto Thrust = std::uint8_t(1u << int(TPlayerAction::Thrust));
    const auto deadline = TClock::now() + std::chrono::seconds(120);
    while (!(over(hostSide, hostPlay) && over(peerSide, peerPlay)) && TClock::now() < deadline) {
        ASSERT_NE(hostPlay.Tick(Thrust), TNetPlay::TTick::Ended) << int(hostPlay.Ending().Kind);
        ASSERT_NE(peerPlay.Tick(Thrust), TNetPlay::TTick::Ended) << int(peerPlay.Ending().Kind);
        std::this_thread::yield();
    }
    ASSERT_TRUE(over(hostSide, hostPlay) && over(peerSide, peerPlay));

    const TGameRecord& a = hostSide.Headless.Game.Record;
    const TGameRecord& b = peerSide.Headless.Game.Record;
    EXPECT_GT(a.FrameCount(), 500u);
    EXPECT_EQ(a.FrameCount(), b.FrameCount());
    EXPECT_EQ(a.Runs(), b.Runs());
    EXPECT_EQ(a.Checks, b.Checks);
    EXPECT_EQ(a.FinalCheck, b.FinalCheck);
    EXPECT_EQ(a.Scores[0], b.Scores[0]);
    EXPECT_EQ(a.Scores[1], b.Scores[1]);

    TSide offline(assets, setup.Seed);
    for (std::uint32_t f = 0; f < a.FrameCount(); ++f)
        offline.Advance(hostPlay.Rollback().ConfirmedKeys(f), false);
    EXPECT_FALSE(offline.Headless.Game.InPlay);
    EXPECT_EQ(offline.Headless.Game.Record.FinalCheck, a.FinalCheck);
    EXPECT_EQ(offline.Headless.Game.Record.Checks, a.Checks);
}

} // namespace
