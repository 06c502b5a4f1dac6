// SPDX-License-Identifier: MIT
// The score panels as the players see them: whose ship is whose, and a
// window that cannot be made so small that the panels are cut off.
#include "shell/main.h"
#include "shell/shipbadge.h"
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

} // namespace
