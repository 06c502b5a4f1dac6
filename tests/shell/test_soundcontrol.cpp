// SPDX-License-Identifier: MIT
// M on the playfield mutes and unmutes and is kept; M typed into a box does
// nothing to the sound; the program in the background holds every voice.
#include "audio/sound.h"
#include "platform/appsettings.h"
#include "shell/soundcontrol.h"
#include "tests/shell/gamewindows.h"
#include "tests/support/gameplay.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class SoundControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAppSettingsFileName(dir.filePath("zarnok.ini"));
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override { SetAppSettingsFileName(QString()); }

    QTemporaryDir dir;
    QWidget window;
    TSound sound;
    TSoundControl control{sound, &window};
};

TEST_F(SoundControl, MOnThePlayfieldMutesUnmutesAndIsKept)
{
    QTest::keyClick(window.windowHandle(), Qt::Key_M);
    EXPECT_TRUE(sound.Muted());
    TSound next;
    next.LoadSettings();
    EXPECT_TRUE(next.Muted()) << "kept in the game's own settings";

    QTest::keyClick(window.windowHandle(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(sound.Muted()) << "Ctrl+M is not M";
    QTest::keyClick(window.windowHandle(), Qt::Key_M);
    EXPECT_FALSE(sound.Muted());
}

TEST_F(SoundControl, AnMTypedIntoABoxLeavesTheSoundAlone)
{
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QTest::keyClicks(box->focusWidget(), "Mm");
        QTest::keyClick(box->windowHandle(), Qt::Key_M);
        QTest::keyClick(box->focusWidget(), Qt::Key_Return);
    });
    bool ok = false;
    const QString name = QInputDialog::getText(&window, "Zarnok", "Name", QLineEdit::Normal, QString(), &ok);
    EXPECT_EQ(name.toStdString(), "Mmm");
    EXPECT_FALSE(sound.Muted());
}

TEST_F(SoundControl, ABoxOverTheWindowHoldsTheHums)
{
    bool heldWhileUp = false;
    QTimer::singleShot(0, [&] {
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
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(sound.Held());
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(sound.Held());
}

TEST(ConnectSound, TheMainWindowsGameAndPauseReachTheSound)
{
    QTemporaryDir dir;
    SetAppSettingsFileName(dir.filePath("zarnok.ini"));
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
