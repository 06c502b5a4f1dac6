// SPDX-License-Identifier: MIT
// The real game played by two sides over ENet, through a relay that
// delays, drops, repeats and reorders datagrams: ten thousand frames of
// random keys on both sides end with the same checksums on both, equal to
// the game played offline from the keys both agreed on, and each side's own
// record of the game plays back to its end.
#include "game/playback.h"
#include "game/rulesdata.h"
#include "game/saucer.h"
#include "game/spritekind.h"
#include "net/netplay.h"
#include "net/session.h"
#include "tests/net/servicewait.h"
#include "tests/net/sidecontext.h"
#include "tests/net/udpproxy.h"
#include "tests/support/gameplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace net;
using TClock = std::chrono::steady_clock;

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

// The shots a side hears: each start with its frame and whose it is, and
// the tags retracted since.
struct TShotEar final : TGameEvents {
    struct TShot {
        std::uint32_t Frame;
        int Shooter;
        std::uint32_t Tag;
        std::uint32_t Late;
    };
    explicit TShotEar(const TGameSimulation& s) : sim(s) {}
    void TagNext(std::uint32_t t) override { tag = t; }
    void Retract(std::uint32_t t) override { retracted.insert(t); }
    void MissileFired(int shooter) override
    {
        starts.push_back({sim.EventFrame(), shooter, std::exchange(tag, 0), sim.EventLateFrames()});
    }
    // The shots started before `frames` and not retracted, as (frame,
    // shooter) in order.
    std::vector<std::pair<std::uint32_t, int>> Heard(std::uint32_t frames) const
    {
        std::vector<std::pair<std::uint32_t, int>> heard;
        for (const TShot& s : starts)
            if (s.Frame < frames && !retracted.contains(s.Tag))
                heard.emplace_back(s.Frame, s.Shooter);
        std::sort(heard.begin(), heard.end());
        return heard;
    }
    // The hums as heard, to hold against the world.
    void ThrustChanged(int player, bool on) override { thrust[player] = on; }
    void SaucerArrived(TSaucerKind kind) override { ++saucers[kind]; }
    void SaucerLeft(TSaucerKind kind) override { saucers[kind] -= saucers[kind] > 0; }
    // Whether what hums is what the world holds now, and if not, what.
    std::string HumsOtherThan(const TGame& game) const
    {
        int onBoard[3] = {0, 0, 0};
        const TSpriteList& list = game.Field.SpriteList;
        for (int i = 0; i < list.Count(); ++i)
            if (const auto* saucer = SpriteAs<TSaucer>(list[i]); saucer && !saucer->Dead)
                ++onBoard[saucer->Kind];
        std::string differs;
        for (int p = 1; p <= 2; ++p)
            if (thrust[p] != game.ThrustHeard[p])
                differs += " thrust " + std::to_string(p);
        for (int k = 0; k < 3; ++k)
            if (saucers[k] != onBoard[k])
                differs += " saucers of kind " + std::to_string(k);
        return differs;
    }
    const TGameSimulation& sim;
    std::uint32_t tag = 0;
    std::vector<TShot> starts;
    std::set<std::uint32_t> retracted;
    bool thrust[3] = {false, false, false};
    int saucers[3] = {0, 0, 0};
};

// Both sides tick at the game's pace, as windows do, both players firing
// all the time, over lines from good to bad at once. With the game's event
// log as the reference (the game played offline from the keys both agreed
// on), each side hears every shot of both players and the saucers once, at
// its frame or late, and whatever it started for a shot that a correction
// undid is retracted; after every frame, the thrusts and saucers it hears
// humming are those of the world as corrected.
TEST(OnlineGame, BothSidesHearEveryShotOnce)
{
    constexpr std::uint32_t Frames = 750;
    struct TLineCase {
        const char* What;
        TUdpProxy::TLine Line;
    };
    const TLineCase lines[] = {
        {"30ms", {25, 35, 0, 0}},
        {"80ms", {60, 100, 5, 0}},
        {"150ms", {110, 190, 15, 5}},
    };
    const THeadlessAssets assets = SourceAssets();
    struct TPlayer {
        std::unique_ptr<TNetSession> Session;
        std::unique_ptr<TSide> Side;
        std::unique_ptr<TShotEar> Ear;
        std::unique_ptr<TNetPlay> Play;
        TClock::time_point Next = TClock::now();
        std::uint8_t Keys = 0;
    };
    struct TGameOnline {
        std::unique_ptr<TUdpProxy> Relay;
        TPlayer Sides[2];
    };
    std::vector<TGameOnline> games(std::size(lines));
    for (std::size_t i = 0; i < games.size(); ++i) {
        TSessionSetup setup;
        setup.GameVersion = "test";
        setup.RulesChecksum = RulesOfTheShippedGame();
        setup.JoinCode = NewJoinCode();
        setup.Seed = 700 + std::uint32_t(i);
        setup.InputDelay = 2;
        std::string error;
        auto& g = games[i];
        g.Sides[0].Session = TNetSession::Host(0, setup, &error);
        ASSERT_TRUE(g.Sides[0].Session) << error;
        g.Relay = std::make_unique<TUdpProxy>(g.Sides[0].Session->Port(), lines[i].Line, 41 + std::uint32_t(i));
        g.Sides[1].Session = TNetSession::Join("127.0.0.1", g.Relay->Port(), setup, &error);
        ASSERT_TRUE(g.Sides[1].Session) << error;
    }
    const auto confirmed = [](const TGameOnline& g) {
        return g.Sides[0].Play && g.Sides[1].Play ? std::min(g.Sides[0].Play->Rollback().ConfirmedFrames(),
                                                             g.Sides[1].Play->Rollback().ConfirmedFrames())
                                                  : 0u;
    };
    std::mt19937 hands(5);
    const auto deadline = TClock::now() + std::chrono::seconds(120);
    while (TClock::now() < deadline &&
           !std::all_of(games.begin(), games.end(), [&](const TGameOnline& g) { return confirmed(g) >= Frames; })) {
        TPlayer* due = nullptr;
        for (auto& g : games)
            for (TPlayer& p : g.Sides)
                if (!due || p.Next < due->Next)
                    due = &p;
        std::this_thread::sleep_until(due->Next);
        if (!due->Play && due->Session->State() == TNetSession::TState::Playing) {
            due->Side = std::make_unique<TSide>(assets, due->Session->Seed());
            due->Ear = std::make_unique<TShotEar>(*due->Side->Game);
            due->Side->Game->SetListener(due->Ear.get());
            due->Play = std::make_unique<TNetPlay>(*due->Session, *due->Side);
        }
        if (!due->Play) {
            due->Session->Service();
            due->Next += std::chrono::milliseconds(20);
            continue;
        }
        // Fire pressed and let go every few frames; turning and thrusting
        // now and then.
        if (hands() % 3 == 0)
            due->Keys ^= std::uint8_t(1u << int(TPlayerAction::Fire));
        if (hands() % 10 == 0)
            due->Keys ^= std::uint8_t(1u << (hands() % 2 ? int(TPlayerAction::Left) : int(TPlayerAction::Thrust)));
        const TNetPlay::TTick tick = due->Play->Tick(due->Keys);
        ASSERT_NE(tick, TNetPlay::TTick::Ended) << int(due->Play->Ending().Kind);
        // However the frames were run again, the hums go with the world.
        if (const TGame& game = due->Side->Headless.Game; tick == TNetPlay::TTick::Ran && game.InPlay) {
            ASSERT_EQ(due->Ear->HumsOtherThan(game), "") << "frame " << due->Play->Rollback().Frame();
        }
        due->Next += std::chrono::milliseconds(20 + due->Play->HoldMs(20));
    }

    int startedLate = 0;
    for (std::size_t i = 0; i < games.size(); ++i) {
        const TGameOnline& g = games[i];
        const char* what = lines[i].What;
        const std::uint32_t frames = confirmed(g);
        ASSERT_GE(frames, Frames) << what;
        // The reference: the game offline from the keys both agreed on, and
        // the shots its log holds.
        TSide offline(assets, g.Sides[0].Session->Seed());
        TShotEar log(*offline.Game);
        offline.Game->SetListener(&log);
        for (std::uint32_t f = 0; f < frames; ++f) {
            const TFrameKeys k = g.Sides[0].Play->Rollback().ConfirmedKeys(f);
            ASSERT_EQ(k, g.Sides[1].Play->Rollback().ConfirmedKeys(f)) << what << " frame " << f;
            offline.Advance(k, false);
        }
        const auto shots = log.Heard(frames);
        int shotsOf[3] = {0, 0, 0};
        for (const auto& s : shots)
            ++shotsOf[s.second];
        ASSERT_GT(shotsOf[1], 10) << what;
        ASSERT_GT(shotsOf[2], 10) << what;
        for (int side = 0; side < 2; ++side) {
            const TPlayer& p = g.Sides[side];
            const auto heard = p.Ear->Heard(frames);
            EXPECT_EQ(heard, shots) << what << ", player " << side + 1 << "'s side";
            // What the figures say: of the other player's shots, how many
            // were heard late and how late at most; how many were cut.
            const int other = 2 - side;
            int late = 0, cut = 0;
            std::uint32_t latest = 0;
            for (const auto& s : p.Ear->starts) {
                if (s.Frame >= frames || s.Shooter != other)
                    continue;
                cut += p.Ear->retracted.contains(s.Tag);
                late += s.Late > 0;
                latest = std::max(latest, s.Late);
            }
            const TOneOffBook::TCounts& counts = p.Side->Game->OneOffCounts();
            EXPECT_EQ(counts.TooLate, 0) << what;
            startedLate += counts.StartedLate;
            const int otherHeard = int(std::count_if(heard.begin(), heard.end(), [&](const auto& s) {
                return s.second == other;
            }));
            std::cout << what << ": player " << side + 1 << "'s side heard " << otherHeard << " of " << shotsOf[other]
                      << " shots of player " << other << ", " << late << " late (at most " << latest << " frames), "
                      << cut << " cut; one-offs retracted " << counts.Retracted << ", rollbacks "
                      << p.Play->Rollback().Rollbacks() << "\n";
            testing::Test::RecordProperty(std::string(what) + "_side" + std::to_string(side + 1) + "_heard",
                                          std::to_string(otherHeard) + "/" + std::to_string(shotsOf[other]));
        }
    }
    EXPECT_GT(startedLate, 0) << "no shot came late: the lines were too good to tell";
}

// A quit on a slow line names a frame further back than the ring of saved
// states reaches. The game goes back to the state before the last check
// frame at or before it and runs the confirmed frames from there again, so
// that it ends (or plays on) on that frame with the record and the shots
// heard of the game offline from the confirmed keys, none twice. Past the
// oldest check frame kept it says so and stands at the oldest confirmed
// frame it can still reach.
TEST(OnlineGame, TakenBackToTheEndFrameBeyondTheRing)
{
    constexpr std::uint32_t Present = 400;
    constexpr std::uint32_t Oldest = Present - TSimulation::ReachFrames;
    const struct {
        const char* What;
        std::uint32_t End;
        bool Reached;
        std::uint32_t StandsAt;
    } cases[] = {
        {"within the ring", Present - 10, true, Present - 10},
        {"past the ring", Present - 40, true, Present - 40},
        {"from the oldest check frame kept", Oldest + 10, true, Oldest + 10},
        {"out of reach", Oldest - 50, false, Oldest},
    };
    const THeadlessAssets assets = SourceAssets();
    for (const auto& c : cases)
        for (const bool playOn : {false, true}) {
            const std::string what = std::string(c.What) + (playOn ? ", played on" : ", ended");
            TSide side(assets, 31);
            TShotEar ear(*side.Game);
            side.Game->SetListener(&ear);
            TRollback rollback(side, 1, 2);
            // The other player's keys come four frames late, so that most
            // frames are run again.
            std::mt19937 hands(3);
            std::uint8_t mine = 0, theirs = 0;
            std::vector<std::uint8_t> remote(2, 0);
            while (rollback.Frame() < Present) {
                const std::uint32_t n = rollback.Frame();
                if (hands() % 3 == 0)
                    mine ^= std::uint8_t(1u << int(TPlayerAction::Fire));
                if (hands() % 3 == 0)
                    theirs ^= std::uint8_t(1u << (hands() % 4));
                rollback.AddLocalKeys(mine);
                remote.push_back(theirs);
                if (n >= 6) {
                    ASSERT_TRUE(rollback.AddRemoteInput(TInput{n - 4, {remote[n - 4]}, n, 0}));
                }
                ASSERT_TRUE(rollback.Step());
            }
            ASSERT_GT(rollback.Rollbacks(), 50u);

            std::optional<TGameRecord> part;
            if (playOn) {
                part = side.Game->PlayOnFrom(rollback, c.End);
                ASSERT_TRUE(part) << what;
                EXPECT_TRUE(side.Headless.Game.InPlay) << what;
                EXPECT_EQ(side.Headless.Game.Record.FrameCount(), c.StandsAt) << what;
            } else {
                EXPECT_EQ(side.Game->EndAt(rollback, c.End), c.Reached) << what;
                part = side.Headless.Game.Record;
            }
            EXPECT_EQ(side.Game->Frame(), c.StandsAt) << what;

            TSide offline(assets, 31);
            TShotEar log(*offline.Game);
            offline.Game->SetListener(&log);
            for (std::uint32_t f = 0; f < c.StandsAt; ++f)
                offline.Advance(rollback.ConfirmedKeys(f), false);
            const auto shots = log.Heard(c.StandsAt);
            ASSERT_GT(shots.size(), 10u);
            offline.Headless.Game.EndOfGame();
            EXPECT_EQ(*part, offline.Headless.Game.Record) << what;
            EXPECT_EQ(ear.Heard(std::numeric_limits<std::uint32_t>::max()), shots) << what;
        }
}

} // namespace
