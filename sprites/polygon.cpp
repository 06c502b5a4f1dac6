// SPDX-License-Identifier: MIT
#include "sprites/polygon.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

TPolygonSprite::TPolygonSprite(Byte AColor, TLookupTable* ATable)
    : LookupTable(ATable), ShapeColor(AColor)
{
    Spin = spNone;
    SpinStep = 10;
    SetAngle(0);
}

TPolygonSprite::~TPolygonSprite() = default;

void TPolygonSprite::Build()
{
    if (Built)
        return;
    try {
        BuildShape(ShapeColor);
    } catch (...) {
        Vertices.clear();
        throw;
    }
    BaseVertices = Vertices;
    Built = true;
}

void TPolygonSprite::SetAngle(Integer Value)
{
    // The closed forms of "add 360 while below 0, then take 360 off while
    // above 360", which keep 360 itself.
    int a = Value;
    if (a < 0)
        a += 360 * ((359 - a) / 360);
    if (a > 360)
        a -= 360 * ((a - 1) / 360);
    Angle = Integer(a);
}

namespace {

// The last bit a float can hold: v is a whole multiple of 2^UnitExponent(v).
// INT_MIN for zero (it holds no bit); INT_MAX for infinities and NaN, and
// for subnormals, which a processor told to flush them would take as zero
// in double but not in extended precision.
int UnitExponent(float v)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    const int biased = int((bits >> 23) & 0xFF);
    if ((bits & 0x7FFFFFFF) == 0)
        return std::numeric_limits<int>::min();
    if (biased == 0xFF || biased == 0)
        return std::numeric_limits<int>::max();
    return biased - 150;
}

// Whether x * s - y * c comes out exactly in double for every |x|, |y| <=
// Reach. The products are exact anyway (16 by 24 bits); the difference is
// a whole multiple of 2^unit below 2 * Reach * 2^exponent, so it is exact
// when that multiple needs no more than 53 bits. Extended precision then
// holds the very same value, and rounding it gives the same integer.
bool ExactInDouble(float s, float c, int Reach)
{
    const int us = UnitExponent(s), uc = UnitExponent(c);
    if (us == std::numeric_limits<int>::max() || uc == std::numeric_limits<int>::max())
        return false;
    const int unit = std::min(us, uc);
    if (unit == std::numeric_limits<int>::min())
        return true; // both zero
    // |x s - y c| <= Reach (|s| + |c|) < Reach * 2^(e + 1) with 2^e >= the
    // larger of the two; a bit of margin on top.
    int e;
    std::frexp(std::max(std::fabs(s), std::fabs(c)), &e);
    int reachBits;
    std::frexp(double(Reach), &reachBits);
    return reachBits + e + 2 - unit <= 53;
}

// Nearest, a half to even, in the current rounding mode as llrint does.
inline int RoundToInt(double v)
{
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(v));
#else
    return int(std::lrint(v));
#endif
}

} // namespace

namespace polygon_detail {

void RotateReference(const std::vector<TVertex>& Base, std::vector<TVertex>& Out, float s, float c)
{
    // Formed in long double and rounded by the current (nearest, ties to
    // even) mode; the 16-bit result keeps the low bits like the stored
    // Integer does.
    for (std::size_t i = 0; i < Base.size(); ++i) {
        const long double x = Base[i].Point.X;
        const long double y = Base[i].Point.Y;
        const long double ls = s, lc = c;
        Out[i].Point.X = Integer(std::llrint(x * ls - y * lc));
        Out[i].Point.Y = Integer(std::llrint(y * ls + x * lc));
    }
}

void RotateFast(const std::vector<TVertex>& Base, std::vector<TVertex>& Out, float s, float c)
{
    const std::size_t n = Base.size();
    int reach = 0;
    for (std::size_t i = 0; i < n; ++i)
        reach = std::max({reach, std::abs(int(Base[i].Point.X)), std::abs(int(Base[i].Point.Y))});
    // Outlines of the game reach a few dozen pixels, where double is exact
    // at every table entry; far-reaching points at headings whose sine or
    // cosine is nearly zero need the extended form.
    if (!ExactInDouble(s, c, reach)) {
        RotateReference(Base, Out, s, c);
        return;
    }
    const double ds = s, dc = c;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = Base[i].Point.X;
        const double y = Base[i].Point.Y;
        Out[i].Point.X = Integer(RoundToInt(x * ds - y * dc));
        Out[i].Point.Y = Integer(RoundToInt(y * ds + x * dc));
    }
}

} // namespace polygon_detail

void TPolygonSprite::Rotate()
{
    if (!LookupTable) {
        Vertices = BaseVertices;
        return;
    }
    // Index 450 - Angle: sin(90 - a) = cos a and cos(90 - a) = sin a. The
    // tables are built with 3.14159 rather than pi, so their entries at k and
    // at Angle differ in the last digits, and it is k's that the outlines
    // have always been turned with.
    int k = 450 - Angle;
    if (k > 360)
        k -= 360;
    if (k < 0)
        k += 360;
    polygon_detail::RotateFast(BaseVertices, Vertices, LookupTable->Sines[k], LookupTable->Cosines[k]);
}

void TPolygonSprite::Draw(TSpriteField* APaintBox)
{
    if (!Built)
        Build();
    if (Spin == spClockwise)
        SetAngle(Integer(Angle + SpinStep));
    else if (Spin == spCounterClockwise)
        SetAngle(Integer(Angle - SpinStep));
    Rotate();

    const std::size_t n = Vertices.size();
    if (n == 0 || !APaintBox)
        return;
    const int sx = ScreenPos.X;
    const int sy = ScreenPos.Y;
    // The end points as DrawLine takes them, 16-bit.
    auto at = [&](const TVertex& v) { return Point(Integer(v.Point.X + sx), Integer(v.Point.Y + sy)); };

    // Most outlines lie wholly inside the field: checked once here, their
    // edges need no clipping each.
    const TRect area = APaintBox->DrawArea();
    bool inside = area.Right >= 0;
    for (std::size_t i = 0; i < n && inside; ++i) {
        const TPoint p = at(Vertices[i]);
        inside = area.Left <= p.X && p.X <= area.Right && area.Top <= p.Y && p.Y <= area.Bottom;
    }
    if (inside) {
        TPoint from = at(Vertices[0]);
        for (std::size_t i = 1; i < n; ++i) {
            const TPoint to = at(Vertices[i]);
            APaintBox->DrawLineInside(from.X, from.Y, to.X, to.Y, Vertices[i - 1].Color);
            from = to;
        }
        const TPoint first = at(Vertices[0]);
        APaintBox->DrawLineInside(from.X, from.Y, first.X, first.Y, Vertices[n - 1].Color);
        return;
    }
    auto edge = [&](const TVertex& from, const TVertex& to) {
        const TPoint a = at(from), b = at(to);
        APaintBox->DrawLine(a.X, a.Y, b.X, b.Y, from.Color);
    };
    for (std::size_t i = 1; i < n; ++i)
        edge(Vertices[i - 1], Vertices[i]);
    edge(Vertices[n - 1], Vertices[0]);
}
