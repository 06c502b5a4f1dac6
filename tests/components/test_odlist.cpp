// SPDX-License-Identifier: MIT
// The owner-drawn list box: fixed item height, the background and text
// colours it chooses, and what it hands to its draw handler. Pixels are read
// back from grab(), so these see what a player sees.
#include "components/odlist.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

const QColor kNavy(0, 0, 128);
const QColor kBase(255, 255, 224);   // the list's Color
const QColor kFont(200, 0, 0);       // the list's font colour

struct ListFixture : ::testing::Test {
    TOwnerDrawListBox lb;

    void SetUp() override
    {
        lb.setColor(kBase);
        lb.setFontColor(kFont);
        QFont f = lb.font();
        f.setPointSize(12);
        f.setBold(true);
        lb.setFont(f);
        lb.addItems({QStringLiteral("MMMM"), QStringLiteral("MMMM"), QStringLiteral("MMMM")});
        lb.resize(200, 100);
        lb.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&lb));
    }

    QImage Render()
    {
        lb.doItemsLayout();
        return lb.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QRect Row(int i) { return lb.visualItemRect(lb.item(i)); }

    // How many pixels of the row's text area (its left 80 pixels, where
    // "MMMM" stands) have exactly this colour.
    static int Count(const QImage& img, const QRect& row, const QColor& c)
    {
        int n = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x < row.left() + 80; ++x)
                n += img.pixelColor(x, y) == c;
        return n;
    }
    // The row's background, far right of any text.
    static QColor Background(const QImage& img, const QRect& row)
    {
        return img.pixelColor(row.right() - 2, row.center().y());
    }
};

TEST_F(ListFixture, NewListHasFixedHeightAndNavySelection)
{
    EXPECT_EQ(lb.SelectColor(), kNavy);
    EXPECT_EQ(lb.ItemHeight(), 18);
    lb.doItemsLayout();
    for (int i = 0; i < lb.count(); ++i)
        EXPECT_EQ(Row(i).height(), 18) << "row " << i;
    EXPECT_EQ(Row(1).top(), Row(0).top() + 18);
}

// Without a handler the plain text still shows: white on navy when
// selected, the font colour on the list's colour when not; and after the
// selected item the next one is back in the font colour, not white.
TEST_F(ListFixture, SelectedAndPlainItemsWithoutHandler)
{
    lb.item(0)->setSelected(true);
    const QImage img = Render();

    EXPECT_EQ(Background(img, Row(0)), kNavy);
    EXPECT_GT(Count(img, Row(0), Qt::white), 10);
    EXPECT_EQ(Count(img, Row(0), kFont), 0);

    for (int i : {1, 2}) {
        EXPECT_EQ(Background(img, Row(i)), kBase) << "row " << i;
        EXPECT_GT(Count(img, Row(i), kFont), 10) << "row " << i;
        EXPECT_EQ(Count(img, Row(i), Qt::white), 0) << "row " << i;
    }
}

TEST_F(ListFixture, ChangedSelectColorShowsAtNextRepaint)
{
    lb.item(1)->setSelected(true);
    const QColor green(0, 128, 0);
    lb.setSelectColor(green);
    const QImage img = Render();
    EXPECT_EQ(Background(img, Row(1)), green);
    EXPECT_EQ(Background(img, Row(0)), kBase);
    EXPECT_EQ(Background(img, Row(2)), kBase);
}

// The handler gets each item's index, rectangle and state after the
// background is painted, and writes with the canvas in the chosen colour;
// a handler that changes the font colour does not leak it to the next item.
TEST_F(ListFixture, HandlerGetsIndexRectAndStateAndWritesInChosenColour)
{
    struct Call {
        int index;
        QRect rect;
        TOwnerDrawState state;
        QColor fontColor;
        QColor background;
    };
    std::vector<Call> calls;
    lb.OnDrawItem = [&](TOwnerDrawListBox* control, int index, const QRect& rect, TOwnerDrawState state) {
        EXPECT_EQ(control, &lb);
        TCanvas* canvas = control->Canvas();
        ASSERT_NE(canvas->Painter(), nullptr);
        calls.push_back({index, rect, state, canvas->FontColor, canvas->BrushColor});
        canvas->TextOut(rect.left() + 4, rect.top(), QStringLiteral("MMM"));
        if (state & odSelected)
            canvas->FontColor = Qt::green; // put back by the list after this item
    };
    lb.item(0)->setSelected(true);
    const QImage img = Render();

    ASSERT_GE(calls.size(), 3u);
    for (const Call& c : calls) {
        EXPECT_EQ(c.rect, Row(c.index));
        const bool selected = c.index == 0;
        EXPECT_EQ(bool(c.state & odSelected), selected) << "row " << c.index;
        EXPECT_EQ(c.fontColor, selected ? QColor(Qt::white) : kFont) << "row " << c.index;
        EXPECT_EQ(c.background, selected ? kNavy : kBase) << "row " << c.index;
    }
    EXPECT_GT(Count(img, Row(0), Qt::white), 10);
    EXPECT_GT(Count(img, Row(1), kFont), 10);
    EXPECT_EQ(Count(img, Row(1), Qt::green), 0);
    EXPECT_EQ(lb.Canvas()->Painter(), nullptr);
}

} // namespace
