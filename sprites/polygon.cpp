#include "sprites/polygon.h"

#include <cmath>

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
    const long double s = LookupTable->Sines[k];
    const long double c = LookupTable->Cosines[k];
    // Formed in long double and rounded by the current (nearest, ties to
    // even) mode; the 16-bit result keeps the low bits like the stored
    // Integer does.
    for (std::size_t i = 0; i < BaseVertices.size(); ++i) {
        const long double x = BaseVertices[i].Point.X;
        const long double y = BaseVertices[i].Point.Y;
        Vertices[i].Point.X = Integer(std::llrint(x * s - y * c));
        Vertices[i].Point.Y = Integer(std::llrint(y * s + x * c));
    }
}

void TPolygonSprite::Draw(TWinGPaintBox* APaintBox)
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
    auto edge = [&](const TVertex& from, const TVertex& to) {
        APaintBox->DrawLine(Integer(from.Point.X + sx), Integer(from.Point.Y + sy),
                            Integer(to.Point.X + sx), Integer(to.Point.Y + sy), from.Color);
    };
    for (std::size_t i = 1; i < n; ++i)
        edge(Vertices[i - 1], Vertices[i]);
    edge(Vertices[n - 1], Vertices[0]);
}
