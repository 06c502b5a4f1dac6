// SPDX-License-Identifier: MIT
// Drawing one polygon sprite: the turn of its outline in extended precision
// (the reference) beside the double form taken wherever it is exact, and
// the whole Draw beside the same work done as it used to be: that turn, and
// every edge through the clipping DrawLine rather than the outline checked
// once against the field. Outlines of 12 points within 20 pixels,
// as a big rock's; every heading in turn.
#include "bench/qtbench.h"
#include "pictures/lkuptabl.h"
#include "sprites/polygon.h"
#include "surface/wingpnt.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

class TOutline : public TPolygonSprite {
public:
    TOutline(std::vector<TVertex> shape, TLookupTable* table) : TPolygonSprite(7, table), Shape(std::move(shape)) {}
    void BuildShape(Byte) override { Vertices = Shape; }
    std::vector<TVertex> Shape;
};

std::vector<TVertex> RockOutline()
{
    const int pts[12][2] = {{0, -20}, {9, -17}, {18, -9}, {20, 0}, {15, 11}, {8, 18},
                            {0, 20},  {-10, 16}, {-19, 8}, {-20, -2}, {-14, -14}, {-6, -18}};
    std::vector<TVertex> v;
    for (const auto& p : pts)
        v.emplace_back(Point(p[0], p[1]), 7);
    return v;
}

TLookupTable& Table()
{
    static TLookupTable table;
    return table;
}

template <void (*Turn)(const std::vector<TVertex>&, std::vector<TVertex>&, float, float)>
void Rotate(benchmark::State& state)
{
    const std::vector<TVertex> base = RockOutline();
    std::vector<TVertex> out = base;
    int k = 0;
    for (auto _ : state) {
        Turn(base, out, Table().Sines[k], Table().Cosines[k]);
        benchmark::DoNotOptimize(out.data());
        k = k == 360 ? 0 : k + 1;
    }
}

struct TField {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TWinGPaintBox* box = new TWinGPaintBox(window.get());
    TField()
    {
        box->SetPhysicalWidth(368);
        box->SetPhysicalHeight(305);
        box->Paint();
    }
};

// The whole Draw of a sprite in the middle of the field (its outline inside).
void DrawSprite(benchmark::State& state)
{
    TField field;
    auto s = TPolygonSprite::Create<TOutline>(RockOutline(), &Table());
    s->ScreenPos = Point(180, 150);
    s->Spin = spClockwise;
    s->SpinStep = 1;
    for (auto _ : state)
        s->Draw(&field.box->Field());
}

// The baseline, the sprite's Draw as it was: the turn in extended precision
// and every edge clipped on its own.
void DrawSpriteAsBefore(benchmark::State& state)
{
    TField field;
    auto s = TPolygonSprite::Create<TOutline>(RockOutline(), &Table());
    int angle = 0;
    for (auto _ : state) {
        angle = angle == 360 ? 1 : angle + 1;
        int k = 450 - angle;
        if (k > 360)
            k -= 360;
        polygon_detail::RotateReference(s->BaseVertices, s->Vertices, Table().Sines[k], Table().Cosines[k]);
        const auto& v = s->Vertices;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const TVertex& a = v[i];
            const TVertex& b = v[(i + 1) % v.size()];
            field.box->DrawLine(Integer(a.Point.X + 180), Integer(a.Point.Y + 150), Integer(b.Point.X + 180),
                                Integer(b.Point.Y + 150), a.Color);
        }
    }
}

} // namespace

BENCHMARK(Rotate<polygon_detail::RotateReference>)->Name("Rotate/extended (reference)");
BENCHMARK(Rotate<polygon_detail::RotateFast>)->Name("Rotate/double where exact");
BENCHMARK(DrawSpriteAsBefore)->Name("Draw/extended turn, each edge clipped (before)");
BENCHMARK(DrawSprite)->Name("Draw/TPolygonSprite::Draw");

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
