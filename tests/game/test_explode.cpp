// SPDX-License-Identifier: MIT
#include "game/explode.h"

#include "platform/random.h"
#include "tests/game/testworld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <memory>

namespace {

// Advances the generator by n draws.
void Skip(int n)
{
    // Skip relies on a draw moving the seed on alike whatever its range, so Random(2) can stand in
    // for the draws made with other ranges.
    for (int i = 0; i < n; ++i)
        Random(2);
}

class ExplosionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        World.MakeSurface();
        // A fixed seed makes each test see the same particles on every run.
        SetRandSeed(31337);
    }

    // Fills the buffer with one colour, so that palette index 0 drawn by a
    // particle shows.
    void Fill(Byte c)
    {
        std::memset(World.board.SurfaceBits(), c, std::size_t(World.board.BufferSize()));
    }

    int W() const { return World.board.PhysicalWidth(); }
    int H() const { return World.board.PhysicalHeight(); }

    TTestWorld World;
};

}  // namespace

TEST_F(ExplosionTest, DriftsAreDrawnParticleByParticleXThenY)
{
    // The seed is saved before the constructor draws from it, so that the loop below can replay
    // the same numbers and work out each drift independently.
    const std::uint32_t seed = RandSeed();
    TExplosion e(Point(50, 60), 50, 7);
    EXPECT_EQ(e.Position, Point(50, 60));
    EXPECT_EQ(e.Life, 50);
    EXPECT_EQ(e.Color, 7);

    SetRandSeed(seed);
    for (const TParticle& p : e.Particles) {
        int dx = Random(200);
        // The size is 0 to 199, and a second draw of 51 to 99 turns it negative. Size before sign
        // and X before Y is the order under test: swapping any two draws would shift all later
        // drifts.
        if (Random(100) > 50)
            dx = -dx;
        int dy = Random(200);
        if (Random(100) > 50)
            dy = -dy;
        EXPECT_EQ(p.X, 50);
        EXPECT_EQ(p.Y, 60);
        EXPECT_EQ(p.DriftX, dx);
        EXPECT_EQ(p.DriftY, dy);
    }
}

TEST_F(ExplosionTest, ColoursRunThroughSixteenEntriesWrappingPast255)
{
    TExplosion e(Point(W() / 2, H() / 2), 50, 250);
    int counts[256] = {};
    for (int frame = 0; frame < 40; ++frame) {
        // Colour 100 lies outside the explosion's band, so untouched pixels are all counted under
        // it and the check below can leave that entry out. A background of 0 would hide particles
        // drawn in index 0.
        Fill(100);
        e.Draw(&World.board.Field());
        for (int y = 0; y < H(); ++y)
            for (int x = 0; x < W(); ++x)
                ++counts[World.board.PixelAt(x, y)];
    }
    int drawn = 0;
    for (int c = 0; c < 256; ++c) {
        // Sixteen entries from 250 reach 265, which wraps to 9 in a byte, so the band is 250 to
        // 255 and then 0 to 9.
        const bool inBand = c >= 250 || c <= 9;
        if (c == 100)
            continue;
        if (!inBand) {
            EXPECT_EQ(counts[c], 0) << c;
        }
        drawn += counts[c];
    }
    EXPECT_GT(counts[255], 0);
    EXPECT_GT(counts[0], 0);
    EXPECT_GT(counts[9], 0);
    EXPECT_GT(drawn, 0);
}

TEST_F(ExplosionTest, AtACornerOnlyParticlesInsideAreDrawnAndNoneComeBack)
{
    // At the bottom-right corner, a particle heading right or down leaves at
    // its first step on that axis.
    TExplosion e(Point(W() - 1, H() - 1), 75, 40);
    int everOutside = 0;
    for (int frame = 0; frame < 75; ++frame) {
        Fill(0);
        // Seed and particles are both copied before Draw, which changes them; the checks below
        // compare the two states.
        const std::uint32_t before = RandSeed();
        TParticle was[TExplosion::ParticleCount];
        std::copy(std::begin(e.Particles), std::end(e.Particles), was);
        e.Draw(&World.board.Field());

        int inside = 0;
        for (int i = 0; i < TExplosion::ParticleCount; ++i) {
            const TParticle& p = e.Particles[i];
            const TParticle& q = was[i];
            // At most one pixel a frame, the way the drift's sign points.
            if (p.X != q.X) {
                EXPECT_EQ(p.X - q.X, p.DriftX < 0 ? -1 : 1);
            }
            if (p.Y != q.Y) {
                EXPECT_EQ(p.Y - q.Y, p.DriftY < 0 ? -1 : 1);
            }
            const bool wasOutside = q.X >= W() || q.Y >= H();
            if (p.X >= 0 && p.X < W() && p.Y >= 0 && p.Y < H()) {
                ++inside;
                // The base colour is 40, so sixteen entries end at 55.
                EXPECT_GE(World.board.PixelAt(p.X, p.Y), 40);
                EXPECT_LE(World.board.PixelAt(p.X, p.Y), 55);
            } else {
                ++everOutside;
                EXPECT_TRUE(p.X >= W() || p.Y >= H());
            }
            if (wasOutside) {   // out once is out for good
                EXPECT_TRUE(p.X >= W() || p.Y >= H()) << i;
            }
        }
        // Particles may share a pixel, so there can be fewer coloured pixels than particles
        // inside, but not more.
        EXPECT_LE(World.CountPixels(), inside);
        // Two draws for each particle's steps, and a colour only for those
        // inside.
        const std::uint32_t after = RandSeed();
        // Rewinding and skipping the expected number of draws must land on the seed that Draw
        // left. With 10 particles inside, that is two draws for each particle plus 10.
        SetRandSeed(before);
        Skip(2 * TExplosion::ParticleCount + inside);
        EXPECT_EQ(RandSeed(), after) << "frame " << frame;
        // The seed goes back to where Draw left it, so the next frame carries on from there
        // whatever the replay did.
        SetRandSeed(after);
    }
    EXPECT_GT(everOutside, 0);
}

TEST_F(ExplosionTest, DriftsDecideHowOftenAParticleSteps)
{
    TExplosion e(Point(100, 100), 75, 1);
    // Both signs of the largest drift are tried on both axes: particle 1 gets the opposite signs
    // to the rest, and particle 0 gets no drift, to be the one that moves.
    for (TParticle& p : e.Particles) {
        p.DriftX = 199;
        p.DriftY = -199;
    }
    e.Particles[0].DriftX = 0;
    e.Particles[0].DriftY = 0;
    e.Particles[1].DriftX = -199;
    e.Particles[1].DriftY = 199;
    for (int frame = 0; frame < 200; ++frame)
        e.Draw(&World.board.Field());
    // A drift of 0 steps right and down on 199 frames in 200.
    EXPECT_GE(e.Particles[0].X, 100 + 190);
    // About 199 steps are expected in 200 frames; asking for 190 leaves room for chance.
    EXPECT_GE(e.Particles[0].Y, 100 + 190);
    // One of 199 never steps.
    for (int i = 1; i < TExplosion::ParticleCount; ++i) {
        EXPECT_EQ(e.Particles[i].X, 100) << i;
        EXPECT_EQ(e.Particles[i].Y, 100) << i;
    }
}

TEST_F(ExplosionTest, DiscardsItselfInTheMoveThatEndsItsLife)
{
    for (int life : {50, 75, 1}) {
        SCOPED_TRACE(life);
        // The paint box takes over the object and e only watches it. After the Move that returns
        // false, e is not dereferenced again, only handed to Listed.
        TExplosion* e =
            AddToPaintBox(std::make_unique<TExplosion>(Point(10, 10), Integer(life), 3), &World.board);
        // A life of 50 gives 49 moves that return true, with Life going from 49 down to 1, and the
        // fiftieth ends it. A life of 1 skips this loop and ends at its first move.
        for (int frame = 1; frame < life; ++frame) {
            ASSERT_TRUE(e->Move()) << frame;
            EXPECT_EQ(e->Life, life - frame);
        }
        EXPECT_FALSE(e->Move());
        EXPECT_FALSE(World.Listed(e));
        EXPECT_EQ(World.SpriteCount(), 0);
    }
}

TEST_F(ExplosionTest, NoLifeAtAllGoesAtTheFirstMove)
{
    TExplosion* e = AddToPaintBox(std::make_unique<TExplosion>(Point(10, 10), 0, 3), &World.board);
    // A life of 0 must end like a life of 1, not count on below zero.
    EXPECT_FALSE(e->Move());
    EXPECT_EQ(World.SpriteCount(), 0);
}

TEST_F(ExplosionTest, ItsOwnPositionStandsStill)
{
    TExplosion* e = AddToPaintBox(std::make_unique<TExplosion>(Point(30, 40), 75, 3), &World.board);
    // Twenty frames stay well below the life of 75, so every Move must return true. Draw moves the
    // particles, which have their own coordinates, while the explosion's point stays put.
    for (int frame = 0; frame < 20; ++frame) {
        e->Draw(&World.board.Field());
        ASSERT_TRUE(e->Move());
    }
    EXPECT_EQ(e->Position, Point(30, 40));
    EXPECT_EQ(e->ScreenPos, Point(30, 40));
}
