// SPDX-License-Identifier: MIT
#include "game/rock.h"

#include "platform/random.h"
#include "platform/sysutils.h"
#include "tests/game/testworld.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Colours are dropped, so an outline can be compared with a plain point list; order and repeated
// points are kept, which makes that comparison vertex by vertex.
std::vector<TPoint> PointsOf(const std::vector<TVertex>& vs)
{
    std::vector<TPoint> out;
    for (const TVertex& v : vs)
        out.push_back(v.Point);
    return out;
}

std::vector<TPoint> P(std::initializer_list<std::pair<int, int>> xy)
{
    std::vector<TPoint> out;
    for (auto [x, y] : xy)
        out.push_back(Point(x, y));
    return out;
}

// The message of the conversion error a rock's creation ends with, or empty.
QString CreationError(TTestWorld& world, TRockSize size)
{
    // The rock lives only inside the try block, since just its constructor matters here. Any
    // exception other than EConvertError passes through and fails the test.
    try {
        TAsteroid rock(world, size, &world.LookupTable1);
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return QString();
}

}  // namespace

TEST(Rock, OutlinesAreTheListedPointsCentredOnThePosition)
{
    TTestWorld world;
    const struct {
        TRockSize size;
        std::vector<TPoint> points;
    } cases[] = {
        {rsBig, P({{-4, -13}, {5, -12}, {9, -11}, {9, -8}, {11, -9}, {15, -6}, {17, 2}, {12, 9},
                   {7, 7}, {7, 12}, {0, 16}, {-12, 9}, {-8, 5}, {-16, 5}, {-17, -4}, {-16, -6},
                   {-9, -11}, {-6, -9}})},
        {rsMedium, P({{-2, -12}, {2, -11}, {7, -9}, {5, -7}, {9, -7}, {12, 1}, {9, 8}, {6, 6},
                      {8, 11}, {4, 12}, {-7, 8}, {-10, 8}, {-13, -1}, {-7, -10}, {-5, -7}})},
        {rsSmall, P({{-2, -6}, {2, -6}, {4, -3}, {6, 1}, {4, 5}, {-1, 5}, {-4, 5}, {-7, 0},
                     {-5, -4}})},
    };
    // The expected points do not depend on the seed: chance may pick the colour but must not touch
    // the outline. The last seed is above 2^31, so it needs the full unsigned range.
    for (std::uint32_t seed : {1u, 2u, 77u, 4000000000u}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "size " << int(c.size) << " seed " << seed);
            SetRandSeed(seed);
            TAsteroid rock(world, c.size, &world.LookupTable1);
            EXPECT_EQ(rock.Size, c.size);
            EXPECT_EQ(PointsOf(rock.Vertices), c.points);
            // Both lists must hold the same points at birth, before any spin has turned the rock.
            EXPECT_EQ(PointsOf(rock.BaseVertices), c.points);
            // The first vertex stands for the whole rock; the loop below holds the others to the
            // same colour.
            const Byte color = rock.Vertices.front().Color;
            EXPECT_GE(color, 225);
            EXPECT_LE(color, 232);
            for (const TVertex& v : rock.Vertices)
                EXPECT_EQ(v.Color, color);
        }
    }
}

TEST(Rock, DrawsColourSpeedSpinRateAndDirectionInThatOrder)
{
    TTestWorld world;
    const struct {
        TRockSize size;
        int speedBase, speedRange, points, radius;
    } cases[] = {{rsBig, 15, 10, 50, 18}, {rsMedium, 10, 15, 100, 14}, {rsSmall, 0, 25, 250, 9}};
    // Random(n) stays below n, so big rocks get speeds 15 to 24, medium ones 10 to 24 and small
    // ones 0 to 24.
    for (const auto& c : cases) {
        for (std::uint32_t seed : {5u, 123456u, 99999999u}) {
            SCOPED_TRACE(testing::Message() << "size " << int(c.size) << " seed " << seed);
            SetRandSeed(seed);
            // These calls repeat the constructor's draws in the same order. Swapping two of them,
            // here or in the rock, hands each value a different number from the sequence.
            const int color = 225 + Random(8);
            const int speed = c.speedBase + Random(c.speedRange);
            const int spinStep = Random(10);
            const int spin = 1 + Random(2);
            const std::uint32_t after = RandSeed();

            // What SetSpeed makes of the speed value.
            const int stepSize = speed < 7 ? 3 : speed < 15 ? 2 : 1;
            // Speed 5 gives step 3 and delay 0, speed 10 gives step 2 and delay 0, and speed 20
            // gives step 1 and delay 5. Only speeds above 15 wait between moves.
            const int moveDelay = speed < 15 ? 0 : speed - 15;

            // Seeding again puts the generator back where the prediction began; otherwise the rock
            // would draw the numbers that follow it.
            SetRandSeed(seed);
            TAsteroid rock(world, c.size, &world.LookupTable1);
            EXPECT_EQ(RandSeed(), after);   // four draws, no more
            EXPECT_EQ(rock.Vertices.front().Color, color);
            EXPECT_EQ(rock.StepSize, stepSize);
            EXPECT_EQ(rock.MoveDelay, moveDelay);
            EXPECT_EQ(rock.SpinStep, spinStep);
            EXPECT_EQ(int(rock.Spin), spin);
            EXPECT_TRUE(rock.Continuous);
            EXPECT_EQ(rock.Points(), c.points);
            EXPECT_EQ(rock.Radius(), c.radius);
        }
    }
}

TEST(Rock, SmallRocksCanBeFastAndBigOnesNever)
{
    TTestWorld world;
    // Sets keep each distinct value once and in ascending order, so the last element is the
    // largest seen.
    std::set<int> bigSteps, smallSteps, bigDelays;
    SetRandSeed(2024);
    for (int i = 0; i < 300; ++i) {
        TAsteroid big(world, rsBig, &world.LookupTable1);
        TAsteroid small(world, rsSmall, &world.LookupTable1);
        bigSteps.insert(big.StepSize);
        bigDelays.insert(big.MoveDelay);
        smallSteps.insert(small.StepSize);
    }
    // A big rock's speed is at least 15, which already means the slowest step.
    EXPECT_EQ(bigSteps, (std::set<int>{1}));
    EXPECT_EQ(*bigDelays.rbegin(), 9);   // at least one pixel every 9 frames
    EXPECT_EQ(smallSteps, (std::set<int>{1, 2, 3}));
}

TEST(Rock, KeepsItsHeadingAcrossTheEdge)
{
    TTestWorld world;
    auto* rock = AddToPaintBox(TPolygonSprite::Create<TAsteroid>(world, rsSmall, &world.LookupTable1),
                               &world.board);
    // This replaces the random speed from creation. Speed 0 also means no delay, so each Move
    // below takes a step.
    rock->SetSpeed(0);   // three pixels a frame
    rock->Position = Point(world.board.PhysicalWidth() - 1, 100);
    // The destination has the same Y and lies far past the right edge, so the heading is level and
    // the rock must wrap to follow it.
    rock->SetDestination(Point(world.board.PhysicalWidth() + 2000, 100));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(rock->Move());
    // 367 -> 370, wrapped to 0 at the next frame and on to 3, then 6.
    EXPECT_EQ(rock->Position, Point(6, 100));
    // Wrapping changes the position only; a step turned back towards the destination would be
    // negative here.
    EXPECT_EQ(rock->StepX, 3);
}

TEST(Rock, ABadPointLineFailsTheCreationWithTheConversionError)
{
    TTestWorld world;
    // A line is split at its first comma, so "1,2,3" leaves "2,3" as the second number and "7"
    // leaves it empty. Blanks after a number are refused, and the message quotes the text with
    // them.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"5 ,6", "'5 ' is not a valid integer value"},
        {"5,6 ", "'6 ' is not a valid integer value"},
        {"7", "'' is not a valid integer value"},
        {"", "'' is not a valid integer value"},
        {"1,2,3", "'2,3' is not a valid integer value"},
        {"x1,2", "'x1' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The bad line sits between two good ones, so the failure comes after a point has already
        // been read.
        world.strPoints.SetStrings({"[Big]", "26,7", QString::fromLatin1(c.line), "35,8"});
        // CreationError returns an empty string when the rock is built, so a bad line that is
        // accepted fails this comparison too.
        EXPECT_EQ(CreationError(world, rsBig), QString::fromLatin1(c.message));
    }
    // The sprite list never saw the half-built rock.
    EXPECT_EQ(world.SpriteCount(), 0);
}

TEST(Rock, LeadingBlanksAndSignsConvert)
{
    TTestWorld world;
    // Points are taken relative to 13,14 for this size: the first line gives 0,0 and the second
    // gives -2 - 13 = -15 and 20 - 14 = 6.
    world.strPoints.SetStrings({"[Small]", "13, 14", "  -2,+20", "65549,14"});
    TAsteroid rock(world, rsSmall, &world.LookupTable1);
    // 65549 - 13 keeps its low 16 bits: 65536 + 0.
    EXPECT_EQ(PointsOf(rock.Vertices), P({{0, 0}, {-15, 6}, {0, 0}}));
}
