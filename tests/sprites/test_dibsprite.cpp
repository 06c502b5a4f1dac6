// SPDX-License-Identifier: MIT
#include "sprites/dibsprite.h"

#include "paintbox_fixture.h"
#include "tests/pictures/bmp_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A picture file of w x h whose pixels count up from Fill (bottom row first,
// as stored), so every pixel drawn tells where it came from.
QString PictureFile(QTemporaryDir& dir, int w, int h, int fill = 1)
{
    BmpLayout layout;
    layout.width = w;
    layout.height = h;
    layout.autoPixels = false;
    for (int i = 0; i < w * h; ++i)
        layout.pixels.append(char(fill + i));
    static int serial = 0;
    const QString path = dir.filePath(QStringLiteral("p%1.bmp").arg(++serial));
    WriteFile(path, MakeBmp(layout));
    return path;
}

std::unique_ptr<TDIB> Picture(QTemporaryDir& dir, int w, int h, int fill = 1)
{
    auto dib = std::make_unique<TDIB>();
    dib->LoadFromFile(PictureFile(dir, w, h, fill));
    return dib;
}

}  // namespace

TEST(DIBSprite, CentresOnItsScreenPosition)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        int w, h;
        TPoint at, corner;
    } cases[] = {
        {40, 47, Point(100, 100), Point(80, 77)},
        {52, 48, Point(30, 30), Point(4, 6)},
        {40, 45, Point(0, 0), Point(-20, -22)},
        {4, 1, Point(-5, 7), Point(-7, 7)},
        // Formed in 32 bits, passed on as the low 16.
        {40, 47, Point(-32768, -32768), Point(32748, 32745)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        auto dib = Picture(dir, c.w, c.h);
        TDIBSprite s(dib.get());
        EXPECT_EQ(s.HalfWidth, c.w / 2);
        EXPECT_EQ(s.HalfHeight, c.h / 2);
        s.ScreenPos = c.at;
        EXPECT_EQ(s.Corner(), c.corner);
    }
}

TEST_F(PaintBoxTest, DrawsThePictureUprightAroundItsPosition)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 4 x 3: bottom row 1 2 3 4, middle 5 6 7 8, top 9 10 11 12.
    auto dib = Picture(dir, 4, 3);
    TDIBSprite s(dib.get());
    s.ScreenPos = Point(10, 10);   // corner (8, 9)
    Frame([&](TWinGPaintBox* box) { s.Draw(&box->Field()); });
    EXPECT_EQ(Box->PixelAt(8, 9), 9);
    EXPECT_EQ(Box->PixelAt(11, 9), 12);
    EXPECT_EQ(Box->PixelAt(8, 11), 1);
    EXPECT_EQ(Box->PixelAt(11, 11), 4);
    EXPECT_EQ(CountNonZero(), 12);

    // Left of the margin: nothing at all, not a part.
    s.ScreenPos = Point(2, 10);   // corner (0, 9)
    Frame([&](TWinGPaintBox* box) { s.Draw(&box->Field()); });
    EXPECT_EQ(CountNonZero(), 0);
}

TEST_F(PaintBoxTest, SpritesOnlyReferToTheirPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto dib = Picture(dir, 4, 2);
    auto first = std::make_unique<TDIBSprite>(dib.get());
    TDIBSprite second(dib.get());
    first.reset();
    ASSERT_NE(dib->Bits, nullptr);
    EXPECT_EQ(dib->Width(), 4);
    second.ScreenPos = Point(20, 20);
    Frame([&](TWinGPaintBox* box) { second.Draw(&box->Field()); });
    EXPECT_EQ(CountNonZero(), 8);

    // Another picture loaded into the same TDIB: its pixels are drawn, but
    // the centring keeps the halves of the first one.
    dib->LoadFromFile(PictureFile(dir, 8, 6, 100));
    ASSERT_EQ(dib->Width(), 8);
    EXPECT_EQ(second.HalfWidth, 2);
    EXPECT_EQ(second.HalfHeight, 1);
    Frame([&](TWinGPaintBox* box) { second.Draw(&box->Field()); });
    EXPECT_EQ(Box->PixelAt(18, 19), 100 + 5 * 8);   // top row, first column
    EXPECT_EQ(CountNonZero(), 48);

    // A picture that is gone is not drawn, and nothing breaks.
    dib.reset();
    EXPECT_EQ(second.DIB, nullptr);
    Frame([&](TWinGPaintBox* box) { second.Draw(&box->Field()); });
    EXPECT_EQ(CountNonZero(), 0);
}
