// SPDX-License-Identifier: MIT
// A game's state saved and loaded for rollback: a game taken back to a
// saved frame and run on with the same keys must go exactly as it went the
// first time, frame by frame, whatever was on the board (ships away or
// exploding, missiles, saucers and their shots, explosions); taken back and
// run with other keys it goes elsewhere, and taken back once more it goes
// the first way again.
#include "game/explode.h"
#include "game/headless.h"
#include "game/rules.h"
#include "game/saucer.h"
#include "game/ship.h"
#include "game/snapshot.h"
#include "net/gamesimulation.h"
#include "tests/support/gameplay.h"
#include "tests/support/spritelist.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <vector>

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n)
{
    ++allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::vector<TFrameKeys> Hands(std::uint32_t seed, int frames)
{
    TRandomHands hands(seed, [](int k) { return k == 4 ? 150 : k == 3 ? 3 : 8; });
    std::vector<TFrameKeys> keys(static_cast<std::size_t>(frames));
    for (TFrameKeys& k : keys)
        k = hands.Step();
    return keys;
}

struct TRun {
    std::vector<std::uint64_t> sums;
    std::vector<Longint> scores;
};

TRun RunOn(THeadlessGame& g, const std::vector<TFrameKeys>& keys, std::size_t from, std::size_t n)
{
    TRun r;
    for (std::size_t f = from; f < from + n; ++f) {
        g.Frame(keys[f]);
        r.sums.push_back(g.Game.Checksum());
        r.scores.push_back(g.Game.PlayerScore[1] + g.Game.PlayerScore[2]);
    }
    return r;
}

TEST(GameState, TakenBackTheGameGoesTheSameWayAgain)
{
    THeadlessGame g(SourceAssets());
    g.PlayOn = false;
    const auto keys = Hands(7, 6000);
    const auto other = Hands(8, 6000);
    TGameSnapshots snapshots(g.Game, 3);
    g.Begin(2024);
    constexpr std::size_t Span = 40;
    bool sawSaucer = false, sawExplosion = false, sawShipAway = false, sawSaucerShot = false;
    std::size_t f = 0;
    while (f + Span <= keys.size() && g.Game.InPlay) {
        const TSpriteList& list = g.Board().SpriteList;
        sawSaucer |= CountOf<TSaucer>(list) > 0;
        sawExplosion |= CountOf<TExplosion>(list) > 0;
        sawShipAway |= g.Game.Ship1->IsAway() || g.Game.Ship2->IsAway();
        for (int i = 0; i < list.Count(); ++i)
            if (auto* m = dynamic_cast<const TMissile*>(list[i]); m && m->Tag == TSaucer::MissileTag)
                sawSaucerShot = true;

        const int slot = int(f / Span) % 3;
        snapshots.Save(slot);
        const std::uint64_t before = g.Game.Checksum();
        const TRun first = RunOn(g, keys, f, Span);
        snapshots.Load(slot);
        ASSERT_EQ(g.Game.Checksum(), before) << "frame " << f;
        // The ships are the ones on the board, not the ones freed with it.
        ASSERT_GE(g.Board().SpriteList.IndexOf(g.Game.Ship1), 0);
        ASSERT_GE(g.Board().SpriteList.IndexOf(g.Game.Ship2), 0);
        RunOn(g, other, f, Span);
        snapshots.Load(slot);
        const TRun again = RunOn(g, keys, f, Span);
        ASSERT_EQ(again.sums, first.sums) << "from frame " << f;
        ASSERT_EQ(again.scores, first.scores) << "from frame " << f;
        f += Span;
    }
    EXPECT_GT(f, 2000u);
    EXPECT_TRUE(sawSaucer && sawExplosion && sawShipAway && sawSaucerShot)
        << sawSaucer << sawExplosion << sawShipAway << sawSaucerShot;

    // The record was cut back with the rest: it replays to the same world.
    THeadlessGame replay(SourceAssets());
    replay.PlayOn = false;
    replay.Begin(g.Game.Record.Seed);
    TRecordCursor cursor(g.Game.Record);
    while (!cursor.AtEnd())
        replay.Frame(cursor.Next());
    EXPECT_EQ(cursor.Frame(), f);
    EXPECT_EQ(replay.Game.Checksum(), g.Game.Checksum());
    EXPECT_EQ(replay.Game.Record.Checks, g.Game.Record.Checks);
}

TEST(GameState, ASaveOverAWarmSlotAllocatesNothing)
{
    THeadlessGame g(SourceAssets());
    g.PlayOn = false;
    TGameSnapshots snapshots(g.Game, 1);
    g.Begin(99);
    const auto keys = Hands(3, 600);
    for (TFrameKeys k : keys) {
        g.Frame(k);
        snapshots.Save(0);
        const long before = allocations;
        snapshots.Save(0);
        ASSERT_EQ(allocations - before, 0);
    }
}

// Run-ahead puts the board back every frame: the board's own sprites take
// the copies, so only a sprite that died in between has to be made again.
TEST(GameState, ALoadOverTheBoardItWasSavedFromAllocatesNothing)
{
    THeadlessGame g(SourceAssets());
    g.PlayOn = false;
    TGameSnapshots snapshots(g.Game, 1);
    g.Begin(99);
    const auto keys = Hands(3, 600);
    for (TFrameKeys k : keys) {
        g.Frame(k);
        snapshots.Save(0);
        snapshots.Load(0); // the spares' lists grow to this board
        const std::uint64_t sum = g.Game.Checksum();
        const long before = allocations;
        snapshots.Load(0);
        ASSERT_EQ(allocations - before, 0);
        ASSERT_EQ(g.Game.Checksum(), sum);
    }
}

TEST(GameState, SlotsOutOfRangeOrEmptyAreRefused)
{
    THeadlessGame g(SourceAssets());
    TGameSnapshots snapshots(g.Game, 2);
    g.Begin(1);
    EXPECT_THROW(snapshots.Save(2), std::out_of_range);
    EXPECT_THROW(snapshots.Load(-1), std::out_of_range);
    EXPECT_THROW(snapshots.Load(1), std::logic_error);
    snapshots.Save(0);
    g.Game.NewGame();
    EXPECT_THROW(snapshots.Load(0), std::logic_error);
}

// Counts what a listener hears, and of the shots, which tag and frame.
struct TEar : TGameEvents {
    const net::TGameSimulation* sim = nullptr;
    std::uint32_t tag = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> shots; // tag, frame
    std::vector<std::uint32_t> retracted;
    bool thrust[3] = {};
    int saucers = 0;
    void TagNext(std::uint32_t t) override { tag = t; }
    void Retract(std::uint32_t t) override { retracted.push_back(t); }
    void MissileFired(int) override { shots.emplace_back(tag, sim->EventFrame()); }
    void ThrustChanged(int p, bool on) override { thrust[p] = on; }
    void SaucerArrived(TSaucerKind) override { ++saucers; }
    void SaucerLeft(TSaucerKind) override { --saucers; }
    // As the sound hears it: whatever hums stops.
    void GameOver() override
    {
        overTag = std::exchange(tag, 0);
        thrust[1] = thrust[2] = false;
        saucers = 0;
    }
    std::uint32_t overTag = 0;
};

TEST(GameState, FramesRunAgainArePutRightBeforeTheNextFrame)
{
    THeadlessGame g(SourceAssets());
    g.PlayOn = false;
    TEar ear;
    g.Game.SetEvents(&ear);
    std::vector<bool> shown;
    net::TGameSimulation sim(g.Game, [&](TFrameKeys k, bool present) {
        shown.push_back(present);
        g.Frame(k);
    });
    ear.sim = &sim;
    g.Begin(5);
    TFrameKeys thrustAndFire;
    thrustAndFire.Set(1, TPlayerAction::Thrust, true);
    thrustAndFire.Set(1, TPlayerAction::Fire, true);
    sim.SaveState(0);
    sim.Advance(thrustAndFire, false);
    ASSERT_EQ(ear.shots.size(), 1u);
    const std::uint32_t first = ear.shots[0].first;
    EXPECT_EQ(ear.shots[0].second, 0u) << "frame 0's";
    EXPECT_TRUE(ear.thrust[1]);
    // The real keys had nothing down: taken back and run again, unheard...
    sim.LoadState(0);
    sim.Advance({}, true);
    EXPECT_TRUE(ear.retracted.empty());
    EXPECT_TRUE(ear.thrust[1]);
    // ... and before the next frame is heard the shot is retracted and the
    // thrust stops.
    sim.SaveState(1);
    sim.Advance({}, false);
    EXPECT_EQ(ear.retracted, (std::vector<std::uint32_t>{first}));
    EXPECT_FALSE(ear.thrust[1]);
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));

    // A shot made only when frame 1 runs again is heard once, before frame
    // 3, as frame 1's; running frame 1 yet again keeps it, not twice.
    TFrameKeys fire;
    fire.Set(2, TPlayerAction::Fire, true);
    sim.SaveState(2);
    sim.Advance({}, false);
    std::uint32_t next = 3;
    for (int again = 0; again < 2; ++again, ++next) {
        sim.LoadState(1);
        sim.Advance(fire, true);
        for (std::uint32_t f = 2; f < next; ++f) {
            sim.SaveState(int(f));
            sim.Advance({}, true);
        }
        EXPECT_EQ(ear.shots.size(), std::size_t(1 + again)) << again << ": heard once the frames are done";
        sim.SaveState(int(next));
        sim.Advance({}, false);
        ASSERT_EQ(ear.shots.size(), 2u) << again;
        EXPECT_EQ(ear.shots[1].second, 1u) << "frame 1's";
        EXPECT_NE(ear.shots[1].first, first);
    }
    EXPECT_EQ(sim.OneOffCounts().StartedLate, 1);
    EXPECT_EQ(sim.OneOffCounts().Retracted, 1);

    // A saucer that came only in the frames taken back leaves with them.
    sim.SaveState(6);
    g.Game.LaunchSaucer();
    EXPECT_EQ(ear.saucers, 1);
    sim.LoadState(6);
    sim.Advance({}, true);
    sim.Advance({}, false);
    EXPECT_EQ(ear.saucers, CountOf<TSaucer>(g.Board().SpriteList));
}

// A game over in a frame run on a guess silences the hums; when the frame
// run again with the real keys goes on instead, the game over is retracted
// and the thrust and the saucer hum again with the world.
TEST(GameState, AGameOverACorrectionUndoesGivesTheHumsBack)
{
    THeadlessGame g(SourceAssets());
    g.PlayOn = false;
    TEar ear;
    g.Game.SetEvents(&ear);
    bool endIt = false;
    net::TGameSimulation sim(g.Game, [&](TFrameKeys k, bool) {
        g.Frame(k);
        if (endIt)
            g.Game.EndOfGame();
    });
    ear.sim = &sim;
    g.Begin(5);
    TFrameKeys thrust;
    thrust.Set(1, TPlayerAction::Thrust, true);
    sim.SaveState(0);
    sim.Advance(thrust, false);
    g.Game.LaunchSaucer();
    ASSERT_TRUE(ear.thrust[1]);
    ASSERT_EQ(ear.saucers, 1);

    sim.SaveState(1);
    endIt = true;
    sim.Advance(thrust, false);
    ASSERT_FALSE(g.Game.InPlay);
    ASSERT_NE(ear.overTag, 0u);
    EXPECT_FALSE(ear.thrust[1]);
    EXPECT_EQ(ear.saucers, 0);

    endIt = false;
    sim.LoadState(1);
    sim.Advance(thrust, true);
    sim.SaveState(2);
    sim.Advance(thrust, false);
    ASSERT_TRUE(g.Game.InPlay);
    EXPECT_EQ(ear.retracted, (std::vector<std::uint32_t>{ear.overTag}));
    EXPECT_TRUE(ear.thrust[1]);
    EXPECT_EQ(ear.saucers, CountOf<TSaucer>(g.Board().SpriteList));
    EXPECT_EQ(ear.saucers, 1);
}

} // namespace
