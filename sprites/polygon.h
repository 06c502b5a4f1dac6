// SPDX-License-Identifier: MIT
// TPolygonSprite: a sprite drawn as a closed outline of straight edges, that
// turns to any whole-degree heading and may spin by a fixed step each frame.
// TVertex: one corner of such an outline and the colour of the edge that
// starts there.
//
// Ownership: the sprite owns both vertex lists and every vertex in them; they
// die with it. It only refers to its TLookupTable (the main window's
// component, which outlives every sprite); the reference clears itself should
// the table go first, and the outline is then drawn as built, unturned.
//
// Two-step construction. The outline comes from the subclass's BuildShape,
// but a virtual call made inside a base-class constructor runs the base's
// version, never the subclass's. So the constructor only prepares the sprite
// and remembers the colour, and Build() fills Vertices through BuildShape and
// takes the BaseVertices copy:
//   - a subclass with a constructor of its own calls Build() in its body, at
//     the point where its outline should be made (the rock does so first
//     thing, so a bad outline fails its creation);
//   - a subclass without one is made with Create<T>(...), which constructs
//     and then builds;
//   - as a safety net Draw builds an outline that nobody built.
// Build() runs BuildShape at most once.
#pragma once

#include "pictures/lkuptabl.h"
#include "platform/types.h"
#include "surface/spritefield.h"

#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class TVertex {
public:
    TVertex(TPoint APoint, Byte AColor) : Point(APoint), Color(AColor) {}

    // Relative to the sprite's position; x to the right, y downwards.
    TPoint Point;
    // Palette index of the edge that starts at this vertex.
    Byte Color;
};

enum TSpin : Byte { spNone = 0, spClockwise = 1, spCounterClockwise = 2 };

class TPolygonSprite : public TSprite {
public:
    // Prepares an unbuilt sprite at heading 0, not spinning, SpinStep 10;
    // see the top of this header for when the outline is built.
    TPolygonSprite(Byte AColor, TLookupTable* ATable);
    ~TPolygonSprite() override;

protected:
    // For a sprite kind's copy of itself (see TSprite).
    TPolygonSprite(const TPolygonSprite&) = default;
    TPolygonSprite& operator=(const TPolygonSprite&) = default;

public:

    // Constructs a T and builds its outline.
    template <class T, class... Args>
    static std::unique_ptr<T> Create(Args&&... args)
    {
        auto sprite = std::make_unique<T>(std::forward<Args>(args)...);
        sprite->Build();
        return sprite;
    }

    // Fills Vertices through BuildShape with the colour given to the
    // constructor and copies them into BaseVertices. Does nothing the second
    // time. An exception from BuildShape leaves both lists empty and the
    // sprite unbuilt.
    void Build();
    bool IsBuilt() const { return Built; }

    // Angle := Value brought into 0..360; 0 and 360 are both kept (720 gives
    // 360, -725 gives 355).
    void SetAngle(Integer Value);

    // Spins (one SpinStep in the direction of Spin), turns the outline to
    // Angle and draws its edges at ScreenPos, each in the colour of the vertex
    // it starts from; the closing edge, last vertex to first, comes last.
    // With a null paint box it only spins and turns.
    void Draw(TSpriteField* APaintBox) override;

    // Appends the outline as built (heading 0), in outline order, to
    // Vertices; at least one vertex, normally all in AColor. Must not touch
    // BaseVertices.
    virtual void BuildShape(Byte AColor) = 0;

    QPointer<TLookupTable> LookupTable;
    // The outline as last drawn (as built until the first draw).
    std::vector<TVertex> Vertices;
    // The outline as built, never changed after Build: every turn starts from
    // here, so rounding never accumulates however long a sprite spins.
    std::vector<TVertex> BaseVertices;
    // Whole degrees, 0..360; written only through SetAngle.
    Integer Angle = 0;
    TSpin Spin = spNone;
    Integer SpinStep = 10;

protected:
    // Turns BaseVertices to Angle into Vertices.
    void Rotate();

private:
    Byte ShapeColor;
    bool Built = false;
};

// The two forms of the turn, exposed so that tests can hold the fast one to
// the reference and benchmarks can time both. Each turns Base by the table
// pair (s, c) into Out, which has Base's size.
namespace polygon_detail {

// In extended precision, rounded to the nearest with halves to even.
void RotateReference(const std::vector<TVertex>& Base, std::vector<TVertex>& Out, float s, float c);
// In double wherever that gives exactly the same integers (see
// polygon.cpp), else through the reference.
void RotateFast(const std::vector<TVertex>& Base, std::vector<TVertex>& Out, float s, float c);

} // namespace polygon_detail
