// SPDX-License-Identifier: MIT
// The Controls dialog with pads: each player's "Keyboard" or pad, a pad's
// buttons caught like keys, pads coming and going while it is open, and Save
// putting the players on their pads, kept by GUID.
#include "input/padinput.h"
#include "platform/appsettings.h"
#include "shell/controls.h"
#include "tests/input/virtualpad.h"

#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/printqt.h"

namespace {

using A = TPlayerAction;

class ControlsPads : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetAppSettingsFileName(dir.filePath("zarnok.ini"));
    }
    void TearDown() override
    {
        dialog.reset();
        SetAppSettingsFileName({});
    }

    void Open()
    {
        pads.Poll();
        dialog = std::make_unique<TfrmControls>(TKeyBindings::Defaults(), nullptr, &pads);
        dialog->show();
    }
    QComboBox* Choice(int player) const { return dialog->InputChoice(player); }
    QStringList Choices(int player) const
    {
        QStringList items;
        for (int i = 0; i < Choice(player)->count(); ++i)
            items << Choice(player)->itemText(i);
        return items;
    }
    void Choose(int player, const QString& text)
    {
        const int index = Choice(player)->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        Choice(player)->setCurrentIndex(index);
        emit Choice(player)->activated(index);
    }
    QPushButton* Button(int player, A action) const { return dialog->PlayerControls(player)->KeyButton(action); }
    void Click(int player, A action) { QTest::mouseClick(Button(player, action), Qt::LeftButton); }
    // A press of a pad's button, as the dialog's timer would see it.
    void Press(TVirtualPad& pad, int button)
    {
        pad.Button(button, true);
        dialog->PollPads();
        pad.Button(button, false);
        dialog->PollPads();
    }

    QTemporaryDir dir;
    TVirtualPads sdl;
    TPadInput pads;
    std::unique_ptr<TfrmControls> dialog;
};

TEST_F(ControlsPads, APlayerOnAPadGetsTheNextButtonPressedOnThatPad)
{
    TVirtualPad pad("Left Pad"), other("Right Pad");
    Open();
    EXPECT_EQ(Choices(2), (QStringList{"Keyboard", "Left Pad", "Right Pad"}));
    EXPECT_EQ(Choice(2)->currentText(), "Keyboard");
    EXPECT_EQ(Button(2, A::Fire)->text(), "Control");

    Choose(2, "Left Pad");
    EXPECT_EQ(dialog->Message(), "Player 2 plays on Left Pad.");
    EXPECT_EQ(Button(2, A::Left)->text(), "D-pad left");
    EXPECT_EQ(Button(2, A::Fire)->text(), "A");
    EXPECT_EQ(Button(1, A::Fire)->text(), "X") << "player 1 stays on the keyboard";

    // A button held since before the click, a press on another pad and a
    // key other than Escape are no answer.
    pad.Button(SDL_CONTROLLER_BUTTON_Y, true);
    dialog->PollPads();
    Click(2, A::Fire);
    EXPECT_EQ(Button(2, A::Fire)->text(), "Press a button...");
    EXPECT_EQ(dialog->Message(), "Press the button on Left Pad for player 2's Fire (Escape or a click cancels).");
    dialog->PollPads();
    Press(other, SDL_CONTROLLER_BUTTON_X);
    QTest::keyClick(Button(2, A::Fire), Qt::Key_Z);
    EXPECT_TRUE(dialog->Capturing());
    Press(pad, SDL_CONTROLLER_BUTTON_X);
    EXPECT_FALSE(dialog->Capturing());
    EXPECT_EQ(dialog->PadChoice(2).Bindings[A::Fire], SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(Button(2, A::Fire)->text(), "X");
    EXPECT_EQ(dialog->Message(), "Player 2's Fire is now X.");
    EXPECT_EQ(dialog->Bindings(), TKeyBindings::Defaults()) << "the keys are not touched";

    // Start stays the pause; a button on another action is refused.
    Click(2, A::Thrust);
    Press(pad, SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(dialog->Capturing());
    EXPECT_EQ(dialog->Message(), "Start pauses the game: press another button for player 2's Thrust (Escape or a click cancels).");
    Press(pad, SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(dialog->Capturing());
    EXPECT_EQ(dialog->Message(), "B is player 2's Hyperspace button.");
    EXPECT_EQ(dialog->PadChoice(2).Bindings[A::Thrust], SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);

    // Escape cancels; Restore defaults brings the pad's buttons back too.
    Click(2, A::Left);
    QTest::keyClick(Button(2, A::Left), Qt::Key_Escape);
    EXPECT_FALSE(dialog->Capturing());
    EXPECT_EQ(Button(2, A::Left)->text(), "D-pad left");
    dialog->RestoreDefaults();
    EXPECT_EQ(dialog->PadChoice(2).Bindings, TPadBindings::Defaults());
    EXPECT_EQ(Choice(2)->currentText(), "Left Pad");
}

TEST_F(ControlsPads, SavePutsThePlayersOnTheirPadsAndCancelChangesNothing)
{
    TVirtualPad pad;
    Open();
    Choose(1, pad.Name());
    dialog->reject();
    EXPECT_FALSE(pads.OnPad(1));
    EXPECT_FALSE(OpenAppSettings()->childGroups().contains("Pads"));

    Open();
    Choose(1, pad.Name());
    Click(1, A::Hyperspace);
    Press(pad, SDL_CONTROLLER_BUTTON_Y);
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << dialog->Message().toStdString();
    EXPECT_TRUE(pads.PlayerPadConnected(1));
    EXPECT_EQ(pads.Bindings(1)[A::Hyperspace], SDL_CONTROLLER_BUTTON_Y);

    // The next start finds the same pad for player 1 by its GUID.
    TPadInput later;
    later.Load(*OpenAppSettings());
    EXPECT_EQ(later.PlayerPad(1), pad.Guid());
    EXPECT_EQ(later.Bindings(1)[A::Hyperspace], SDL_CONTROLLER_BUTTON_Y);
    EXPECT_FALSE(later.OnPad(2));
}

TEST_F(ControlsPads, PadsComeAndGoWhileOpenAndOneServesOnePlayer)
{
    Open();
    EXPECT_EQ(Choices(1), QStringList{"Keyboard"});
    auto pad = std::make_unique<TVirtualPad>();
    dialog->PollPads();
    EXPECT_EQ(Choices(1), (QStringList{"Keyboard", pad->Name()}));

    Choose(1, pad->Name());
    Choose(2, pad->Name());
    EXPECT_EQ(Choice(1)->currentText(), "Keyboard");
    EXPECT_EQ(Choice(2)->currentText(), pad->Name());

    // Pulled out, it stays player 2's choice, shown as away.
    pad.reset();
    dialog->PollPads();
    EXPECT_EQ(Choices(2), (QStringList{"Keyboard", "Zarnok Test Pad (not connected)"}));
    EXPECT_EQ(Choice(2)->currentIndex(), 1);
    EXPECT_EQ(Choices(1), QStringList{"Keyboard"});
}

} // namespace
