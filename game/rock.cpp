// SPDX-License-Identifier: MIT
#include "game/rock.h"

#include "components/stringhl.h"
#include "game/spritekind.h"
#include "game/world.h"
#include "platform/random.h"
#include "platform/sysutils.h"

#include <QStringList>

#include <cstdint>

namespace {

struct RockKind {
    const char* Section;
    Integer ShiftX, ShiftY;
    Integer Points, Radius;
};

// The outlines as listed are in picture pixels; the shift moves each one's
// centre onto the rock's position.
constexpr RockKind Kinds[] = {
    {"Big", 30, 20, 50, 18},
    {"Medium", 16, 16, 100, 14},
    {"Small", 13, 14, 250, 9},
};

const RockKind& KindOf(TRockSize s) { return Kinds[s <= rsSmall ? s : rsSmall]; }

// The speed for a size; smaller values are faster (see SetSpeed). Draws one
// random number.
Byte SpeedFor(TRockSize s)
{
    switch (s) {
    case rsBig:
        return Byte(15 + Random(10));
    case rsMedium:
        return Byte(10 + Random(15));
    default:
        return Byte(Random(25));
    }
}

}  // namespace

Integer TAsteroid::PointsOf(TRockSize ASize) { return KindOf(ASize).Points; }
Integer TAsteroid::RadiusOf(TRockSize ASize) { return KindOf(ASize).Radius; }
QString TAsteroid::SectionOf(TRockSize ASize) { return QString::fromLatin1(KindOf(ASize).Section); }
TPoint TAsteroid::ShiftOf(TRockSize ASize) { return TPoint{KindOf(ASize).ShiftX, KindOf(ASize).ShiftY}; }

TAsteroid::TAsteroid(TGameWorld& World, TRockSize ASize, TLookupTable* ATable)
    : TPolygonSprite(Byte(225 + Random(8)), ATable), Size(ASize), World_(&World)
{
    KindTag = Byte(TSpriteKind::Rock);
    // The outline is built here rather than by the polygon sprite's
    // constructor, which cannot reach this class's BuildShape; it comes
    // straight after the colour and before the other draws, and a bad point
    // line ends the construction, freeing what was built.
    Build();
    SetSpeed(SpeedFor(Size));
    SpinStep = Integer(Random(10));
    Continuous = true;
    Spin = TSpin(1 + Random(2));
}

void TAsteroid::BuildShape(Byte AColor)
{
    const TPoint shift = ShiftOf(Size);
    LoadOutline(SectionOf(Size), shift.X, shift.Y, AColor);
}

void TAsteroid::LoadOutline(const QString& Section, Integer ShiftX, Integer ShiftY, Byte AColor)
{
    QStringList lines;
    World_->Outlines().GetSection(Section, lines);
    for (const QString& line : lines) {
        QString rest = line;
        const QString xText = SplitOff(rest, QStringLiteral(","));
        // Converted to 32 bits and shifted there (wrapping, not overflowing,
        // at the ends of the range); the vertex keeps the low 16 bits.
        const Longint x = Longint(std::int64_t(StrToInt(xText)) - ShiftX);
        const Longint y = Longint(std::int64_t(StrToInt(rest)) - ShiftY);
        Vertices.emplace_back(TPoint{Integer(x), Integer(y)}, AColor);
    }
}
