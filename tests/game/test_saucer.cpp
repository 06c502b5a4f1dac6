// SPDX-License-Identifier: MIT
// The saucer: its kind by wave, its crossing, and its aimed fire.
#include "game/saucer.h"
#include "game/ship.h"
#include "platform/random.h"
#include "tests/game/testworld.h"

#include "tests/support/spritelist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>

namespace {

// The first seed from `from` on whose first draws a saucer of AWave gets
// the kind.
std::uint32_t SeedForKind(TSaucerKind kind, Integer AWave, std::uint32_t from = 1)
{
    // The search has no upper bound, so the wave must be one that can bring the kind, or the loop
    // would not end. It leaves the generator past the draws of ChooseKind, so a caller seeds again
    // with the result before building a saucer.
    for (std::uint32_t seed = from;; ++seed) {
        SetRandSeed(seed);
        if (TSaucer::ChooseKind(AWave) == kind)
            return seed;
    }
}

// A new missile is found first in the sprite list, so the first one is the latest shot. With no
// missile on the board the result is null, which the case with nobody to shoot at relies on.
TMissile* NewestMissile(TWinGPaintBox& board) { return FirstOf<TMissile>(board.SpriteList); }
int CountMissiles(TWinGPaintBox& board) { return CountOf<TMissile>(board.SpriteList); }

class SaucerTest : public ::testing::Test {
protected:
    // A saucer of the kind, on the board.
    TSaucer* Launch(TSaucerKind kind)
    {
        // Wave 2 can bring only skOvalith and skUs, so skBrasko needs a later wave; with 2 the
        // seed search would never find it.
        const Integer wave = kind == skBrasko ? 6 : 2;
        SetRandSeed(SeedForKind(kind, wave));
        // The constructor makes the same first draws as ChooseKind, so nothing may draw between
        // the seeding and this line.
        auto saucer = std::make_unique<TSaucer>(world, wave);
        EXPECT_EQ(saucer->Kind, kind);
        // The board takes the saucer over and the test keeps a plain pointer, good until a Move
        // returns false.
        return AddToPaintBox(std::move(saucer), &world.board);
    }

    TTestWorld world;
};

// The draws are made by hand from a seed, then the constructor runs from the same seed. Any extra,
// missing or swapped draw would shift the values after it.
TEST_F(SaucerTest, DrawsKindThenRowThenSide)
{
    for (Integer wave : {2, 7}) {
        const std::uint32_t seed = 31337 + wave;
        SetRandSeed(seed);
        const TSaucerKind kind = TSaucer::ChooseKind(wave);
        // The draw gives 0 to 304 and is then limited, not drawn again: 17 becomes 60 and 300
        // becomes 245, which is 305 - 60.
        const int row = std::clamp(Random(305), 60, 245);
        const bool fromLeft = Random(100) > 50;
        SetRandSeed(seed);
        TSaucer saucer(world, wave);
        EXPECT_EQ(saucer.Kind, kind);
        EXPECT_EQ(saucer.Position.Y, row);
        EXPECT_EQ(saucer.Position.X, fromLeft ? 0 : 368);
        EXPECT_EQ(saucer.Destination, Point(fromLeft ? 368 : 0, row));
    }
}

TEST_F(SaucerTest, StartRowStaysSixtyFromTopAndBottom)
{
    // Of the 305 possible draws, 61 (0 to 60) end at row 60 and 60 (245 to 304) end at row 245, so
    // 2000 seeds reach both limits easily.
    std::set<int> rows;
    bool left = false, right = false;
    for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
        SetRandSeed(seed);
        TSaucer saucer(world, 2);
        ASSERT_GE(saucer.Position.Y, 60);
        ASSERT_LE(saucer.Position.Y, 245);
        rows.insert(saucer.Position.Y);
        (saucer.Position.X == 0 ? left : right) = true;
    }
    EXPECT_TRUE(rows.count(60) && rows.count(245));   // both limits are reached
    EXPECT_TRUE(left && right);
}

// At height 100 the limits cross, 60 from the top against 100 - 60 = 40 from the bottom. The row
// comes out as 40 for whatever is drawn.
TEST(SaucerRow, OnAFieldUnder120HighTheBottomLimitWins)
{
    TTestWorld world(368, 100);
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        SetRandSeed(seed);
        TSaucer saucer(world, 2);
        EXPECT_EQ(saucer.Position.Y, 40);
    }
}

struct KindCase {
    TSaucerKind kind;
    // A function rather than a pointer, because the case is built before the fixture's world and
    // its pictures exist.
    const TDIB* (*picture)(TTestWorld&);
    int interval;
    int lifetime;
    // Full width of the aiming error on each axis: 30 means offsets from -15 to 14.
    int spread;
    int points;
};

class SaucerKindTest : public SaucerTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(SaucerKindTest, KindGivesPictureRateRangeSpreadAndPoints)
{
    const KindCase c = GetParam();
    TShip* ship = world.AddShip(1);
    TSaucer* saucer = Launch(c.kind);
    EXPECT_EQ(saucer->DIB, c.picture(world));
    EXPECT_EQ(saucer->HalfWidth, c.picture(world)->Width() / 2);
    EXPECT_EQ(saucer->FireInterval, c.interval);
    EXPECT_EQ(saucer->Points(), c.points);
    EXPECT_EQ(saucer->StepSize, 2);

    // The shot comes on the Move that completes the interval: with 40, moves 1 to 39 stay silent
    // and the 40th fires.
    for (int frame = 1; frame < c.interval; ++frame) {
        ASSERT_TRUE(saucer->Move());
        ASSERT_EQ(CountMissiles(world.board), 0) << "frame " << frame;
    }
    ASSERT_TRUE(saucer->Move());
    ASSERT_EQ(CountMissiles(world.board), 1);
    EXPECT_EQ(saucer->FireCount, 0);
    TMissile* m = NewestMissile(world.board);
    // Ship missiles carry the player's number, 1 or 2, as their tag; 99 tells the saucer's apart
    // from both.
    EXPECT_EQ(m->Tag, 99);
    EXPECT_EQ(m->Lifetime, c.lifetime);
    // The saucer has already taken its step in this Move, so the shot starts from the new place
    // and not from the one before.
    EXPECT_EQ(m->Position, saucer->Position);
    const int dx = m->Destination.X - ship->Position.X;
    const int dy = m->Destination.Y - ship->Position.Y;
    // The lower bound is included and the upper is not, as Random(n) - n / 2 runs from -n / 2 to n
    // / 2 - 1.
    EXPECT_GE(dx, -c.spread / 2);
    EXPECT_LT(dx, c.spread / 2);
    EXPECT_GE(dy, -c.spread / 2);
    EXPECT_LT(dy, c.spread / 2);

    // And again after as many frames.
    for (int frame = 1; frame < c.interval; ++frame)
        saucer->Move();
    // Only the saucer is moved here, so the first missile does not age and still counts, even
    // where the interval of 80 exceeds its lifetime of 45. The longest case takes 160 moves, short
    // of the 180 after which a saucer leaves the board.
    EXPECT_EQ(CountMissiles(world.board), 1);
    saucer->Move();
    EXPECT_EQ(CountMissiles(world.board), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SaucerKindTest,
    ::testing::Values(
        KindCase{skOvalith, [](TTestWorld& w) -> const TDIB* { return &w.dibOvalith; }, 80, 45, 30, 200},
        KindCase{skBrasko, [](TTestWorld& w) -> const TDIB* { return &w.dibBrasko; }, 40, 90, 20, 1000},
        KindCase{skUs, [](TTestWorld& w) -> const TDIB* { return &w.dibUs; }, 60, 135, 10, 500}));

TEST_F(SaucerTest, ShotDrawsColourThenAimXThenAimY)
{
    TShip* ship = world.AddShip(1);
    TSaucer* saucer = Launch(skBrasko);
    // One short of the interval, so the very next Move fires.
    saucer->FireCount = Byte(saucer->FireInterval - 1);
    const std::uint32_t seed = 5150;
    SetRandSeed(seed);
    const int colour = Random(255);
    // Each draw has its own statement because C++ leaves the order in which function arguments are
    // evaluated open; two draws inside one Point(...) could swap.
    const int ax = Random(20) - 10;
    const int ay = Random(20) - 10;
    SetRandSeed(seed);
    saucer->Move();
    TMissile* m = NewestMissile(world.board);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Color, colour);
    EXPECT_EQ(m->Destination, Point(ship->Position.X + ax, ship->Position.Y + ay));
}

TEST_F(SaucerTest, CrossesAt2PixelsAFrameAndVanishes10Short)
{
    for (bool fromLeft : {true, false}) {
        std::uint32_t seed = 1;
        TSaucer* saucer = nullptr;
        // The side is drawn in the constructor, so seeds are tried until one gives the side
        // wanted. Saucers on the other side are freed at the end of their turn without reaching
        // the board.
        for (;; ++seed) {
            SetRandSeed(seed);
            auto s = std::make_unique<TSaucer>(world, 2);
            if ((s->Position.X == 0) == fromLeft) {
                saucer = AddToPaintBox(std::move(s), &world.board);
                break;
            }
        }
        int moves = 0;
        Integer last = saucer->Position.X;
        while (saucer->Move()) {
            ++moves;
            ASSERT_EQ(std::abs(saucer->Position.X - last), 2);
            // Kept outside the saucer, since its position must not be read once Move has discarded
            // it.
            last = saucer->Position.X;
            // Stops the loop if the saucer should fail to vanish.
            ASSERT_LT(moves, 1000);
        }
        // The Move that returned false was a step too and is not counted in the loop.
        ++moves;
        EXPECT_FALSE(world.Listed(saucer));
        // After 179 moves the saucer is 358 pixels along, exactly 10 from its destination, and
        // still there; the next step would leave 8, and it goes.
        EXPECT_EQ(moves, 180) << (fromLeft ? "from the left" : "from the right");
        EXPECT_EQ(last, fromLeft ? 358 : 10);   // the 180th move reaches 360 or 8
    }
}

TEST_F(SaucerTest, KilledSaucerIsDiscardedAtItsNextMove)
{
    TSaucer* saucer = Launch(skUs);
    saucer->Kill();
    EXPECT_FALSE(saucer->Move());
    EXPECT_FALSE(world.Listed(saucer));
}

// Ship 1 above the saucer's row, ship 2 below it; the distances are set by
// the rows, whatever the saucer's column.
struct TargetCase {
    int above;         // ship 1's distance above the row
    int below;         // ship 2's distance below it
    bool out1, out2;   // out of play
    int target;        // 0: no shot
};

class SaucerTargetTest : public SaucerTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(SaucerTargetTest, AimsAtTheNearestShipInPlay)
{
    const TargetCase c = GetParam();
    TShip* ship1 = world.AddShip(1);
    TShip* ship2 = world.AddShip(2);
    TSaucer* saucer = Launch(skUs);   // spread 10: -5..4
    saucer->Position = Point(150, 150);
    // The destination lies in the saucer's own row, so the step in Move leaves the row at 150 and
    // the distances of the case stay true.
    saucer->SetDestination(Point(368, 150));
    // Both ships share a column, so only their rows can make one nearer.
    ship1->Position = Point(160, 150 - c.above);
    ship2->Position = Point(160, 150 + c.below);
    ship1->OutOfPlay = c.out1;
    ship2->OutOfPlay = c.out2;
    saucer->FireCount = Byte(saucer->FireInterval - 1);
    saucer->Move();
    // The counter starts again even when there was nobody to shoot at.
    EXPECT_EQ(saucer->FireCount, 0);
    TMissile* m = NewestMissile(world.board);
    if (c.target == 0) {
        EXPECT_EQ(m, nullptr);
        return;
    }
    ASSERT_NE(m, nullptr);
    const TShip* target = c.target == 1 ? ship1 : ship2;
    // The ships are at least 80 rows apart and the aim strays by 5 at most, so the row alone tells
    // which one was meant.
    EXPECT_LE(std::abs(m->Destination.Y - target->Position.Y), 5);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaucerTargetTest,
                         ::testing::Values(TargetCase{40, 40, false, false, 1},    // tie: player 1
                                           TargetCase{60, 40, false, false, 2},
                                           TargetCase{40, 60, false, false, 1},
                                           TargetCase{20, 60, true, false, 2},     // only ship 2
                                           TargetCase{60, 20, false, true, 1},     // only ship 1
                                           TargetCase{40, 40, true, true, 0}));    // nobody

TEST(SaucerRange, NoShipWithin999MeansNoShot)
{
    // The usual field is 368 wide, too narrow for ships 1000 away.
    TTestWorld world(1600, 305);
    TShip* ship1 = world.AddShip(1);
    TShip* ship2 = world.AddShip(2);
    SetRandSeed(SeedForKind(skUs, 2));
    TSaucer* saucer = AddToPaintBox(std::make_unique<TSaucer>(world, 2), &world.board);
    // Move steps 2 to the right before it looks for a target, so the first distances are measured
    // from column 2.
    saucer->Position = Point(0, 150);
    saucer->SetDestination(Point(1600, 150));
    ship1->Position = Point(1100, 150);   // 1098 from the saucer after its step
    ship2->Position = Point(1002, 150);   // exactly 1000
    saucer->FireCount = Byte(saucer->FireInterval - 1);
    const std::uint32_t seed = RandSeed();
    saucer->Move();
    EXPECT_EQ(CountMissiles(world.board), 0);
    EXPECT_EQ(RandSeed(), seed);   // nothing drawn for a shot not taken
    ship2->Position = Point(1000, 150);   // 998
    // The shot not taken has reset the counter, so it must be wound up again.
    saucer->FireCount = Byte(saucer->FireInterval - 1);
    saucer->Move();
    EXPECT_EQ(CountMissiles(world.board), 1);
}

// What each wave can bring, over many seeds.
struct WaveCase {
    // One more than the wave being played: 2 stands for wave 1, 9 for wave 8.
    Integer AWave;
    std::set<TSaucerKind> kinds;
};

class SaucerWaveTest : public ::testing::TestWithParam<WaveCase> {};

TEST_P(SaucerWaveTest, KindsByWave)
{
    const WaveCase c = GetParam();
    std::map<TSaucerKind, int> seen;
    for (std::uint32_t seed = 1; seed <= 4000; ++seed) {
        // The product wraps at 32 bits; as the factor is odd, the 4000 seeds are scattered but
        // stay distinct.
        SetRandSeed(seed * 2654435761u);
        ++seen[TSaucer::ChooseKind(c.AWave)];
    }
    std::set<TSaucerKind> kinds;
    for (const auto& [kind, n] : seen)
        kinds.insert(kind);
    // Comparing whole sets fails on a kind that should not come as well as on one that never came.
    EXPECT_EQ(kinds, c.kinds) << "AWave " << c.AWave;
}

INSTANTIATE_TEST_SUITE_P(
    Waves, SaucerWaveTest,
    ::testing::Values(WaveCase{2, {skOvalith, skUs}},     // wave 1: never skBrasko
                      WaveCase{5, {skOvalith, skUs}}, WaveCase{6, {skBrasko, skUs}},
                      WaveCase{8, {skBrasko, skUs}},
                      WaveCase{9, {skUs}},                // wave 8 on: skUs only
                      WaveCase{10, {skUs}}, WaveCase{30, {skUs}}));

TEST(SaucerWave, ShareOfKindsFollowsTheRule)
{
    // Wave 1: skOvalith with (9 - 2) / 10; wave 5: skBrasko with 7/20 * 3/10.
    int ovalith = 0, brasko = 0;
    const int n = 20000;
    // The seeds are fixed, so the counts are the same on each run. With 20000 tries the shares
    // would typically stray by about 0.003 and 0.002, well inside the tolerances below.
    for (int i = 1; i <= n; ++i) {
        SetRandSeed(std::uint32_t(i) * 2654435761u);
        ovalith += TSaucer::ChooseKind(2) == skOvalith;
        SetRandSeed(std::uint32_t(i) * 40503u + 7);
        brasko += TSaucer::ChooseKind(6) == skBrasko;
    }
    EXPECT_NEAR(double(ovalith) / n, 0.70, 0.02);
    EXPECT_NEAR(double(brasko) / n, 0.105, 0.01);
}

}  // namespace
