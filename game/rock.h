// SPDX-License-Identifier: MIT
// TAsteroid: the rocks, polygon sprites of three sizes that drift in a
// straight line for ever, spin, and wrap at the playfield edges.
//
// A rock's outline is read at creation from the world's point lists (the main
// window's strPoints, sections "[Big]", "[Medium]" and "[Small]"), one "x,y"
// line per vertex; every rock of a size has the same outline. A line that is
// not two whole numbers fails the rock's creation with the conversion error,
// and nothing of the rock is left behind.
//
// Ownership: as every polygon sprite, a rock owns its vertices and refers to
// its lookup table; once added to a paint box the sprite list owns the rock.
#pragma once

#include "platform/types.h"
#include "sprites/polygon.h"

#include <QString>

class TGameWorld;

enum TRockSize : Byte { rsBig = 0, rsMedium = 1, rsSmall = 2 };

class TAsteroid : public TPolygonSprite {
public:
    // Builds the outline for ASize in a grey of 225..232, then takes a speed
    // for the size, a spin rate of 0..9 degrees a frame and a spin direction,
    // drawing the random numbers in that order (colour first). The creator
    // then sets Position, a far destination for the heading, and adds it to
    // the field. The outline comes from World's outlines; the rock keeps
    // World, which outlives it.
    TAsteroid(TGameWorld& World, TRockSize ASize, TLookupTable* ATable);

    TRockSize Size;

    // The outline for Size: LoadOutline with the size's section and shift.
    void BuildShape(Byte AColor) override;

    // Appends one vertex in AColor per line of the world's Section, each
    // point less the shift, so the listed point equal to the shift falls on
    // the rock's position. Raises EConvertError "'<text>' is not a valid
    // integer value" for a coordinate that does not convert.
    void LoadOutline(const QString& Section, Integer ShiftX, Integer ShiftY, Byte AColor);

    // Score for hitting it: 50, 100, 250 from big to small.
    Integer Points() const { return PointsOf(Size); }
    // Hit radius, compared with a sprite's Distance: 18, 14, 9.
    Integer Radius() const { return RadiusOf(Size); }

    static Integer PointsOf(TRockSize ASize);
    static Integer RadiusOf(TRockSize ASize);
    static QString SectionOf(TRockSize ASize);
    static TPoint ShiftOf(TRockSize ASize);

private:
    TGameWorld* World_;
};
