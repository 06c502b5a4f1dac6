// SPDX-License-Identifier: MIT
// The mouse pointer while the game is played: gone once it stands still,
// back at a movement anywhere over the window or as soon as play stops.
#include "components/chronome.h"
#include "shell/main.h"
#include "shell/pointerhide.h"
#include "tests/shell/gamewindows.h"
#include "tests/support/wait.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class PointerHider : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        child->setGeometry(50, 50, 100, 100); // no mouse tracking of its own
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    bool Blank() const { return window.testAttribute(Qt::WA_SetCursor) && window.cursor().shape() == Qt::BlankCursor; }

    QWidget window;
    QLabel* child = new QLabel(&window);
    bool playing = true;
};

TEST_F(PointerHider, GoesWhileStillAndPlayingAndComesBackAtAMoveOrWhenPlayStops)
{
    TPointerHider hider(&window, [this] { return playing; }, 0);
    hider.Check();
    EXPECT_TRUE(hider.Hidden());
    EXPECT_TRUE(Blank());

    // A movement over a widget that does not track the mouse still counts.
    QTest::mouseMove(child, QPoint(10, 10));
    EXPECT_FALSE(hider.Hidden());
    EXPECT_FALSE(Blank());
    hider.Check();
    EXPECT_TRUE(hider.Hidden());

    playing = false;
    hider.Check();
    EXPECT_FALSE(hider.Hidden());
    EXPECT_FALSE(Blank());
}

TEST_F(PointerHider, AMovementStartsTheWhileAgain)
{
    TPointerHider hider(&window, [this] { return playing; }, 60000);
    QTest::mouseMove(&window, QPoint(5, 5));
    hider.Check();
    EXPECT_FALSE(hider.Hidden()) << "still for less than its while";
}

TEST(PointerOverTheGame, GoesDuringPlayAndIsBackForThePause)
{
    QTemporaryDir dir;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            box->accept();
    });
    answer.start(2);
    TGameWindows windows(dir.filePath("VORLAN.INI"));
    windows.NewMain(3);
    TfrmMain& main = *windows.main;
    main.show();
    auto* hider = main.findChild<TPointerHider*>();
    ASSERT_TRUE(hider);
    ASSERT_TRUE(main.Timer1->Enabled());
    EXPECT_TRUE(WaitUntil([hider] { return hider->Hidden(); }, 20000));

    main.findChild<QAction*>("actPause")->trigger();
    hider->Check();
    EXPECT_FALSE(hider->Hidden());
    main.Timer1->SetEnabled(false);
}

} // namespace
