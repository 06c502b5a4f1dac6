// SPDX-License-Identifier: MIT
// M on the playfield mutes and unmutes and is kept; M typed into a box does
// nothing to the sound; the program in the background holds every voice.
#include "audio/sound.h"
#include "platform/appsettings.h"
#include "shell/soundcontrol.h"
#include "tests/shell/gamewindows.h"
#include "tests/support/gameplay.h"
#include "tests/support/wait.h"

#include "shell/gamebox.h"
#include "shell/keyguard.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QInputDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh folder, window, sound and control. The members are constructed before
// SetUp runs, so the settings name set there counts only for what is read or written after
// construction.
class SoundControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAppSettingsFileName(dir.filePath("zarnok.ini"));
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        // Keys sent to a window that is not active may be lost, so a test that cannot get the
        // window active stops here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The settings name is shared by the whole process. It is cleared here, before the destructor
    // of dir deletes the folder it points into.
    void TearDown() override { SetAppSettingsFileName(QString()); }

    QTemporaryDir dir;
    QWidget window;
    TSound sound;
    // Declared last because it is given both sound and window: members are destroyed in reverse
    // order, so it goes first.
    TSoundControl control{sound, &window};
};

TEST_F(SoundControl, MOnThePlayfieldMutesUnmutesAndIsKept)
{
    // Sent to the QWindow, not to a widget, so that Qt chooses the receiver as it does for a real
    // key press.
    QTest::keyClick(window.windowHandle(), Qt::Key_M);
    EXPECT_TRUE(sound.Muted());
    // A second TSound shares no state with the first. It can come up muted only if the key press
    // itself saved the setting, as the test never saves.
    TSound next;
    next.LoadSettings();
    EXPECT_TRUE(next.Muted()) << "kept in the game's own settings";

    // The sound is muted at this point, so a Ctrl+M taken for M would show as an unmute.
    QTest::keyClick(window.windowHandle(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(sound.Muted()) << "Ctrl+M is not M";
    QTest::keyClick(window.windowHandle(), Qt::Key_M);
    EXPECT_FALSE(sound.Muted());
}

TEST_F(SoundControl, TheSoundMenuMutesAndSetsTheVolumeAndTheMarkFollows)
{
    auto* mute = window.findChild<QAction*>("actMute");
    auto* mark = window.findChild<QWidget*>("muteMark");
    ASSERT_TRUE(mute && mark);
    auto* entry = window.findChild<QAction*>("actSound");
    ASSERT_TRUE(entry && entry->menu());
    EXPECT_TRUE(window.actions().contains(entry)) << "in the window's context menu";
    EXPECT_TRUE(mute->text().endsWith("\tM")) << "the menu shows the key";
    EXPECT_TRUE(window.findChild<QAction*>("actVolume80")->isChecked());
    EXPECT_TRUE(mark->isHidden());

    mute->trigger();
    EXPECT_TRUE(sound.Muted());
    EXPECT_TRUE(mute->isChecked());
    EXPECT_FALSE(mark->isHidden());
    EXPECT_TRUE(window.rect().contains(mark->geometry()));
    // The window is 200 wide, so the left edge of the mark must lie beyond 100.
    EXPECT_GT(mark->geometry().left(), window.width() / 2) << "in the top right corner";
    // M and the menu are one switch.
    QTest::keyClick(window.windowHandle(), Qt::Key_M);
    EXPECT_FALSE(sound.Muted());
    EXPECT_FALSE(mute->isChecked());
    EXPECT_TRUE(mark->isHidden());
    QTest::keyClick(window.windowHandle(), Qt::Key_M);
    // Left muted on purpose, so that the volume picked next has something to undo.
    EXPECT_TRUE(mute->isChecked());

    // A volume picked is heard: it unmutes, and both are kept.
    window.findChild<QAction*>("actVolume40")->trigger();
    EXPECT_EQ(sound.Volume(), 40);
    EXPECT_FALSE(sound.Muted());
    EXPECT_TRUE(mark->isHidden());
    EXPECT_TRUE(window.findChild<QAction*>("actVolume40")->isChecked());
    EXPECT_FALSE(window.findChild<QAction*>("actVolume80")->isChecked());
    TSound next;
    next.LoadSettings();
    EXPECT_EQ(next.Volume(), 40);
    EXPECT_FALSE(next.Muted());

    // The mark keeps to the corner as the board grows.
    mute->trigger();
    window.resize(600, 400);
    // In the 200 wide window the mark lay within 0 to 199, so a right edge beyond 500 proves that
    // it moved. The move may come only once events are handled, hence the wait.
    EXPECT_TRUE(WaitUntil([&] { return mark->geometry().right() > 500; }));
    EXPECT_LT(mark->geometry().top(), 50);
}

TEST_F(SoundControl, AnMTypedIntoABoxLeavesTheSoundAlone)
{
    // Queued before getText, which blocks in an event loop of its own; the lambda runs inside that
    // loop.
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        // Until the box is active the keys go to whatever has the focus.
        if (!QTest::qWaitForWindowActive(box) || box->focusWidget() == nullptr) {
            ADD_FAILURE() << "the box never got the keyboard";
            // Without this getText would never return and the test would hang.
            box->close();
            return;
        }
        QTest::keyClicks(box->focusWidget(), "Mm");
        // The third M goes through the window, the way that mutes on the playfield. Three is odd:
        // if each press toggled, the sound would end up muted.
        QTest::keyClick(box->windowHandle(), Qt::Key_M);
        QTest::keyClick(box->focusWidget(), Qt::Key_Return);
    });
    bool ok = false;
    const QString name = QInputDialog::getText(&window, "Zarnok", "Name", QLineEdit::Normal, QString(), &ok);
    EXPECT_EQ(name.toStdString(), "Mmm");
    EXPECT_FALSE(sound.Muted());
}

qint64 gNow = 0;
qint64 FakeClock() { return gNow; }

// The game's own boxes ("Get Ready", a question) let M through, and stay up.
TEST_F(SoundControl, MMutesWhileAGameBoxIsUp)
{
    TKeyGuard::SetClock(&FakeClock);
    gNow = 0;
    bool stayed = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(box));
        // Moves the fake clock a second past the guard time without waiting.
        gNow = TKeyGuard::GuardMs + 1000; // the players' hands are off the keys
        QTest::keyClick(box->windowHandle(), Qt::Key_M);
        // Noted before the close, since the box is gone by the time ShowGameMessage returns.
        stayed = box->isVisible();
        box->close();
    });
    ShowGameMessage(&window, "Get Ready for Wave 1");
    // The clock belongs to the class, so a fake left in place would reach later tests.
    TKeyGuard::SetClock(nullptr);
    EXPECT_TRUE(sound.Muted());
    EXPECT_TRUE(stayed);
}

TEST_F(SoundControl, ABoxOverTheWindowHoldsTheHums)
{
    bool heldWhileUp = false;
    QTimer::singleShot(0, [&] {
        // Sampled while the box is up, because the hold is expected to end with it.
        heldWhileUp = sound.PlayStopped();
        QApplication::activeModalWidget()->close();
    });
    QMessageBox::information(&window, "Zarnok", "Get Ready for Wave 2");
    EXPECT_TRUE(heldWhileUp);
    EXPECT_FALSE(sound.PlayStopped());
}

TEST_F(SoundControl, TheProgramInTheBackgroundHoldsTheSound)
{
    EXPECT_FALSE(sound.Held());
    // Emitting the signal by hand tests the reaction without really sending the program to the
    // background.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(sound.Held());
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(sound.Held());
}

TEST(ConnectSound, TheMainWindowsGameAndPauseReachTheSound)
{
    QTemporaryDir dir;
    SetAppSettingsFileName(dir.filePath("zarnok.ini"));
    // Declared outside the inner block so that it outlives the windows, whose game keeps a pointer
    // to it.
    TSound sound;
    {
        TBoxAnswerer answerer;
        TGameWindows windows(dir.filePath("VORLAN.INI"));
        windows.NewMain(5);
        ConnectSound(sound, *windows.main);
        EXPECT_EQ(windows.main->Game.Events(), &sound);

        windows.main->PauseGame();
        EXPECT_TRUE(sound.Held());
        windows.main->ResumeGame();
        EXPECT_FALSE(sound.Held());
    }
    SetAppSettingsFileName(QString());
}

} // namespace
