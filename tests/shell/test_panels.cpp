// SPDX-License-Identifier: MIT
// The score panels as the players see them: whose ship is whose, and a
// window that cannot be made so small that the panels are cut off.
#include "shell/main.h"
#include "platform/appsettings.h"
#include "shell/shipbadge.h"
#include "shell/viewmode.h"
#include "surface/wingpnt.h"
#include "tests/shell/gamewindows.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class Panels : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                box->accept();
        });
        answer.start(2);
        windows.NewMain(7);
    }

    QTemporaryDir dir;
    QTimer answer;
    TGameWindows windows{dir.filePath(QStringLiteral("VORLAN.INI"))};
};

TEST_F(Panels, EachPlayerTitleHasItsShipInItsColour)
{
    struct Row {
        const char* group;
        QColor colour; // the ship's palette entry
    };
    for (const Row& row : {Row{"grp1", QColor(184, 188, 252)}, Row{"grp2", QColor(244, 180, 0)}}) {
        SCOPED_TRACE(row.group);
        auto* group = windows.main->findChild<QGroupBox*>(row.group);
        ASSERT_TRUE(group);
        auto* badge = group->findChild<TShipBadge*>();
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->Color(), row.colour);
        EXPECT_EQ(badge->Outline().size(), 4);
        // Right of the title, inside the group box's top edge.
        const int title = group->fontMetrics().horizontalAdvance(group->title());
        EXPECT_GT(badge->x(), title);
        EXPECT_LE(badge->geometry().right(), group->width() - 1);
        EXPECT_LE(badge->y(), 4);

        const QImage picture = badge->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                inked += picture.pixelColor(x, y) == row.colour;
        EXPECT_GT(inked, 15);
    }
}

TEST_F(Panels, TheSmallestWindowKeepsThePanelsAndLegendsWhole)
{
    TfrmMain& main = *windows.main;
    const QSize before = main.size();
    QResizeEvent shown(before, QSize()); // the first one, as the window comes up, is left alone
    QApplication::sendEvent(&main, &shown);
    main.resize(1, 1); // clamped to the minimum
    ASSERT_EQ(main.size(), main.minimumSize());
    QResizeEvent resized(main.size(), before);
    QApplication::sendEvent(&main, &resized);

    const QWidget* panel = main.findChild<QWidget*>(QStringLiteral("Panel1"));
    ASSERT_TRUE(panel);
    const auto parts = panel->findChildren<QWidget*>();
    ASSERT_GE(parts.size(), 20);
    for (const QWidget* part : parts) {
        const QRect where(part->mapTo(&main, QPoint(0, 0)), part->size());
        EXPECT_TRUE(main.rect().contains(where)) << part->objectName().toStdString();
    }
    EXPECT_GT(main.board->width(), 0);
    EXPECT_GT(main.board->height(), 0);
    EXPECT_LE(main.board->geometry().right(), panel->x());
}

TEST_F(Panels, ThePanelItsTextAndShipsGrowWithTheWindowAndComeBackAsDesigned)
{
    TfrmMain& main = *windows.main;
    const QSize designed = main.size();
    auto* panel = main.findChild<QWidget*>(QStringLiteral("Panel1"));
    auto* legend = main.findChild<QLabel*>(QStringLiteral("Label2"));
    auto* score = main.findChild<QLabel*>(QStringLiteral("dfScore2"));
    auto* group = main.findChild<QGroupBox*>(QStringLiteral("grp1"));
    auto* badge = group->findChild<TShipBadge*>();
    ASSERT_TRUE(panel && legend && score && badge);
    const QRect legendAt = legend->geometry(), scoreAt = score->geometry(), groupAt = group->geometry();
    const QSize badgeSize = badge->size();
    const double points = legend->font().pointSizeF();
    const int panelWidth = panel->width();

    main.show();
    main.resize(designed * 2);
    EXPECT_EQ(panel->width(), 2 * panelWidth);
    EXPECT_EQ(panel->geometry().right(), main.width() - 1);
    EXPECT_EQ(legend->geometry(), QRect(legendAt.topLeft() * 2, legendAt.size() * 2));
    EXPECT_EQ(score->geometry(), QRect(scoreAt.topLeft() * 2, scoreAt.size() * 2));
    EXPECT_DOUBLE_EQ(legend->font().pointSizeF(), 2 * points);
    EXPECT_DOUBLE_EQ(group->font().pointSizeF(), 2 * points) << "the title too";
    EXPECT_GT(badge->width(), badgeSize.width());
    EXPECT_GT(badge->x(), group->fontMetrics().horizontalAdvance(group->title()));
    EXPECT_LE(main.board->geometry().right(), panel->x()) << "the board gives the panel its room";
    // The pause's words grow with the board.
    main.PauseGame();
    ASSERT_TRUE(main.GamePaused());
    EXPECT_GE(main.findChild<QLabel*>(QStringLiteral("lblPaused"))->font().pointSize(), 2 * 11);
    main.ResumeGame();

    // Only as much as the side that grew less: wide and low is a low panel.
    main.resize(designed.width() * 3, designed.height());
    EXPECT_EQ(panel->width(), panelWidth);

    main.resize(designed);
    EXPECT_EQ(panel->width(), panelWidth);
    EXPECT_EQ(legend->geometry(), legendAt);
    EXPECT_EQ(group->geometry(), groupAt);
    EXPECT_DOUBLE_EQ(legend->font().pointSizeF(), points);
    EXPECT_EQ(badge->size(), badgeSize);
}

TEST(WindowSize, DefaultIsTheLargestWholeBoardInTwoThirdsOfTheScreen)
{
    const QSize board(368, 305), designed(513, 321);
    const struct {
        QSize screen, expected;
    } cases[] = {
        {{800, 600}, designed},      // two thirds hold the board once: as designed
        {{1024, 768}, designed},
        {{1280, 1024}, {1004, 626}}, // twice: 736 x 610, the panel at 626 / 321
        {{1920, 1050}, {1004, 626}}, // the height decides
        {{3840, 2160}, {1985, 1236}},
        {{300, 200}, designed},      // smaller than the game: the window's minimum has its say
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultWindowSize(c.screen, board, designed, 129, 8), c.expected) << c.screen.width();

    EXPECT_DOUBLE_EQ(PanelScale({513, 321}, designed), 1);
    EXPECT_DOUBLE_EQ(PanelScale({1026, 642}, designed), 2);
    EXPECT_DOUBLE_EQ(PanelScale({2052, 963}, designed), 3);
    EXPECT_DOUBLE_EQ(PanelScale({400, 300}, designed), 1);
}

TEST(WindowSize, TheSizeKeptIsTheSizeTheNextRunOpensAt)
{
    QTemporaryDir dir;
    SetAppSettingsFileName(dir.filePath(QStringLiteral("zarnok.ini")));
    {
        TGameWindows windows(dir.filePath(QStringLiteral("VORLAN.INI")));
        EXPECT_EQ(windows.main->size(), QSize(513, 321)) << "nothing kept: the default";
        windows.main->show();
        windows.main->resize(700, 450);
        windows.main->KeepWindowSize();
        EXPECT_EQ(LoadWindowSize(), QSize(700, 450));
    }
    {
        TGameWindows windows(dir.filePath(QStringLiteral("VORLAN.INI")));
        EXPECT_EQ(windows.main->size(), QSize(700, 450));
        windows.main->show();
        // Laid out at once, though the first resize leaves the board alone.
        EXPECT_GT(windows.main->board->width(), 368);
    }
    // A size that is no size means the default.
    OpenAppSettings()->setValue(QStringLiteral("View/WindowSize"), QStringLiteral("large"));
    EXPECT_FALSE(LoadWindowSize().isValid());
    SetAppSettingsFileName(QString());
}

// Both players' key legends: the same label sizes, each line whole inside
// its group box (run at QT_SCALE_FACTOR=2 as well, where a tight label cut
// the descenders off).
TEST_F(Panels, BothKeyLegendsAreAlikeAndWhole)
{
    const char* const legends[2][5] = {{"Label2", "Label3", "Label4", "Label5", "Label6"},
                                       {"Label9", "Label10", "Label11", "Label12", "Label13"}};
    for (int i = 0; i < 5; ++i) {
        auto* one = windows.main->findChild<QLabel*>(legends[0][i]);
        auto* two = windows.main->findChild<QLabel*>(legends[1][i]);
        ASSERT_TRUE(one && two);
        EXPECT_EQ(one->size(), two->size()) << legends[0][i];
        EXPECT_EQ(one->pos(), two->pos()) << legends[0][i];
        for (const QLabel* label : {one, two}) {
            SCOPED_TRACE(label->objectName().toStdString());
            const QFontMetrics metrics(label->font(), label);
            EXPECT_LE(metrics.height(), label->height());
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
            // Clear of the group box's frame.
            const QWidget* group = label->parentWidget();
            EXPECT_LE(label->geometry().right(), group->width() - 4);
            EXPECT_LE(label->geometry().bottom(), group->height() - 3);
        }
    }
}

} // namespace
