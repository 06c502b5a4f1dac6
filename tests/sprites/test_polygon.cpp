// SPDX-License-Identifier: MIT
#include "sprites/polygon.h"

#include "paintbox_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// An outline given as a list, so each test shows its own shape.
class TOutline : public TPolygonSprite {
public:
    TOutline(std::vector<TVertex> shape, TLookupTable* table, Byte color = 7)
        : TPolygonSprite(color, table), Shape(std::move(shape))
    {
    }

    void BuildShape(Byte AColor) override
    {
        ++Builds;
        LastColor = AColor;
        for (const TVertex& v : Shape)
            Vertices.push_back(v);
    }

    std::vector<TVertex> Shape;
    int Builds = 0;
    Byte LastColor = 0;
};

// The ship's outline, built in code in one colour as a ship builds it.
class TArrow : public TPolygonSprite {
public:
    using TPolygonSprite::TPolygonSprite;
    void BuildShape(Byte AColor) override
    {
        Vertices.emplace_back(Point(0, -9), AColor);
        Vertices.emplace_back(Point(7, 9), AColor);
        Vertices.emplace_back(Point(0, 5), AColor);
        Vertices.emplace_back(Point(-7, 9), AColor);
    }
};

class BrokenOutline : public TPolygonSprite {
public:
    using TPolygonSprite::TPolygonSprite;
    void BuildShape(Byte AColor) override
    {
        Vertices.emplace_back(Point(1, 1), AColor);
        throw std::runtime_error("bad outline");
    }
};

std::vector<TPoint> PointsOf(const std::vector<TVertex>& vs)
{
    std::vector<TPoint> out;
    for (const TVertex& v : vs)
        out.push_back(v.Point);
    return out;
}

// One draw without a surface: spins and turns the outline, draws nothing.
void Turn(TPolygonSprite& s) { s.Draw(nullptr); }

}  // namespace

TEST(PolygonSprite, CreateRunsTheSubclassBuilderOnceAndCopiesTheOutline)
{
    TLookupTable table;
    auto s = TPolygonSprite::Create<TOutline>(
        std::vector<TVertex>{{Point(1, 2), 3}, {Point(-4, 5), 6}}, &table, Byte(42));
    EXPECT_TRUE(s->IsBuilt());
    EXPECT_EQ(s->Builds, 1);
    EXPECT_EQ(s->LastColor, 42);
    ASSERT_EQ(s->BaseVertices.size(), 2u);
    EXPECT_EQ(PointsOf(s->BaseVertices), PointsOf(s->Vertices));
    EXPECT_EQ(s->BaseVertices[1].Color, 6);
    // Defaults of a new polygon sprite.
    EXPECT_EQ(s->Angle, 0);
    EXPECT_EQ(s->Spin, spNone);
    EXPECT_EQ(s->SpinStep, 10);
    EXPECT_EQ(s->LookupTable, &table);

    s->Build();
    EXPECT_EQ(s->Builds, 1);
    EXPECT_EQ(s->Vertices.size(), 2u);
}

TEST(PolygonSprite, AnUnbuiltSpriteBuildsAtItsFirstDraw)
{
    TLookupTable table;
    TOutline s({{Point(0, -3), 1}}, &table);
    EXPECT_FALSE(s.IsBuilt());
    EXPECT_TRUE(s.Vertices.empty());
    Turn(s);
    EXPECT_EQ(s.Builds, 1);
    EXPECT_EQ(s.BaseVertices.size(), 1u);
}

TEST(PolygonSprite, AFailingBuilderLeavesNoHalfOutline)
{
    TLookupTable table;
    BrokenOutline s(1, &table);
    EXPECT_THROW(s.Build(), std::runtime_error);
    EXPECT_FALSE(s.IsBuilt());
    EXPECT_TRUE(s.Vertices.empty());
    EXPECT_TRUE(s.BaseVertices.empty());
}

TEST(PolygonSprite, SetAngleKeepsBothEndsOfTheCircle)
{
    TLookupTable table;
    TOutline s({{Point(0, 0), 1}}, &table);
    const struct {
        int in, out;
    } cases[] = {{0, 0}, {360, 360}, {-1, 359}, {721, 1}, {-725, 355}, {720, 360},
                 {-360, 0}, {361, 1}, {1080, 360}, {32767, 7}, {-32768, 352}};
    for (const auto& c : cases) {
        s.SetAngle(Integer(c.in));
        EXPECT_EQ(s.Angle, c.out) << "SetAngle(" << c.in << ")";
    }
}

TEST(PolygonSprite, TheNoseTurnsClockwiseOnTheScreen)
{
    TLookupTable table;
    auto ship = TPolygonSprite::Create<TArrow>(Byte(137), &table);
    const struct {
        int angle;
        TPoint nose, rightTail;
    } cases[] = {
        {0, Point(0, -9), Point(7, 9)},
        {90, Point(9, 0), Point(-9, 7)},
        {180, Point(0, 9), Point(-7, -9)},
        {270, Point(-9, 0), Point(9, -7)},
        {360, Point(0, -9), Point(7, 9)},
        {45, Point(6, -6), Point(-1, 11)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        ship->SetAngle(Integer(c.angle));
        Turn(*ship);
        EXPECT_EQ(ship->Vertices[0].Point, c.nose);
        EXPECT_EQ(ship->Vertices[1].Point, c.rightTail);
    }
}

TEST(PolygonSprite, RoundsToTheNearestAndHalvesToEven)
{
    // The real tables never give an exact half, so this table is doctored:
    // at heading 0 (index 90) s = 0.5 and c = 0, which halves every point.
    TLookupTable table;
    table.Sines[90] = 0.5f;
    table.Cosines[90] = 0.0f;
    const int xs[] = {1, 3, 5, -1, -3, 4, 7};
    const int halved[] = {0, 2, 2, 0, -2, 2, 4};   // 0.5 1.5 2.5 -0.5 -1.5 2 3.5
    std::vector<TVertex> shape;
    for (int x : xs)
        shape.emplace_back(Point(x, x), 1);
    auto s = TPolygonSprite::Create<TOutline>(shape, &table);
    Turn(*s);
    for (std::size_t i = 0; i < shape.size(); ++i)
        EXPECT_EQ(s->Vertices[i].Point, Point(halved[i], halved[i])) << xs[i];

    // With the real table at 60 degrees (index 30): sin 30 = 0.4999996 is
    // just short of a half, so (1, 0) goes to (0, 1) and (3, 0) to (1, 3).
    TLookupTable real;
    auto r = TPolygonSprite::Create<TOutline>(
        std::vector<TVertex>{{Point(1, 0), 1}, {Point(-1, 0), 1}, {Point(3, 0), 1}}, &real);
    r->SetAngle(60);
    Turn(*r);
    EXPECT_EQ(r->Vertices[0].Point, Point(0, 1));
    EXPECT_EQ(r->Vertices[1].Point, Point(0, -1));
    EXPECT_EQ(r->Vertices[2].Point, Point(1, 3));
}

TEST(PolygonSprite, SpinIsAppliedAtEachDrawAcrossZero)
{
    TLookupTable table;
    TOutline s({{Point(0, -9), 1}}, &table);
    s.SetAngle(355);
    s.Spin = spClockwise;
    Turn(s);
    EXPECT_EQ(s.Angle, 5);
    s.Spin = spCounterClockwise;
    Turn(s);
    EXPECT_EQ(s.Angle, 355);
    s.Spin = spNone;
    Turn(s);
    EXPECT_EQ(s.Angle, 355);

    s.SpinStep = 0;
    for (TSpin spin : {spClockwise, spCounterClockwise}) {
        s.Spin = spin;
        for (int i = 0; i < 5; ++i)
            Turn(s);
        EXPECT_EQ(s.Angle, 355);
    }
}

TEST(PolygonSprite, SpinningManyTurnsComesBackToTheBuiltOutline)
{
    TLookupTable table;
    const std::vector<TVertex> rock = {{Point(-4, -13), 1}, {Point(17, 2), 2},
                                       {Point(0, 16), 3},   {Point(-17, -4), 4},
                                       {Point(12, 9), 5}};
    for (int step : {1, 7, 9, 10}) {
        SCOPED_TRACE(step);
        auto s = TPolygonSprite::Create<TOutline>(rock, &table);
        s->SpinStep = Integer(step);
        s->Spin = spClockwise;
        for (int i = 0; i < 360 * 5; ++i)   // step x 5 whole turns
            Turn(*s);
        EXPECT_TRUE(s->Angle == 0 || s->Angle == 360) << s->Angle;
        EXPECT_EQ(PointsOf(s->Vertices), PointsOf(rock));
        EXPECT_EQ(PointsOf(s->BaseVertices), PointsOf(rock));
        for (std::size_t i = 0; i < rock.size(); ++i)
            EXPECT_EQ(s->Vertices[i].Color, rock[i].Color);
    }
}

TEST(PolygonSprite, WithoutItsTableTheOutlineIsDrawnAsBuilt)
{
    auto table = std::make_unique<TLookupTable>();
    auto s = TPolygonSprite::Create<TArrow>(Byte(1), table.get());
    s->SetAngle(90);
    Turn(*s);
    EXPECT_EQ(s->Vertices[0].Point, Point(9, 0));
    table.reset();
    EXPECT_EQ(s->LookupTable, nullptr);
    Turn(*s);
    EXPECT_EQ(s->Vertices[0].Point, Point(0, -9));
}

// --- drawn into a real buffer -------------------------------------------

TEST_F(PaintBoxTest, EachEdgeTakesTheColourOfItsStartingVertex)
{
    // A right triangle at (20, 20): (0, 0) -> (10, 0) in 11, (10, 0) ->
    // (10, 10) in 22, and the closing edge (10, 10) -> (0, 0) in 33, drawn
    // last, so it wins at the corners it shares.
    auto s = TPolygonSprite::Create<TOutline>(
        std::vector<TVertex>{{Point(0, 0), 11}, {Point(10, 0), 22}, {Point(10, 10), 33}},
        &Table);
    s->ScreenPos = Point(20, 20);
    Frame([&](TWinGPaintBox* box) { s->Draw(&box->Field()); });

    EXPECT_EQ(Box->PixelAt(25, 20), 11);
    EXPECT_EQ(Box->PixelAt(29, 20), 11);
    EXPECT_EQ(Box->PixelAt(30, 25), 22);
    EXPECT_EQ(Box->PixelAt(25, 25), 33);
    EXPECT_EQ(Box->PixelAt(20, 20), 33);   // the closing edge ends here
    EXPECT_EQ(Box->PixelAt(30, 30), 33);   // and starts here
    EXPECT_EQ(Box->PixelAt(30, 20), 22);   // the second edge starts here
    EXPECT_EQ(Box->PixelAt(27, 23), 0);    // never filled
    EXPECT_EQ(CountNonZero(), 11 + 10 + 9);
}

TEST_F(PaintBoxTest, AOneVertexOutlineDrawsOnlyItsClosingEdge)
{
    auto s = TPolygonSprite::Create<TOutline>(std::vector<TVertex>{{Point(3, -2), 77}}, &Table);
    s->ScreenPos = Point(40, 40);
    Frame([&](TWinGPaintBox* box) { s->Draw(&box->Field()); });
    EXPECT_EQ(Box->PixelAt(43, 38), 77);
    EXPECT_EQ(CountNonZero(), 1);
}

TEST_F(PaintBoxTest, AnOutlineCrossingTheEdgeIsCutNotWrapped)
{
    auto s = TPolygonSprite::Create<TOutline>(
        std::vector<TVertex>{{Point(-10, 0), 5}, {Point(10, 0), 5}}, &Table);
    s->ScreenPos = Point(3, 30);
    Frame([&](TWinGPaintBox* box) { s->Draw(&box->Field()); });
    for (int x = 0; x <= 13; ++x)
        EXPECT_EQ(Box->PixelAt(x, 30), 5) << x;
    EXPECT_EQ(Box->PixelAt(Box->PhysicalWidth() - 1, 30), 0);
    EXPECT_EQ(CountNonZero(), 14);
}

// The double-precision turn is taken only where it is exact; wherever it is
// taken it must give the extended-precision integers bit for bit. Every
// heading of the real table, reaches from the game's few pixels to the ends
// of 16 bits, and doctored pairs at the edges of the exactness test.
TEST(PolygonSprite, TheFastTurnGivesTheReferencesIntegersEverywhere)
{
    TLookupTable table;
    std::vector<std::pair<float, float>> pairs;
    for (int k = 0; k <= 360; ++k)
        pairs.emplace_back(table.Sines[k], table.Cosines[k]);
    // A tiny partner next to a half puts the exact value a hair off a tie,
    // which double would round onto the tie and then to even.
    const float tiny = 0x1p-20f, tinier = 0x1p-40f, subnormal = 0x1p-140f;
    for (float v : {0.5f, -0.5f, 0.25f, tiny, -tiny, tinier, -tinier, subnormal, -0.0f, 1.0f, 0x1.fffffep-1f})
        for (float w : {0.0f, 0.5f, tiny, 0x1.000002p-1f, -0.999999f})
            pairs.emplace_back(v, w), pairs.emplace_back(w, v);

    std::uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((std::uint64_t(seed) * std::uint32_t(range)) >> 32);
    };
    for (int reach : {1, 9, 40, 300, 511, 512, 4096, 32767}) {
        std::vector<TVertex> base;
        for (int i = 0; i < 64; ++i)
            base.emplace_back(Point(next(2 * reach + 1) - reach, next(2 * reach + 1) - reach), 1);
        // The far corners, where 16 bits run out and halves are likeliest.
        for (int x : {-reach, reach, -32768, 32767, 1, -1})
            for (int y : {-reach, reach, 1, -1, 32767, -32767})
                base.emplace_back(Point(x, y), 1);
        std::vector<TVertex> fast = base, reference = base;
        for (const auto& [s, c] : pairs) {
            polygon_detail::RotateFast(base, fast, s, c);
            polygon_detail::RotateReference(base, reference, s, c);
            for (std::size_t i = 0; i < base.size(); ++i)
                ASSERT_EQ(fast[i].Point, reference[i].Point)
                    << "reach " << reach << " s " << s << " c " << c << " at (" << base[i].Point.X << ", "
                    << base[i].Point.Y << ")";
        }
    }
}

// An outline that lies inside the field is drawn without clipping each
// edge; one that does not goes edge by edge through DrawLine. Either way the
// pixels are those of DrawLine on every edge, in both row orders.
TEST_F(PaintBoxTest, AnOutlineDrawsTheSamePixelsAsItsEdgesThroughDrawLine)
{
    for (TDIBOrientation order : {orTopDown, orBottomUp}) {
        SCOPED_TRACE(int(order));
        Window = std::make_unique<QWidget>();
        Box = new TWinGPaintBox(Window.get());
        Box->SetPhysicalWidth(80);
        Box->SetPhysicalHeight(60);
        Box->SetDIBOrientation(order);
        Box->Paint();
        ASSERT_EQ(Box->DIBOrientation(), order);
        std::uint32_t seed = 777;
        auto next = [&seed](int range) {
            seed = seed * 1664525u + 1013904223u;
            return int((std::uint64_t(seed) * std::uint32_t(range)) >> 32);
        };
        const std::size_t size = std::size_t(Box->BufferSize());
        std::vector<Byte> drawn(size), expected(size);
        int inside = 0;
        for (int round = 0; round < 400; ++round) {
            std::vector<TVertex> shape;
            const int n = 1 + next(12), reach = 1 + next(30);
            for (int i = 0; i < n; ++i)
                shape.emplace_back(Point(next(2 * reach + 1) - reach, next(2 * reach + 1) - reach), Byte(1 + next(200)));
            auto s = TPolygonSprite::Create<TOutline>(shape, &Table);
            s->SetAngle(Integer(next(361)));
            // Up to a little beyond the field on every side, and now and then
            // so far off that the 16-bit end points wrap.
            s->ScreenPos = round % 50 == 49 ? Point(32760, 32760) : Point(next(120) - 20, next(100) - 20);
            Frame([&](TWinGPaintBox* box) { s->Draw(&box->Field()); });
            std::memcpy(drawn.data(), Box->SurfaceBits(), size);

            Frame([&](TWinGPaintBox* box) {
                const auto& v = s->Vertices;
                bool in = true;
                for (const TVertex& p : v) {
                    const int x = Integer(p.Point.X + s->ScreenPos.X), y = Integer(p.Point.Y + s->ScreenPos.Y);
                    in = in && x >= 0 && y >= 0 && x < box->PhysicalWidth() && y < box->PhysicalHeight();
                }
                inside += in;
                for (std::size_t i = 0; i < v.size(); ++i) {
                    const TVertex& a = v[i];
                    const TVertex& b = v[(i + 1) % v.size()];
                    box->DrawLine(Integer(a.Point.X + s->ScreenPos.X), Integer(a.Point.Y + s->ScreenPos.Y),
                                  Integer(b.Point.X + s->ScreenPos.X), Integer(b.Point.Y + s->ScreenPos.Y), a.Color);
                }
            });
            std::memcpy(expected.data(), Box->SurfaceBits(), size);
            ASSERT_EQ(drawn, expected) << "round " << round;
        }
        EXPECT_GT(inside, 40);
        EXPECT_LT(inside, 360);
    }
}
