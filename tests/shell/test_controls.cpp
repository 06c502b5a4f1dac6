// SPDX-License-Identifier: MIT
// The Controls dialog, driven by clicks and key events as players would:
// capturing a key, refusals, Escape, restoring the defaults, saving, and the
// test of both players' keys held together.
#include "input/keybindings.h"
#include "platform/appsettings.h"
#include "platform/keystate.h"
#include "shell/controls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/support/printqt.h"


namespace {

using A = TPlayerAction;

// Each test gets its own folder and its own dialog on the default keys, shown before the test body
// runs. The tests send Qt events to it and read back its texts, its bindings and whether it is
// capturing or testing. Saves go to the settings file name, which outlives one test and so is set
// again in TearDown.
class ControlsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder starts empty, so no settings file exists until a test saves or writes one.
        // The dialog is a member and already built by now; a save has to use the name in force
        // when it happens.
        SetAppSettingsFileName(dir.filePath("zarnok.ini"));
        dialog.show();
    }
    void TearDown() override { SetAppSettingsFileName({}); }

    // Clicks the action's button and presses the key, as a player does.
    void Capture(int player, A action, Qt::Key key)
    {
        QTest::mouseClick(dialog.PlayerControls(player)->KeyButton(action), Qt::LeftButton);
        EXPECT_TRUE(dialog.Capturing());
        // The key goes to the button just clicked, where Qt would normally take Space as another
        // click. This way the tests show that capturing comes first.
        QTest::keyClick(dialog.PlayerControls(player)->KeyButton(action), key);
    }
    QString ButtonText(int player, A action) { return dialog.PlayerControls(player)->KeyButton(action)->text(); }
    // Sends presses only, so the keys stay down until LetGo names them. The test of keys held
    // together depends on this, as keyClick would release each key at once.
    void Hold(std::initializer_list<Qt::Key> keys)
    {
        for (Qt::Key key : keys)
            QTest::keyPress(&dialog, key);
    }
    void LetGo(std::initializer_list<Qt::Key> keys)
    {
        for (Qt::Key key : keys)
            QTest::keyRelease(&dialog, key);
    }

    // Declared before the dialog, so it is destroyed after it: the folder is still there while the
    // dialog goes.
    QTemporaryDir dir;
    TfrmControls dialog{TKeyBindings::Defaults()};
};

TEST_F(ControlsDialog, ShowsEachPlayersKeys)
{
    EXPECT_EQ(ButtonText(1, A::Hyperspace), "ESC");
    EXPECT_EQ(ButtonText(2, A::Fire), "Control");
    EXPECT_EQ(dialog.PlayerControls(2)->title(), "Player 2");
}

TEST_F(ControlsDialog, APressedKeyGoesOnTheClickedAction)
{
    Capture(2, A::Thrust, Qt::Key_Up);
    EXPECT_FALSE(dialog.Capturing());
    EXPECT_EQ(dialog.Bindings().Key(2, A::Thrust), vk::Up);
    EXPECT_EQ(ButtonText(2, A::Thrust), "Up Arrow");
    EXPECT_EQ(dialog.Message(), "Player 2's Thrust is now Up Arrow.");
    // Space and Enter are keys here, not clicks of a button or of Save.
    Capture(1, A::Fire, Qt::Key_Space);
    Capture(2, A::Fire, Qt::Key_Return);
    EXPECT_EQ(dialog.Bindings().Key(1, A::Fire), vk::Space);
    EXPECT_EQ(dialog.Bindings().Key(2, A::Fire), vk::Return);
    EXPECT_TRUE(dialog.isVisible());
    // A captured key changes only the dialog's own bindings. Nothing reaches the file before the
    // dialog is accepted.
    EXPECT_FALSE(QFile::exists(AppSettingsFileName()));
}

TEST_F(ControlsDialog, ARefusedKeySaysWhoHasItAndChangesNothing)
{
    Capture(1, A::Fire, Qt::Key_K);
    EXPECT_EQ(dialog.Message(), "K is already player 2's Left key.");
    EXPECT_EQ(ButtonText(1, A::Fire), "X");
    Capture(2, A::Left, Qt::Key_P);
    EXPECT_EQ(dialog.Message(), "P pauses the game, so it cannot be a player's key.");
    // The same button is clicked twice running. Were the refusal of P to leave the dialog
    // capturing, this click would cancel it and the check in Capture would fail; a refusal
    // therefore ends the capture.
    Capture(2, A::Left, Qt::Key_F1);
    EXPECT_EQ(dialog.Message(), "F1 opens the Controls dialog, so it cannot be a player's key.");
    EXPECT_EQ(dialog.Bindings(), TKeyBindings::Defaults());
}

// Escape is player 1's hyperspace key by default: while a key is asked for
// it is a key like any other, and a click takes the question back.
TEST_F(ControlsDialog, EscapeIsAKeyWhileCapturingAndAClickCancels)
{
    // Moves Hyperspace off Escape first, so that choosing Escape next is a real change and not the
    // key it already had.
    Capture(1, A::Hyperspace, Qt::Key_H);
    Capture(1, A::Hyperspace, Qt::Key_Escape);
    EXPECT_EQ(dialog.Bindings().Key(1, A::Hyperspace), vk::Escape) << "Escape chosen again";
    EXPECT_EQ(dialog.Message(), "Player 1's Hyperspace is now ESC.");
    Capture(2, A::Fire, Qt::Key_Escape);
    EXPECT_EQ(dialog.Message(), "ESC is already player 1's Hyperspace key.");
    EXPECT_TRUE(dialog.isVisible());

    QPushButton* fire = dialog.PlayerControls(2)->KeyButton(A::Fire);
    // Two places for the cancelling click: the button that asked, and the player's box around the
    // buttons. The casts give the list a single element type.
    for (QWidget* elsewhere : {static_cast<QWidget*>(fire), static_cast<QWidget*>(dialog.PlayerControls(1))}) {
        QTest::mouseClick(fire, Qt::LeftButton);
        ASSERT_TRUE(dialog.Capturing());
        EXPECT_TRUE(dialog.Message().contains("a click cancels")) << dialog.Message().toStdString();
        QTest::mouseClick(elsewhere, Qt::LeftButton);
        EXPECT_FALSE(dialog.Capturing());
        EXPECT_EQ(ButtonText(2, A::Fire), "Control");
    }
    // Another action's button asks for that one's key instead.
    QTest::mouseClick(fire, Qt::LeftButton);
    // Fire is still waiting for its key here. The click moves the question to Left, so J must land
    // there and Fire must keep Control.
    QTest::mouseClick(dialog.PlayerControls(2)->KeyButton(A::Left), Qt::LeftButton);
    EXPECT_TRUE(dialog.Capturing());
    QTest::keyClick(dialog.PlayerControls(2)->KeyButton(A::Left), Qt::Key_J);
    EXPECT_EQ(dialog.Bindings().Key(2, A::Left), vk::LetterA + ('J' - 'A'));
    EXPECT_EQ(dialog.Bindings().Key(2, A::Fire), vk::Control);
    // Not capturing, Escape closes the dialog without saving.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(ControlsDialog, RestoreDefaultsThenSaveKeepsTheDesignedKeysInTheFile)
{
    Capture(1, A::Left, Qt::Key_Q);
    Capture(2, A::Right, Qt::Key_Semicolon);
    QTest::mouseClick(dialog.RestoreButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.Bindings(), TKeyBindings::Defaults());
    EXPECT_EQ(ButtonText(1, A::Left), "A");
    // Changes a key again after the restore, so that the saved bindings differ from the defaults
    // and the comparison below can tell them apart.
    Capture(1, A::Left, Qt::Key_Q);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QStringList warnings;
    // Reads the file through a separate QSettings, so the check rests on what was written and not
    // on what the dialog holds.
    QSettings settings(AppSettingsFileName(), QSettings::IniFormat);
    const TKeyBindings saved = TKeyBindings::Load(settings, &warnings);
    EXPECT_EQ(saved, dialog.Bindings());
    EXPECT_EQ(saved.Key(1, A::Left), 'Q');
}

TEST_F(ControlsDialog, ASaveThatFailsSaysSoAndStaysOpen)
{
    // A folder stands where the settings file should be written, which makes the save fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    SetAppSettingsFileName(dir.filePath("folder"));
    Capture(1, A::Left, Qt::Key_Q);
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.Message().contains("could not be saved"));
}

// A player started from the desktop sees no terminal: the damaged file's
// new name is told in a box, once, and the keys are saved all the same.
TEST_F(ControlsDialog, ADamagedFileKeptAsideIsToldInABoxOnce)
{
    {
        // The inner block closes the file, and so flushes it, before the dialog saves over the
        // same name.
        QFile file(AppSettingsFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The damage is the second section's header, which lacks its closing bracket.
        file.write("[View]\nMode=Whole pixels\n[Player1Keys\nFire=Q\n");
    }
    QStringList told;
    QTimer answer;
    answer.setInterval(0);
    // The box runs its own event loop inside accept(), so only something already scheduled can
    // answer it. The timer fires on each turn of that loop and notes one text for each box it
    // closes.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told << box->text();
            box->accept();
        }
    });
    answer.start();
    Capture(1, A::Left, Qt::Key_Q);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("zarnok.ini.damaged"))) << told[0].toStdString();
    EXPECT_TRUE(QFile::exists(AppSettingsFileName() + QStringLiteral(".damaged")));

    // The second save meets the file the first one wrote. The timer is still running, so another
    // box would be added to the list.
    dialog.show();
    Capture(1, A::Left, Qt::Key_W);
    dialog.accept();
    QCoreApplication::processEvents();
    EXPECT_EQ(told.size(), 1) << "a sound file was said damaged";
    EXPECT_EQ(QSettings(AppSettingsFileName(), QSettings::IniFormat).value("Player1Keys/Left").toString(), "W");
}

TEST_F(ControlsDialog, ShowControlsHandsBackOnlySavedKeys)
{
    TKeyBindings bindings = TKeyBindings::Defaults();
    // ShowControls returns only once its dialog is closed, so the answer must be queued before the
    // call. The flag is captured by value because the queued call runs after this lambda has
    // returned.
    auto answer = [](bool save) {
        QTimer::singleShot(0, [save] {
            auto* box = qobject_cast<TfrmControls*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            QTest::mouseClick(box->PlayerControls(1)->KeyButton(A::Fire), Qt::LeftButton);
            QTest::keyClick(box, Qt::Key_Q);
            save ? box->accept() : box->reject();
        });
    };
    answer(false);
    // After a reject the caller's bindings must be untouched although Q was captured in the
    // dialog, and no file may appear.
    EXPECT_FALSE(ShowControls(nullptr, bindings));
    EXPECT_EQ(bindings, TKeyBindings::Defaults());
    EXPECT_FALSE(QFile::exists(AppSettingsFileName()));
    answer(true);
    EXPECT_TRUE(ShowControls(nullptr, bindings));
    EXPECT_EQ(bindings.Key(1, A::Fire), 'Q');
}

TEST_F(ControlsDialog, TestTogetherLightsEachKeyAndPassesWithAllSix)
{
    QTest::mouseClick(dialog.TestButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog.Testing());
    EXPECT_TRUE(dialog.TestReport().startsWith("Player 1: hold A, Z and X."));
    // Four of the six keys: Shift and Control are still missing, so the test goes on.
    Hold({Qt::Key_A, Qt::Key_Z, Qt::Key_X, Qt::Key_K});
    EXPECT_EQ(dialog.KeyLight(0)->text(), "A");
    EXPECT_NE(dialog.KeyLight(0)->styleSheet(), dialog.KeyLight(4)->styleSheet()); // A lit, Shift not
    // A slip of one key, pressed again at once, does not end the test.
    LetGo({Qt::Key_A});
    EXPECT_TRUE(dialog.Testing());
    Hold({Qt::Key_A, Qt::Key_Shift});
    // X11 sends release and press pairs while a key is held; they are no slip.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&dialog, &repeat);
    // Control is the sixth key down, after A, Z, X, K and Shift. The test ends on this press,
    // without waiting for a release.
    Hold({Qt::Key_Control});
    EXPECT_FALSE(dialog.Testing());
    EXPECT_EQ(dialog.TestReport(), "This keyboard reports all six keys together: these keys suit two players.");
    EXPECT_FALSE(dialog.SuggestionButton()->isEnabled());
    EXPECT_EQ(dialog.TestButton()->text(), "Test together");
    // The keys are free again for the dialog once the test is over.
    LetGo({Qt::Key_A, Qt::Key_Z, Qt::Key_X, Qt::Key_K, Qt::Key_Shift, Qt::Key_Control});
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ControlsDialog, AFailedTestNamesTheDroppedKeysAndItsSuggestionCanBeTestedAtOnce)
{
    QTest::mouseClick(dialog.TestButton(), Qt::LeftButton);
    // Shift is left out to play a keyboard that drops it.
    Hold({Qt::Key_K, Qt::Key_L, Qt::Key_X, Qt::Key_A, Qt::Key_Z, Qt::Key_Control});
    // L is not asked for; Shift never arrives.
    LetGo({Qt::Key_K, Qt::Key_L, Qt::Key_X, Qt::Key_A, Qt::Key_Z});
    EXPECT_TRUE(dialog.Testing());
    // A test short of a key ends only when the last of its held keys is let go; with Control still
    // down it was running.
    LetGo({Qt::Key_Control});
    EXPECT_FALSE(dialog.Testing());
    // The held keys are named in the order of the lights, A, Z, X, K, Control, not in the order
    // they were pressed, and L is left out.
    EXPECT_TRUE(dialog.TestReport().startsWith(
        "This keyboard cannot report Shift while A, Z, X, K and Control are held: choose other keys for one player."))
        << qPrintable(dialog.TestReport());
    EXPECT_TRUE(dialog.TestReport().contains("player 2 Left Arrow = Left")) << qPrintable(dialog.TestReport());
    ASSERT_TRUE(dialog.SuggestionButton()->isEnabled());
    EXPECT_NE(dialog.KeyLight(4)->styleSheet(), dialog.KeyLight(3)->styleSheet()); // Shift shown dropped

    // One click puts the suggested key into the bindings and starts a new test, so light 3 changes
    // from K to Left Arrow.
    QTest::mouseClick(dialog.SuggestionButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.Bindings().Key(2, A::Left), vk::Left);
    EXPECT_EQ(ButtonText(2, A::Left), "Left Arrow");
    EXPECT_TRUE(dialog.Testing());
    EXPECT_EQ(dialog.KeyLight(3)->text(), "Left Arrow");
}

TEST_F(ControlsDialog, EscapeStopsATestItIsNotPartOf)
{
    QTest::mouseClick(dialog.TestButton(), Qt::LeftButton);
    Hold({Qt::Key_A});
    // Escape is player 1's Hyperspace key, but the test asks for only three keys of each player
    // and that is not one. Here it stops the test and leaves the dialog open, where otherwise it
    // would close it.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.Testing());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.TestReport(), "The test was stopped.");
}

} // namespace
