// SPDX-License-Identifier: MIT
// The ship's motion, timers and weapons, and the missile's life and look.
#include "game/ship.h"
#include "platform/random.h"
#include "tests/game/testworld.h"

#include "tests/support/spritelist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace {

// The first missile in the list is the latest fired, as a new one is found ahead of the older
// ones; null when there is none.
TMissile* NewestMissile(TWinGPaintBox& board) { return FirstOf<TMissile>(board.SpriteList); }
int CountMissiles(TWinGPaintBox& board) { return CountOf<TMissile>(board.SpriteList); }

class ShipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Seeded before the ship is made, so that a test which sets no seed of its own still runs
        // the same each time.
        SetRandSeed(12345);
        ship = world.AddShip(1);
    }

    TTestWorld world;
    TShip* ship = nullptr;
};

TEST_F(ShipTest, OutlineIsNoseTailNotchTailInTheGivenColour)
{
    // Offsets from the ship's centre at angle 0, with y growing downward: the nose at -9 points
    // up, and the notch at (0, 5) is where the flame comes out.
    const std::vector<TPoint> expected = {Point(0, -9), Point(7, 9), Point(0, 5), Point(-7, 9)};
    ASSERT_EQ(ship->BaseVertices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ship->BaseVertices[i].Point, expected[i]) << i;
        EXPECT_EQ(ship->BaseVertices[i].Color, 137) << i;
    }
    // The start is 100 left of the middle column 184, in row 305 div 2 = 152; ship 2 starts as far
    // to the right, at 284.
    EXPECT_EQ(ship->Position, Point(84, 152));
}

struct ThrustCase {
    int angle;
    // Velocities are in finer units than pixels: the limit of 200 moves the ship 10 pixels a
    // frame.
    int dvx;
    int dvy;
};

class ThrustTest : public ShipTest, public ::testing::WithParamInterface<ThrustCase> {};

// Trunc(x + 0.5) cuts toward zero: pushes right or up get 20, left or down 19.
TEST_P(ThrustTest, ElevenFramesOfThrustAddTheTruncatedPush)
{
    const ThrustCase c = GetParam();
    ship->SetAngle(Integer(c.angle));
    ship->Thrusting = true;
    // Thrust is not applied each frame: ten frames only count, and the eleventh adds the whole
    // push at once.
    for (int frame = 1; frame <= 10; ++frame) {
        ship->Move();
        ASSERT_EQ(ship->VelocityX, 0) << "frame " << frame;
        ASSERT_EQ(ship->VelocityY, 0) << "frame " << frame;
    }
    ship->Move();
    EXPECT_EQ(ship->VelocityX, c.dvx);
    EXPECT_EQ(ship->VelocityY, c.dvy);
    // Frames 12 to 22 are eleven more, so the second push lands on the last of them. Friction
    // takes nothing in between because the ship is thrusting.
    for (int frame = 12; frame <= 22; ++frame)
        ship->Move();
    EXPECT_EQ(ship->VelocityX, 2 * c.dvx);
    EXPECT_EQ(ship->VelocityY, 2 * c.dvy);
}

// The diagonals show the cut best. At 135 the sideways push of 14.14 + 0.5 is cut to 14, while the
// upward one, -14.14 + 0.5 = -13.64, is cut to -13, which is 13 down.
INSTANTIATE_TEST_SUITE_P(PrincipalAngles, ThrustTest,
                         ::testing::Values(ThrustCase{0, 0, -20}, ThrustCase{45, 14, -14},
                                           ThrustCase{90, 20, 0}, ThrustCase{135, 14, 13},
                                           ThrustCase{180, 0, 19}, ThrustCase{225, -13, 13},
                                           ThrustCase{270, -19, 0}, ThrustCase{315, -13, -14}));

TEST_F(ShipTest, VelocityIsClampedAndMovesTenPixelsAFrameAtTheLimit)
{
    ship->VelocityX = 195;
    ship->VelocityY = -199;
    ship->SetAngle(45);   // pushes (+14, -14)
    ship->Thrusting = true;
    // Ten frames already counted, so the next Move gives the push.
    ship->ThrustTicks = 10;
    const TPoint before = ship->Position;
    ship->Move();
    // 195 + 14 = 209 and -199 - 14 = -213, so each axis passes the limit by itself and is held
    // there.
    EXPECT_EQ(ship->VelocityX, 200);
    EXPECT_EQ(ship->VelocityY, -200);
    EXPECT_EQ(ship->Position, Point(before.X + 10, before.Y - 10));
}

struct FrictionCase {
    int before;
    int after;
};

class FrictionTest : public ShipTest, public ::testing::WithParamInterface<FrictionCase> {};

TEST_P(FrictionTest, TenFramesWithoutThrustTakeATwentiethPlusOne)
{
    const FrictionCase c = GetParam();
    // The loss is the speed div 20 plus 1, always toward zero: 40 loses 3, 19 loses 1, and -25
    // loses 2 to give -23. A speed of 0 stays 0 and is not pushed past it by the extra 1.
    EXPECT_EQ(TShip::ApplyFriction(Integer(c.before)), c.after);

    ship->VelocityX = Integer(c.before);
    // The opposite sign on the other axis shows that friction treats both directions alike.
    ship->VelocityY = Integer(-c.before);
    // Nine frames leave the velocity as it was; the cut comes on the tenth.
    for (int frame = 1; frame < 10; ++frame)
        ship->Move();
    EXPECT_EQ(ship->VelocityX, c.before);
    ship->Move();
    EXPECT_EQ(ship->VelocityX, c.after);
    EXPECT_EQ(ship->VelocityY, -c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrictionTest,
                         ::testing::Values(FrictionCase{40, 37}, FrictionCase{19, 18},
                                           FrictionCase{-25, -23}, FrictionCase{1, 0},
                                           FrictionCase{0, 0}));

TEST_F(ShipTest, FrictionWaitsWhileThrusting)
{
    ship->VelocityX = 40;
    ship->Thrusting = true;
    ship->SetAngle(180);   // thrust only touches the vertical velocity
    for (int frame = 0; frame < 30; ++frame)
        ship->Move();
    // Thirty frames would have held three cuts. The counter does not build up either, so letting
    // go of thrust does not bring a cut at once.
    EXPECT_EQ(ship->VelocityX, 40);
    EXPECT_EQ(ship->FrictionTicks, 0);
    ship->Thrusting = false;
    // Nine counted frames make the next Move the tenth, which takes 40 to 37.
    ship->FrictionTicks = 9;
    ship->Move();
    EXPECT_EQ(ship->VelocityX, 37);
}

struct BandCase {
    int velocity;
    int frames;
    int moved;   // pixels after that many AxisSteps
    // False above 100, where the step is the same each frame and neither counter is needed.
    bool counts; // the step counter and the half-step toggle advance
};

class AxisStepTest : public ShipTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(AxisStepTest, SpeedBands)
{
    const BandCase c = GetParam();
    Integer pos = 100;
    Integer count = 0;
    // Starting from 0 makes the first step odd, the one that moves 2 pixels in the 50 to 100 band.
    ship->HalfStepToggle = 0;
    for (int i = 0; i < c.frames; ++i)
        ship->AxisStep(pos, Integer(c.velocity), count);
    EXPECT_EQ(pos - 100, c.moved);
    EXPECT_EQ(ship->HalfStepToggle, c.counts ? Byte(c.frames) : Byte(0));
}

// Below 50 the ship moves a pixel every 1, 2, 3, 4 or 5 frames as it gets slower. Some counts stop
// one frame before the next pixel is due: velocity 5 for 7 frames gives 1, as the second pixel
// would come on the 8th, and velocity 1 for 9 frames gives 1, the second being due on the 10th.
INSTANTIATE_TEST_SUITE_P(
    Table, AxisStepTest,
    ::testing::Values(
        BandCase{200, 6, 60, false}, BandCase{-200, 6, -60, false}, BandCase{150, 6, 30, false},
        BandCase{140, 6, 24, false}, BandCase{139, 6, 18, false}, BandCase{130, 6, 18, false},
        BandCase{129, 6, 12, false}, BandCase{101, 6, 12, false},
        // 50..100: 2 when the toggle is odd after its increase, else 1
        BandCase{100, 6, 9, true}, BandCase{50, 6, 9, true}, BandCase{-75, 6, -9, true},
        BandCase{49, 6, 6, true}, BandCase{30, 6, 6, true},
        BandCase{29, 6, 3, true}, BandCase{20, 6, 3, true},
        BandCase{19, 6, 2, true}, BandCase{10, 6, 2, true},
        BandCase{9, 8, 2, true}, BandCase{5, 7, 1, true},
        BandCase{4, 10, 2, true}, BandCase{1, 9, 1, true}, BandCase{-1, 10, -2, true}));

TEST_F(ShipTest, HalfStepToggleIsSharedByBothAxes)
{
    // One axis in 50..100 alternates 2, 1, 2, 1 ...
    ship->VelocityX = 60;
    std::vector<int> steps;
    // Six frames stay below the ten after which friction would change the velocity.
    for (int frame = 0; frame < 6; ++frame) {
        const Integer x = ship->Position.X;
        ship->Move();
        steps.push_back(ship->Position.X - x);
    }
    EXPECT_EQ(steps, (std::vector<int>{2, 1, 2, 1, 2, 1}));

    // ... but with both in the band x takes every odd count and y every even.
    ship->VelocityX = 60;
    ship->VelocityY = -60;
    ship->HalfStepToggle = 0;
    // The first six frames have counted too; without this the friction cut would fall inside the
    // next six.
    ship->FrictionTicks = 0;
    std::vector<int> xs, ys;
    for (int frame = 0; frame < 6; ++frame) {
        const TPoint p = ship->Position;
        ship->Move();
        xs.push_back(ship->Position.X - p.X);
        ys.push_back(ship->Position.Y - p.Y);
    }
    // The toggle goes up once for each axis, x first, so x sees 1, 3, 5 and y sees 2, 4, 6. Giving
    // each axis a toggle of its own would change how ships move on the diagonal.
    EXPECT_EQ(xs, (std::vector<int>{2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(ys, (std::vector<int>{-1, -1, -1, -1, -1, -1}));
}

struct AimCase {
    int angle;
    int dx;
    int dy;
};

class AimTest : public ShipTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimTest, MissileFliesFromTheShipTowardAPointAHundredAhead)
{
    const AimCase c = GetParam();
    ship->SetAngle(Integer(c.angle));
    ship->Fire();
    TMissile* m = NewestMissile(world.board);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Position, ship->Position);
    // The destination only sets the heading. It is fixed at the moment of firing, from the ship's
    // place and angle.
    EXPECT_EQ(m->Destination, Point(ship->Position.X + c.dx, ship->Position.Y + c.dy));
    EXPECT_EQ(m->Tag, 1);
    EXPECT_EQ(m->Color, 64);
    EXPECT_EQ(m->Lifetime, 50);
    EXPECT_EQ(m->StepSize, 3);
    EXPECT_TRUE(m->Continuous);
}

// The offsets are cut toward zero with no rounding: at 45 degrees 70.7 becomes 70, and at 359 the
// pair (-1.7, -99.98) becomes (-1, -99).
INSTANTIATE_TEST_SUITE_P(Headings, AimTest,
                         ::testing::Values(AimCase{0, 0, -100}, AimCase{45, 70, -70},
                                           AimCase{90, 100, 0}, AimCase{180, 0, 100},
                                           AimCase{270, -100, 0}, AimCase{359, -1, -99}));

TEST_F(ShipTest, AimPointKeepsTheLow16BitsOfThe32BitSum)
{
    ship->Position = Point(32700, 0);
    ship->SetAngle(90);
    ship->Fire();
    TMissile* m = NewestMissile(world.board);
    ASSERT_NE(m, nullptr);
    // 32700 + 100 = 32800 does not fit a signed 16-bit number and comes out as -32736. The aim
    // point is expected to wrap, not to stop at the largest value.
    EXPECT_EQ(m->Destination.X, Integer(32800 - 65536));
}

TEST_F(ShipTest, FireLatchesUntilReleased)
{
    TShip* ship2 = world.AddShip(2);
    ship->Fire();
    // The second call stands for a fire key still held down: it adds nothing until ReleaseFire.
    ship->Fire();
    EXPECT_EQ(CountMissiles(world.board), 1);
    EXPECT_FALSE(ship->CanFire());
    ship->ReleaseFire();
    EXPECT_TRUE(ship->CanFire());
    ship->Fire();
    EXPECT_EQ(CountMissiles(world.board), 2);

    // Ship 1 is latched again at this point, and ship 2 can still fire, so the latch belongs to
    // the ship.
    ship2->Fire();
    TMissile* m = NewestMissile(world.board);
    EXPECT_EQ(m->Tag, 2);
    EXPECT_EQ(m->Color, 84);
}

TEST_F(ShipTest, MissileIsDiscardedInItsFiftiethFrameAfter49Steps)
{
    // Flying right from column 84, the missile ends at 84 + 147 = 231, so it never wraps and the
    // distance below is a plain difference.
    ship->SetAngle(90);
    ship->Fire();
    TMissile* m = NewestMissile(world.board);
    const Integer x0 = m->Position.X;
    for (int frame = 1; frame < 50; ++frame) {
        ASSERT_TRUE(m->Move()) << "frame " << frame;
        ASSERT_TRUE(world.Listed(m));
    }
    EXPECT_EQ(m->Age, 49);
    EXPECT_EQ(m->Position.X - x0, 49 * 3);
    // The fiftieth Move discards the missile instead of stepping it. Its age and position are
    // therefore checked before this call.
    EXPECT_FALSE(m->Move());
    EXPECT_FALSE(world.Listed(m));
}

TEST_F(ShipTest, KilledMissileGoesAtItsNextMove)
{
    ship->Fire();
    TMissile* m = NewestMissile(world.board);
    m->Kill();
    EXPECT_FALSE(m->Move());
    EXPECT_FALSE(world.Listed(m));
}

TEST_F(ShipTest, HyperspaceDrawsAngleThenXThenY)
{
    // A moving ship, so that the zero velocities below prove something.
    ship->VelocityX = 50;
    ship->VelocityY = -30;
    const std::uint32_t seed = 987654;
    SetRandSeed(seed);
    // The column and row cover the whole field of 368 by 305. The three draws stand in separate
    // statements to fix their order.
    const int angle = Random(360);
    const int x = Random(368);
    const int y = Random(305);
    SetRandSeed(seed);
    ship->Hyperspace();
    EXPECT_EQ(ship->Angle, angle);
    EXPECT_EQ(ship->Position, Point(x, y));
    EXPECT_EQ(ship->VelocityX, 0);
    EXPECT_EQ(ship->VelocityY, 0);
    // A jump and an explosion both make the ship away; this flag is what separates them.
    EXPECT_FALSE(ship->Exploding);
}

TEST_F(ShipTest, HyperspaceIsAway75FramesAndBringsNoInvulnerability)
{
    // A new ship starts out invulnerable, which would hide whether the jump brings
    // invulnerability.
    ship->SetInvulnerable(false);
    ship->Hyperspace();
    const TPoint there = ship->Position;
    for (int frame = 1; frame <= 75; ++frame) {
        // Checked before each Move: the ship is away through 75 of them and back right after the
        // 75th.
        ASSERT_TRUE(ship->IsAway()) << "frame " << frame;
        ship->Move();
    }
    EXPECT_FALSE(ship->IsAway());
    EXPECT_FALSE(ship->Invulnerable);
    EXPECT_EQ(ship->Position, there);
}

TEST_F(ShipTest, HyperspaceLeavesARunningInvulnerabilityCounting)
{
    ship->Move();   // 254 left
    ship->Hyperspace();
    for (int frame = 0; frame < 75; ++frame)
        ship->Move();
    EXPECT_TRUE(ship->Invulnerable);
    // The count runs on while the ship is away, 254 - 75 = 179, whereas the return from an
    // explosion starts it again at 255.
    EXPECT_EQ(ship->InvulnerableTicks, 254 - 75);
}

TEST_F(ShipTest, ExplodeScattersDebrisWhereTheShipWasAndGoesHome)
{
    ship->Position = Point(200, 40);
    ship->SetAngle(123);
    ship->VelocityX = 80;
    const std::uint32_t seed = 4242;
    SetRandSeed(seed);
    std::vector<int> drifts;
    // Two drifts for each particle, x then y, so 100 values serve up to 50 particles. Each takes
    // two draws, the size and then the sign, and a sign draw of 51 to 99 makes it negative.
    for (int i = 0; i < 100; ++i) {
        int d = Random(255);
        if (Random(100) > 50)
            d = -d;
        drifts.push_back(d);
    }
    SetRandSeed(seed);
    Integer lives = 3;
    // The count of lives is the caller's variable, and Explode itself takes one off.
    ship->Explode(lives);

    EXPECT_EQ(lives, 2);
    EXPECT_FALSE(ship->LastLife);
    EXPECT_EQ(ship->AwayTicks, 255);
    EXPECT_TRUE(ship->Exploding);
    EXPECT_EQ(ship->Angle, 0);
    EXPECT_EQ(ship->VelocityX, 0);
    EXPECT_EQ(ship->Position, Point(84, 152));
    for (int i = 0; i < TShip::DebrisCount; ++i) {
        // The debris keeps the place of the hit although the ship is already home, so its position
        // has to be copied before the ship is reset.
        EXPECT_EQ(ship->Debris[i].X, 200);
        EXPECT_EQ(ship->Debris[i].Y, 40);
        EXPECT_EQ(ship->Debris[i].DriftX, drifts[2 * i]) << i;
        EXPECT_EQ(ship->Debris[i].DriftY, drifts[2 * i + 1]) << i;
    }

    TShip* ship2 = world.AddShip(2);
    ship2->Position = Point(10, 10);
    // Still the same lives variable, now at 2, so this is not a last life either.
    ship2->Explode(lives);
    EXPECT_EQ(ship2->Position, Point(284, 152));
}

TEST_F(ShipTest, Explosion255FramesThenInvulnerability255Frames)
{
    Integer lives = 3;
    ship->Explode(lives);
    for (int frame = 1; frame <= 255; ++frame) {
        ASSERT_TRUE(ship->IsAway()) << frame;
        ship->Move();
    }
    EXPECT_FALSE(ship->IsAway());
    EXPECT_FALSE(ship->Exploding);
    EXPECT_TRUE(ship->Invulnerable);
    // Invulnerability starts at its full count only when the ship comes back, so none of it is
    // used up during the explosion.
    EXPECT_EQ(ship->InvulnerableTicks, 255);
    for (int frame = 1; frame <= 255; ++frame) {
        ASSERT_TRUE(ship->Invulnerable) << frame;
        ship->Move();
    }
    EXPECT_FALSE(ship->Invulnerable);
    // Going out of play needs LastLife, which was not set with two lives left.
    EXPECT_FALSE(ship->OutOfPlay);
}

TEST_F(ShipTest, LastLifeGoesOutOfPlayOnTheMoveAfterTheExplosion)
{
    Integer lives = 1;
    ship->Explode(lives);
    EXPECT_EQ(lives, 0);
    EXPECT_TRUE(ship->LastLife);
    // The same 255 frames as any explosion; the ship leaves play only on the 256th Move.
    for (int frame = 0; frame < 255; ++frame)
        ship->Move();
    EXPECT_FALSE(ship->OutOfPlay);   // still in play: its keys are read
    ship->Move();
    EXPECT_TRUE(ship->OutOfPlay);
    const TPoint p = ship->Position;
    // A velocity that would show if a ship out of play still moved.
    ship->VelocityX = 100;
    ship->Move();
    EXPECT_EQ(ship->Position, p);
}

TEST(SetInvulnerable, OffKeepsTheCounter)
{
    TTestWorld world;
    TShip* ship = world.AddShip(1);
    ship->Move();
    ship->SetInvulnerable(false);
    EXPECT_FALSE(ship->Invulnerable);
    // Switching off clears the flag alone and leaves the count at 254; switching on starts again
    // from 255, not from where it stopped.
    EXPECT_EQ(ship->InvulnerableTicks, 254);
    ship->SetInvulnerable(true);
    EXPECT_EQ(ship->InvulnerableTicks, 255);
}

// --- drawing -------------------------------------------------------------

class ShipDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The drawing tests read pixels back, so the board needs a surface before anything is
        // drawn.
        world.MakeSurface();
        SetRandSeed(777);
        ship = world.AddShip(1);
        // A new ship's count of 255 falls in a hidden phase of the blinking, so without this the
        // first Draw would show nothing.
        ship->SetInvulnerable(false);
        world.Blank();
    }

    // The ship's outline has one colour, so it can be told from flame and debris, which use the 16
    // colours from 64 on.
    int OutlinePixels() const { return world.CountPixels(137, 137); }
    int FlamePixels() const { return world.CountPixels(64, 79); }

    TTestWorld world;
    TShip* ship = nullptr;
};

TEST_F(ShipDrawTest, BlinksFiveFramesHiddenFiveShownAndTurnsOnlyWhenShown)
{
    ship->SetInvulnerable(true);
    // The turn is made in Draw and not in Move: 5 degrees for each frame in which the ship is
    // shown.
    ship->Spin = spClockwise;
    // 255 div 5 = 51 is odd: hidden; 254..250 shown; 249..245 hidden.
    std::vector<bool> shown;
    for (int frame = 0; frame < 12; ++frame) {
        world.Blank();
        const Integer angle = ship->Angle;
        ship->Draw(&world.board.Field());
        const bool drawn = OutlinePixels() > 0;
        shown.push_back(drawn);
        EXPECT_EQ(ship->Angle, drawn ? angle + 5 : angle) << frame;
        ship->Move();
    }
    // The counts drawn are 255 to 244. Divided by 5 they give 51 once, 50 five times, 49 five
    // times and 48 once, and the even ones are shown.
    EXPECT_EQ(shown, (std::vector<bool>{false, true, true, true, true, true, false, false, false,
                                        false, false, true}));
}

TEST_F(ShipDrawTest, NothingIsDrawnInHyperspaceOrOutOfPlay)
{
    // With thrust on, a flame drawn by mistake would show up as well as an outline.
    ship->Thrusting = true;
    ship->Hyperspace();
    for (int frame = 0; frame < 75; ++frame) {
        ship->Draw(&world.board.Field());
        ship->Move();
    }
    // The board is not blanked inside the loop, so a pixel drawn in any of the 75 frames would
    // still be here.
    EXPECT_EQ(world.CountPixels(), 0);
    // The 75 moves have ended the jump, so this Draw proves that the ship could have been seen all
    // along.
    ship->Draw(&world.board.Field());
    EXPECT_GT(OutlinePixels(), 0);

    world.Blank();
    ship->OutOfPlay = true;
    ship->Draw(&world.board.Field());
    EXPECT_EQ(world.CountPixels(), 0);
}

TEST_F(ShipDrawTest, DebrisIsDrawnInTheYellowsAndNeverWraps)
{
    ship->Position = Point(1, 1);   // most of the cloud leaves by the corner
    Integer lives = 3;
    ship->Explode(lives);
    int pixels = 0;
    for (int frame = 0; frame < 255; ++frame) {
        world.Blank();
        ship->Draw(&world.board.Field());
        pixels += world.CountPixels();
        // The two counts agree only if no pixel has a colour outside 64 to 79.
        EXPECT_EQ(world.CountPixels(), FlamePixels());
        EXPECT_EQ(OutlinePixels(), 0);
        // Nothing appears at the far edges: no particle wraps.
        for (int x = 0; x < 368; ++x)
            ASSERT_EQ(world.board.PixelAt(x, 304), 0);
        // A particle takes at most 255 steps of one pixel from (1, 1), so it can reach 256 but not
        // column 367 or row 304. A pixel there could only have wrapped round.
        for (int y = 0; y < 305; ++y)
            ASSERT_EQ(world.board.PixelAt(367, y), 0);
        ship->Move();
    }
    EXPECT_GT(pixels, 0);
    for (const TParticle& p : ship->Debris) {
        // The positions may go below zero: a particle off the field keeps drifting and is just not
        // drawn.
        EXPECT_GE(p.X, 1 - 255);
        EXPECT_LE(p.X, 1 + 255);
    }
}

struct FlameCase {
    int x;
    int y;
    bool flame;
};

class FlameTest : public ShipDrawTest, public ::testing::WithParamInterface<FlameCase> {};

// The rear notch at heading 0 is 5 below the ship's centre; the flame needs
// it more than 4 pixels inside every edge.
TEST_P(FlameTest, FlameOnlyAwayFromTheEdges)
{
    const FlameCase c = GetParam();
    ship->Position = Point(c.x, c.y);
    ship->Thrusting = true;
    ship->Draw(&world.board.Field());
    if (c.flame) {
        EXPECT_GT(FlamePixels(), 0);
        for (int y = 0; y < 305; ++y)
            for (int x = 0; x < 368; ++x) {
                const int p = world.board.PixelAt(x, y);
                if (p >= 64 && p <= 79) {
                    // Two offsets of -2 to 1 are added on each axis, so a flame pixel lies at most
                    // 4 from the notch. That reach is why the flame needs its margin from the
                    // edges.
                    EXPECT_LE(std::abs(x - c.x), 4);
                    EXPECT_LE(std::abs(y - (c.y + 5)), 4);
                }
            }
    } else {
        EXPECT_EQ(FlamePixels(), 0);
    }
}

// Each pair straddles a limit. Row 0 puts the notch at 5, which is enough, and row -1 puts it at
// 4, which is not; at the bottom, 295 gives 300, 5 short of 305, and 296 gives 301, only 4 short.
INSTANTIATE_TEST_SUITE_P(Edges, FlameTest,
                         ::testing::Values(FlameCase{100, 100, true}, FlameCase{5, 100, true},
                                           FlameCase{4, 100, false}, FlameCase{363, 100, true},
                                           FlameCase{364, 100, false}, FlameCase{100, 0, true},
                                           FlameCase{100, -1, false}, FlameCase{100, 295, true},
                                           FlameCase{100, 296, false}));

TEST_F(ShipDrawTest, FlameComesFromTheRotatedNotch)
{
    ship->Position = Point(100, 100);
    // Heading right, the ship trails its flame to the left, so it is looked for around column 95
    // in the ship's own row.
    ship->SetAngle(90);   // the notch turns to (-5, 0)
    ship->Thrusting = true;
    ship->Draw(&world.board.Field());
    ASSERT_GT(FlamePixels(), 0);
    for (int y = 0; y < 305; ++y)
        for (int x = 0; x < 368; ++x) {
            const int p = world.board.PixelAt(x, y);
            if (p >= 64 && p <= 79) {
                EXPECT_LE(std::abs(x - 95), 4);
                EXPECT_LE(std::abs(y - 100), 4);
            }
        }
}

// Pixels the model expects, last write winning, against the buffer's
// pixels in the yellows around a point.
void ExpectYellows(const TTestWorld& world, const std::map<std::pair<int, int>, int>& expected, TPoint centre)
{
    int found = 0;
    // The window must hold all the expected pixels; one outside it would leave the count at the
    // end short.
    for (int y = centre.Y - 6; y <= centre.Y + 6; ++y)
        for (int x = centre.X - 6; x <= centre.X + 6; ++x) {
            const int p = world.board.PixelAt(x, y);
            const auto it = expected.find({x, y});
            if (it != expected.end()) {
                EXPECT_EQ(p, it->second) << x << "," << y;
                ++found;
            } else {
                // Other pixels may still belong to the outline, so only the yellows are ruled out
                // and not every colour.
                EXPECT_FALSE(p >= 64 && p <= 79) << x << "," << y;
            }
        }
    EXPECT_EQ(found, int(expected.size()));
}

TEST_F(ShipDrawTest, FlameDrawsTwoXOffsetsThenTwoYOffsetsThenTheColour)
{
    ship->Position = Point(100, 100);
    ship->Thrusting = true;
    const std::uint32_t seed = 2024;
    SetRandSeed(seed);
    std::map<std::pair<int, int>, int> expected;
    // The model repeats the twelve flame pixels draw by draw. The notch is at 100 + 5 = 105, each
    // axis spreads from -4 to 2, and a later pixel on the same spot replaces the earlier one.
    for (int i = 0; i < 12; ++i) {
        int x = 100 + (Random(4) - 2);
        x += Random(4) - 2;
        int y = 105 + (Random(4) - 2);
        y += Random(4) - 2;
        expected[{x, y}] = 64 + Random(16);
    }
    SetRandSeed(seed);
    ship->Draw(&world.board.Field());
    ExpectYellows(world, expected, Point(100, 105));
}

TEST_F(ShipDrawTest, DebrisDrawsBothStepsThenTheColourParticleByParticle)
{
    ship->Position = Point(150, 150);
    Integer lives = 3;
    ship->Explode(lives);
    // Copied after the explosion has set the drifts and before Draw moves the particles.
    std::vector<TParticle> model(std::begin(ship->Debris), std::end(ship->Debris));
    const std::uint32_t seed = 99;
    SetRandSeed(seed);
    std::map<std::pair<int, int>, int> expected;
    for (TParticle& p : model) {
        // A larger drift makes a step rarer: with 100 a particle steps on draws of 101 to 254, and
        // with 254 never. A drift of 0 steps to the positive side. The draw is used up whether or
        // not the particle moves.
        if (std::abs(p.DriftX) < Random(255))
            p.X = Integer(p.X + (p.DriftX < 0 ? -1 : 1));
        if (std::abs(p.DriftY) < Random(255))
            p.Y = Integer(p.Y + (p.DriftY < 0 ? -1 : 1));
        expected[{p.X, p.Y}] = 64 + Random(16);
    }
    SetRandSeed(seed);
    ship->Draw(&world.board.Field());
    ExpectYellows(world, expected, Point(150, 150));
    for (int i = 0; i < TShip::DebrisCount; ++i) {
        // Draw itself moves the debris, so each call, not each Move, carries the cloud one step
        // further.
        EXPECT_EQ(ship->Debris[i].X, model[i].X) << i;
        EXPECT_EQ(ship->Debris[i].Y, model[i].Y) << i;
    }
}

struct ClusterCase {
    int x;
    int y;
    bool drawn;
};

class MissileDrawTest : public ShipDrawTest, public ::testing::WithParamInterface<ClusterCase> {};

TEST_P(MissileDrawTest, ThirteenPixelClusterOnlyTwoPixelsInsideTheEdges)
{
    const ClusterCase c = GetParam();
    TMissile m(50, 100);
    // Draw works from the screen position, which is set by hand here because the missile is not on
    // a board.
    m.ScreenPos = Point(c.x, c.y);
    m.Draw(&world.board.Field());
    if (!c.drawn) {
        // Too near an edge the cluster is left out whole; it is not clipped to the part that would
        // fit.
        EXPECT_EQ(world.CountPixels(), 0);
        return;
    }
    const int colour = world.board.PixelAt(c.x, c.y);
    // The colour drawn is the missile's own plus 0 to 15, and the whole cluster shares it.
    EXPECT_GE(colour, 100);
    EXPECT_LE(colour, 115);
    EXPECT_EQ(world.CountPixels(), 13);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            // A block of 3 by 3 gives 9 pixels, and the four tips two away on the axes make 13.
            const bool in = (std::abs(dx) <= 1 && std::abs(dy) <= 1) || (dx == 0 || dy == 0);
            EXPECT_EQ(world.board.PixelAt(c.x + dx, c.y + dy), in ? colour : 0) << dx << "," << dy;
        }
}

// The cluster reaches 2 pixels out, so centres from 2 to 365 across and 2 to 302 down are drawn.
INSTANTIATE_TEST_SUITE_P(Edges, MissileDrawTest,
                         ::testing::Values(ClusterCase{100, 100, true}, ClusterCase{2, 2, true},
                                           ClusterCase{1, 100, false}, ClusterCase{100, 1, false},
                                           ClusterCase{365, 302, true}, ClusterCase{366, 100, false},
                                           ClusterCase{100, 303, false}));

TEST_F(ShipDrawTest, MissileColourIsDrawnEvenWhenItIsNotShown)
{
    TMissile m(50, 64);
    // The corner is inside the 2 pixel margin, so this missile is not shown.
    m.ScreenPos = Point(0, 0);
    const std::uint32_t seed = RandSeed();
    m.Draw(&world.board.Field());
    EXPECT_EQ(world.CountPixels(), 0);
    const std::uint32_t after = RandSeed();
    SetRandSeed(seed);
    // One draw from the same seed must leave the generator where Draw left it. If a hidden missile
    // skipped its draw, the random numbers that follow would depend on where missiles are on the
    // screen.
    Random(16);
    EXPECT_EQ(after, RandSeed());
}

}  // namespace
