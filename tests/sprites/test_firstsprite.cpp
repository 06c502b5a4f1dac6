// SPDX-License-Identifier: MIT
// The toolkit's first example, as docs/toolkit.md shows it: a field with no
// window, one outline moving across it, frames composed and read back. Kept
// as a test so that the page never shows code that does not build or run.
#include "pictures/lkuptabl.h"
#include "sprites/polygon.h"
#include "surface/spritefield.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A sprite kind supplies its outline, at heading 0, in the colour given.
class TTriangle : public TPolygonSprite {
public:
    using TPolygonSprite::TPolygonSprite;
    void BuildShape(Byte AColor) override
    {
        Vertices.emplace_back(Point(0, -10), AColor); // the apex
        Vertices.emplace_back(Point(8, 6), AColor);
        Vertices.emplace_back(Point(-8, 6), AColor);
    }
};

} // namespace

TEST(FirstSprite, MovesAcrossAFieldWithoutAWindowAndGoesWhenKilled)
{
    TLookupTable table; // sines and cosines; outlives the sprites that turn by it
    TSpriteField field; // the 8-bit frame buffer and the sprites on it
    field.SetPhysicalSize(64, 48);
    field.AutoBlank = true; // each frame starts from colour AutoBlankColor (0)

    auto made = TPolygonSprite::Create<TTriangle>(Byte(15), &table);
    made->Position = Point(20, 24);
    made->SetSpeed(0); // three pixels a frame
    made->SetDestination(Point(40, 24));
    // From here on the field owns the sprite; the pointer is only a reference.
    TTriangle* triangle = AddToPaintBox(std::move(made), &field);

    // A sprite is drawn where its last Move put it on the screen, so the
    // first frame (Draw, then Move) shows it where it was made at (0, 0).
    field.Paint();
    EXPECT_EQ(field.PixelAt(4, 6), 15) << "the base's edge, drawn round (0, 0)";
    EXPECT_EQ(field.PixelAt(20, 14), 0);
    field.Paint();
    EXPECT_EQ(field.PixelAt(20, 14), 15) << "the apex, drawn at the sprite's first place";

    field.Paint();
    EXPECT_EQ(field.PixelAt(23, 14), 15) << "three pixels on";
    EXPECT_EQ(field.PixelAt(20, 14), 0) << "the last frame's outline blanked";

    // Killed, a sprite is drawn once more; its next Move frees it.
    triangle->Kill();
    field.Paint();
    EXPECT_EQ(field.PixelAt(26, 14), 15);
    EXPECT_TRUE(field.SpriteList.Empty());
}
