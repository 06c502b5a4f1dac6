// SPDX-License-Identifier: MIT
// The game played with pads: the real main window driven frame by frame, a
// virtual pad beside the keyboard, pads plugged in and pulled out in play.
#include "game/ship.h"
#include "platform/appsettings.h"
#include "shell/controls.h"
#include "shell/gamebox.h"
#include "shell/padbox.h"
#include "shell/padhost.h"
#include "tests/input/virtualpad.h"
#include "tests/shell/gamewindows.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// Each test drives the window by hand: settings are saved first, Start makes the window, and
// frames run only when asked for. Modal boxes block the test in their own event loop, so a timer
// ticking in that loop has to answer them.
class PadGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetAppSettingsFileName(dir.filePath(QStringLiteral("zarnok.ini")));
        // The first wave's box is answered as soon as it shows, the Controls
        // dialog by the test.
        QObject::connect(&answer, &QTimer::timeout, [this] {
            // Each callback is cleared before it is called, so it serves one box only. A message
            // box with no callback waiting is simply accepted; a Controls dialog with none is left
            // open, so onControls must be set before it is shown.
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && onBox)
                std::exchange(onBox, nullptr)(*box);
            else if (box && !onBox)
                box->accept();
            else if (auto* controls = qobject_cast<TfrmControls*>(modal); controls && onControls)
                std::exchange(onControls, nullptr)(*controls);
        });
        answer.start(2);
    }
    void TearDown() override { SetAppSettingsFileName(QString()); }

    // Kept out of SetUp so that a test can first save the pads the window will find in the
    // settings.
    void Start() { windows.NewMain(4242); }
    // Calls the frame handler directly, so exactly n frames pass however fast the machine is.
    void Frame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            windows.main->ftTimer(nullptr);
    }
    // sendEvent delivers before it returns, so the key is already down or up at the next Frame.
    void Key(Qt::Key key, bool down)
    {
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, 0, 0, 0);
        QApplication::sendEvent(windows.main.get(), &event);
    }
    QLabel* Label(const char* name) const { return windows.main->findChild<QLabel*>(name); }
    QLabel* Notice() const { return windows.main->Pads->Notice(); }

    // Declared first, so destroyed last, after the window.
    TVirtualPads sdl;
    QTemporaryDir dir;
    QTimer answer;
    std::function<void(TfrmControls&)> onControls;
    // Set: the next message box is the test's to answer.
    std::function<void(QMessageBox&)> onBox;
    // Must stay below dir, whose path its initialiser uses.
    TGameWindows windows{dir.filePath(QStringLiteral("VORLAN.INI"))};
};

TEST_F(PadGame, PlayerTwoOnThePadKeptFromLastTimePlayerOneOnTheKeyboard)
{
    TVirtualPad pad;
    {
        // Writes the choice as an earlier run would have, and is gone again before the window is
        // made.
        TPadInput pads;
        pads.Poll();
        pads.SetPlayerPad(2, pad.Guid());
        pads.Save(*OpenAppSettings());
    }
    Start();
    EXPECT_TRUE(Notice()->isHidden()) << "a pad there at start is no news";
    EXPECT_EQ(Label("Label9")->text(), "D-pad left = Left");
    EXPECT_EQ(Label("Label11")->text(), "R shoulder = Thrust");
    EXPECT_EQ(Label("Label13")->text(), "B = Hyperspace");
    // Player 1's legend still names a key: the saved pad changed player 2's side alone.
    EXPECT_EQ(Label("Label2")->text(), "A = Left");

    Key(Qt::Key_A, true);
    // Full right on the stick against A, player 1's left key, in the same frame: the ships must
    // turn opposite ways, each by its own device.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Frame();
    EXPECT_EQ(windows.main->Ship1->Spin, spCounterClockwise);
    EXPECT_EQ(windows.main->Ship2->Spin, spClockwise);
    Key(Qt::Key_A, false);

    // Player 2's keys on the keyboard are not theirs any more.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    Key(Qt::Key_Shift, true);
    Frame();
    EXPECT_FALSE(windows.main->Ship2->Thrusting);
    EXPECT_EQ(windows.main->Ship2->Spin, spNone);
    Key(Qt::Key_Shift, false);
    pad.Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    Frame();
    EXPECT_TRUE(windows.main->Ship2->Thrusting);
}

TEST_F(PadGame, PadPluggedInIsAnnouncedAndPulledOutStopsTheShip)
{
    {
        // Unplugged at the end of the block, so the settings name a pad that is absent when the
        // window starts.
        TVirtualPad earlier;
        TPadInput pads;
        pads.Poll();
        pads.SetPlayerPad(1, earlier.Guid());
        pads.Save(*OpenAppSettings());
    }
    Start();
    Frame();
    EXPECT_TRUE(Notice()->isHidden());

    TVirtualPad stranger("Stranger Pad");
    Frame();
    ASSERT_FALSE(Notice()->isHidden());
    EXPECT_EQ(Notice()->text(), "Pad connected: choose it in Controls (F1)");
    // The frame that raised the notice counts as the first. Were NoticeFrames 3, the notice would
    // still show after two more frames and be gone after the next.
    Frame(TPadHost::NoticeFrames - 1);
    EXPECT_FALSE(Notice()->isHidden());
    Frame();
    EXPECT_TRUE(Notice()->isHidden());

    // Player 1's pad comes back and is pulled out again with the stick held.
    auto pad = std::make_unique<TVirtualPad>();
    // The new pad has the default name, as the saved one had, and is taken for player 1's by its
    // Guid; the stranger above was not.
    Frame();
    EXPECT_EQ(Notice()->text(), "Player 1's pad is back");
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    Frame();
    EXPECT_EQ(windows.main->Ship1->Spin, spCounterClockwise);
    // The stick is never centred, so the unplugging itself must end the turn, or the ship would
    // spin on.
    pad.reset();
    Frame();
    EXPECT_EQ(windows.main->Ship1->Spin, spNone);
    EXPECT_EQ(Notice()->text(), "Player 1's pad was unplugged");
    EXPECT_TRUE(windows.main->GamePaused());
}

TEST_F(PadGame, StartOnAPlayersPadPausesAndPlaysOnAndItsFireSaysReady)
{
    TVirtualPad pad;
    {
        TPadInput pads;
        pads.Poll();
        pads.SetPlayerPad(1, pad.Guid());
        pads.Save(*OpenAppSettings());
    }
    Start();
    Frame();
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    Frame();
    ASSERT_TRUE(windows.main->GamePaused());
    pad.Button(SDL_CONTROLLER_BUTTON_START, false);
    // Frames stand still for the pads during a pause, so the test polls them through PausePoll
    // instead.
    windows.main->PausePoll(10);
    EXPECT_TRUE(windows.main->GamePaused()) << "letting go of Start is no second press";

    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    windows.main->PausePoll(10);
    EXPECT_TRUE(windows.main->PauseState().IsReady(1));
    EXPECT_FALSE(windows.main->PauseState().IsReady(2));

    // Start, pressed afresh, ends the pause although player 2 never said ready.
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    windows.main->PausePoll(10);
    EXPECT_FALSE(windows.main->GamePaused());
}

TEST_F(PadGame, PlayersChooseAPadInControlsDuringAGame)
{
    TVirtualPad pad;
    Start();
    Frame();
    bool shown = false;
    // Runs from the timer while ShowControlsDialog is still waiting, so the locals it refers to
    // are alive.
    onControls = [&](TfrmControls& dialog) {
        shown = true;
        QComboBox* choice = dialog.InputChoice(2);
        choice->setCurrentIndex(choice->findText(pad.Name()));
        // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the test
        // emits it itself.
        emit choice->activated(choice->currentIndex());
        dialog.accept();
    };
    windows.main->ShowControlsDialog();
    ASSERT_TRUE(shown);
    // The dialog paused the game; P plays on.
    windows.main->ResumeGame();

    EXPECT_EQ(Label("Label12")->text(), "A = Fire");
    // Player 1 was not touched and keeps the keyboard legend.
    EXPECT_EQ(Label("Label5")->text(), "X = Fire");
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    Frame();
    EXPECT_EQ(windows.main->Ship2->Spin, spCounterClockwise);
}

TEST_F(PadGame, APlayersPadAnswersTheBoxesOnlyWithAFreshPress)
{
    TVirtualPad pad, stranger("Stranger Pad");
    {
        TPadInput pads;
        pads.Poll();
        pads.SetPlayerPad(2, pad.Guid());
        pads.Save(*OpenAppSettings());
    }
    Start();
    // Fire still held from play as the box comes up.
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    // Builds a callback for onBox that tries every press that must not count before the one that
    // must. The button is captured by value because the callback outlives this call.
    auto answerWith = [&](int button) {
        return [&, button](QMessageBox& box) {
            auto* answer = box.findChild<TPadBoxAnswer*>();
            // A failure leaves only the callback; the timer then accepts the box, so the test does
            // not hang.
            ASSERT_NE(answer, nullptr);
            // Let go and pressed again at once: too soon, and it starts the
            // guard again.
            pad.Button(SDL_CONTROLLER_BUTTON_A, false);
            answer->Poll();
            pad.Button(SDL_CONTROLLER_BUTTON_A, true);
            answer->Poll();
            pad.Button(SDL_CONTROLLER_BUTTON_A, false);
            // With Fire up for GuardPolls polls in a row the guard runs out, and the early press
            // must not have closed the box.
            for (int i = 0; i < TPadBoxAnswer::GuardPolls; ++i)
                answer->Poll();
            EXPECT_TRUE(box.isVisible());
            // A pad nobody is on answers nothing.
            stranger.Button(button, true);
            answer->Poll();
            stranger.Button(button, false);
            EXPECT_TRUE(box.isVisible());
            pad.Button(button, true);
            answer->Poll();
            pad.Button(button, false);
            // The release is polled too, so the box may close on either the press or the release.
            answer->Poll();
            if (box.isVisible()) {
                ADD_FAILURE() << "the box was not answered";
                box.reject();
            }
        };
    };
    // B answers no. The callback is used up by each box, so it is set anew for every one below.
    onBox = answerWith(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(AskGameQuestion(windows.main.get(), QStringLiteral("Play Again?")));
    // Fire is held again as the second box opens, so that the very button that says yes must first
    // be let go.
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    onBox = answerWith(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(AskGameQuestion(windows.main.get(), QStringLiteral("Play Again?")));
    onBox = answerWith(SDL_CONTROLLER_BUTTON_START);
    ShowGameMessage(windows.main.get(), QStringLiteral("Get Ready for Wave 2"));
}

} // namespace
