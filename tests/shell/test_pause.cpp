// SPDX-License-Identifier: MIT
// The pause: its rules as a plain value, and the main window under it: no
// frame runs and no tick piles up, both players say ready with their fire
// keys, P plays on at once, and the program pauses on its own.
#include "components/chronome.h"
#include "game/ship.h"
#include "shell/main.h"
#include "shell/pause.h"
#include "surface/wingpnt.h"
#include "tests/shell/gamewindows.h"
#include "tests/support/printqt.h"
#include "tests/support/ticks.h"
#include "tests/support/wait.h"

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QFontMetrics>
#include <QLocale>
#include <QTranslator>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

using S = TPause::TState;

TEST(PauseRules, BothPlayersReadyThenTheCountRunsOut)
{
    TPause pause;
    EXPECT_FALSE(pause.Paused());
    pause.Start(true, true);
    EXPECT_EQ(pause.State(), S::Waiting);
    pause.Ready(1);
    pause.Ready(1); // twice is once
    EXPECT_EQ(pause.State(), S::Waiting);
    EXPECT_FALSE(pause.Step(5000)); // no count before everyone is ready
    pause.Ready(2);
    EXPECT_EQ(pause.State(), S::Counting);
    EXPECT_EQ(pause.CountLeftMs(), TPause::CountMs);
    EXPECT_FALSE(pause.Step(TPause::CountMs - 1));
    EXPECT_TRUE(pause.Paused());
    EXPECT_TRUE(pause.Step(1));
    EXPECT_FALSE(pause.Paused());
    EXPECT_FALSE(pause.Step(1)); // over once only
}

TEST(PauseRules, TheCountShowsWholeSecondsLeft)
{
    // Elapsed since the count began, and the number on the board then.
    const struct {
        int elapsedMs;
        int shown;
    } cases[] = {{0, 3}, {999, 3}, {1000, 2}, {1999, 2}, {2000, 1}, {2999, 1}};
    for (const auto& c : cases) {
        TPause pause;
        pause.Start(true, false);
        pause.Ready(1);
        pause.Step(c.elapsedMs);
        EXPECT_EQ(pause.CountShown(), c.shown) << c.elapsedMs << " ms into the count";
    }
}

TEST(PauseRules, OnlyThePlayersInPlayAreAsked)
{
    TPause pause;
    pause.Start(false, true);
    pause.Ready(1); // out of play: no say
    EXPECT_EQ(pause.State(), S::Waiting);
    pause.Ready(2);
    EXPECT_EQ(pause.State(), S::Counting);

    // A pause with no one in play waits for P.
    pause.Start(false, false);
    pause.Ready(1);
    pause.Ready(2);
    EXPECT_EQ(pause.State(), S::Waiting);
}

TEST(PauseRules, PausingAgainAsksEveryoneAfresh)
{
    TPause pause;
    pause.Start(true, true);
    pause.Ready(1);
    pause.Ready(2);
    ASSERT_EQ(pause.State(), S::Counting);
    pause.Start(true, true);
    EXPECT_EQ(pause.State(), S::Waiting);
    EXPECT_FALSE(pause.IsReady(1));
    EXPECT_EQ(pause.CountLeftMs(), 0);
    pause.Stop();
    EXPECT_FALSE(pause.Paused());
}

class Paused : public ::testing::Test {
protected:
    void SetUp() override
    {
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        answer.start(2);
        windows.NewMain(99);
        // Count the frames the rules see.
        auto rules = main().board->OnWinGPostPaint;
        main().board->OnWinGPostPaint = [this, rules](TWinGPaintBox* sender) {
            ++frames;
            rules(sender);
        };
    }

    TfrmMain& main() { return *windows.main; }
    void Key(Qt::Key key, bool down)
    {
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, 0, 0, 0);
        QApplication::sendEvent(&main(), &event);
    }
    void Tap(Qt::Key key)
    {
        Key(key, true);
        main().PausePoll(0);
        Key(key, false);
        main().PausePoll(0);
    }
    void P() { main().findChild<QAction*>("actPause")->trigger(); }
    QLabel* Overlay() { return main().findChild<QLabel*>("lblPaused"); }

    QTemporaryDir dir;
    QTimer answer;
    TGameWindows windows{dir.filePath("VORLAN.INI")};
    int frames = 0;
};

TEST_F(Paused, NoFrameRunsAndNoTickPilesUp)
{
    // A real frame timer, fast enough to pile up ticks.
    main().Timer1->SetInterval(5);
    ASSERT_TRUE(main().Timer1->Enabled());
    P();
    ASSERT_TRUE(main().GamePaused());
    EXPECT_FALSE(main().Timer1->Enabled());
    const auto before = main().Game.Checksum();
    LetTicksQueue(100);
    DrainEvents();
    main().ftTimer(nullptr); // a tick that was on its way
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(main().Game.Checksum(), before);

    // Play goes on a frame at a time, without a burst to catch up.
    P();
    EXPECT_FALSE(main().GamePaused());
    EXPECT_TRUE(main().Timer1->Enabled());
    DrainEvents();
    EXPECT_LE(frames, 1);
    EXPECT_TRUE(WaitUntil([this] { return frames >= 3; }));
    main().Timer1->SetEnabled(false);
}

TEST_F(Paused, TheBoardDimsAndSaysWhoIsReady)
{
    P();
    ASSERT_FALSE(Overlay()->isHidden());
    EXPECT_EQ(Overlay()->geometry(), main().board->geometry());
    EXPECT_EQ(main().PauseLines(), (QStringList{"Paused", "Player 1: press X when ready",
                                                "Player 2: press Control when ready", "or P to play on at once"}));
    Tap(Qt::Key_X);
    EXPECT_EQ(main().PauseLines()[1], "Player 1 is ready");
    EXPECT_TRUE(Overlay()->text().contains("Player 1 is ready"));
    // Another player's key or a key of no one's is no "ready".
    Tap(Qt::Key_K);
    Tap(Qt::Key_Q);
    EXPECT_EQ(main().PauseState().State(), S::Waiting);

    Tap(Qt::Key_Control);
    ASSERT_EQ(main().PauseState().State(), S::Counting);
    EXPECT_EQ(main().PauseLines()[1], "Going on in 3...");
    main().PausePoll(1000);
    EXPECT_EQ(main().PauseLines()[1], "Going on in 2...");
    EXPECT_TRUE(Overlay()->text().contains("Going on in 2..."));
    main().PausePoll(TPause::CountMs - 1001);
    EXPECT_TRUE(main().GamePaused());
    main().PausePoll(1);
    EXPECT_FALSE(main().GamePaused());
    EXPECT_TRUE(Overlay()->isHidden());
    EXPECT_TRUE(main().Timer1->Enabled());
}

// Paused (or minimised) the game waits on the players' key events and wakes
// for nothing in between; only the count wakes, once for each number it
// shows.
// The words stand on one line each in every language at the board's first
// size, where a line too long for it would break in the middle of a sentence.
TEST_F(Paused, TheWordsFitTheBoardInEveryLanguage)
{
    for (const char* language : {"de", "fr"}) {
        QTranslator words;
        ASSERT_TRUE(words.load(QLocale(QString::fromLatin1(language)), QStringLiteral("zarnok"), QStringLiteral("_"),
                               QStringLiteral(":/i18n")));
        QCoreApplication::installTranslator(&words);
        P();
        const QFontMetrics metrics(Overlay()->font());
        const QStringList lines = main().PauseLines();
        ASSERT_GE(lines.size(), 4) << language;
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), Overlay()->contentsRect().width())
                << language << ": " << line.toStdString() << " on a board " << Overlay()->width() << " wide";
        P();
        QCoreApplication::removeTranslator(&words);
    }
}

TEST_F(Paused, ReadyComesFromTheKeysAndNothingWakesWhileWaiting)
{
    const auto quickTimers = [this] {
        QStringList quick;
        for (const QTimer* t : main().findChildren<QTimer*>())
            if (t->isActive() && t->interval() < 250)
                quick << t->objectName();
        return quick;
    };
    P();
    ASSERT_TRUE(main().GamePaused());
    EXPECT_EQ(quickTimers(), QStringList{});
    for (Qt::Key key : {Qt::Key_X, Qt::Key_Control}) {
        Key(key, true);
        Key(key, false);
    }
    ASSERT_EQ(main().PauseState().State(), S::Counting);
    EXPECT_EQ(quickTimers(), QStringList{});
    const auto* count = main().findChild<QTimer*>("pauseTimer");
    ASSERT_TRUE(count);
    EXPECT_TRUE(count->isActive());
    EXPECT_EQ(count->interval(), TPause::CountStepMs);
}

TEST_F(Paused, ATapShorterThanALookIsStillReady)
{
    P();
    Key(Qt::Key_X, true);
    Key(Qt::Key_X, false);
    main().PausePoll(10);
    EXPECT_TRUE(main().PauseState().IsReady(1));
}

TEST_F(Paused, AFireKeyHeldFromBeforeThePauseIsNoReady)
{
    Key(Qt::Key_X, true);
    P();
    main().PausePoll(10);
    EXPECT_FALSE(main().PauseState().IsReady(1));
    Key(Qt::Key_X, false);
    main().PausePoll(10);
    Tap(Qt::Key_X);
    EXPECT_TRUE(main().PauseState().IsReady(1));
}

TEST_F(Paused, ThePlayerLeftInPlayResumesAlone)
{
    main().Ship2->OutOfPlay = true;
    P();
    EXPECT_EQ(main().PauseLines(), (QStringList{"Paused", "Player 1: press X when ready", "or P to play on at once"}));
    Tap(Qt::Key_Control); // player 2 is out
    EXPECT_EQ(main().PauseState().State(), S::Waiting);
    Tap(Qt::Key_X);
    EXPECT_EQ(main().PauseState().State(), S::Counting);
}

TEST_F(Paused, PPlaysOnAtOnceWhileWaitingOrCounting)
{
    P();
    P();
    EXPECT_FALSE(main().GamePaused());
    P();
    Tap(Qt::Key_X);
    Tap(Qt::Key_Control);
    ASSERT_EQ(main().PauseState().State(), S::Counting);
    P();
    EXPECT_FALSE(main().GamePaused());
    EXPECT_TRUE(main().Timer1->Enabled());
}

TEST_F(Paused, FramesSwitchedOnUnderThePauseWaitForItsEnd)
{
    // A wave box closed while paused switches the frames on as it always did.
    main().Timer1->SetEnabled(false);
    P();
    main().Timer1->SetEnabled(true);
    main().ftTimer(nullptr);
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(main().Timer1->Enabled());
    P();
    EXPECT_TRUE(main().Timer1->Enabled());

    // Frames that were off before the pause stay off after it.
    main().Timer1->SetEnabled(false);
    P();
    P();
    EXPECT_FALSE(main().Timer1->Enabled());
}

TEST_F(Paused, BetweenGamesThereIsNothingToPause)
{
    main().Game.InPlay = false;
    P();
    EXPECT_FALSE(main().GamePaused());
    EXPECT_TRUE(Overlay()->isHidden());
}

TEST_F(Paused, TheProgramPausesOnItsOwnInTheBackgroundButNotForAMoment)
{
    // Out and straight back (one of our own windows taking the keyboard).
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    QTest::qWait(400);
    EXPECT_FALSE(main().GamePaused());
    // Away for good.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(WaitUntil([this] { return main().GamePaused(); }));
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(main().GamePaused()); // coming back asks the players first
}

TEST_F(Paused, MinimisingPauses)
{
    main().show();
    main().showMinimized();
    EXPECT_TRUE(WaitUntil([this] { return main().GamePaused(); }));
    main().showNormal();
}

TEST_F(Paused, AKeyHeldWhenTheProgramWentAwayIsUpWhenPlayGoesOn)
{
    main().Timer1->SetEnabled(true);
    Key(Qt::Key_Z, true);
    main().ftTimer(nullptr);
    ASSERT_TRUE(main().Ship1->Thrusting);
    // The release goes to another program.
    QEvent away(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &away);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_TRUE(WaitUntil([this] { return main().GamePaused(); }));
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    Tap(Qt::Key_X);
    Tap(Qt::Key_Control);
    main().PausePoll(TPause::CountMs);
    ASSERT_FALSE(main().GamePaused());
    main().ftTimer(nullptr);
    EXPECT_FALSE(main().Ship1->Thrusting);
}

TEST_F(Paused, TheListenerHearsThePauseBeginAndEnd)
{
    QList<bool> heard;
    main().OnPauseChanged = [&heard](bool paused) { heard << paused; };
    P();
    Tap(Qt::Key_X); // no change of pause
    P();
    EXPECT_EQ(heard, (QList<bool>{true, false}));
}


// However play stopped (P, a box over play, the program in the background),
// it goes on through the same ready step, with nothing over the board.
struct TBreak {
    const char* name;
    bool pausedBefore;
    std::function<void(TfrmMain&)> open;
};

class PlayBreaks : public Paused, public ::testing::WithParamInterface<TBreak> {};

TEST_P(PlayBreaks, PlayGoesOnThroughTheReadyStepOnceTheBoxIsGone)
{
    answer.stop();
    main().Timer1->SetEnabled(true);
    if (GetParam().pausedBefore)
        P();
    bool overlayUnderBox = true;
    QTimer box;
    QObject::connect(&box, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        box.stop();
        overlayUnderBox = !Overlay()->isHidden();
        // A fire key pressed into the box is no "ready".
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, 0, 0, 0);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, 0, 0, 0);
        QApplication::sendEvent(modal, &press);
        main().PausePoll(TPause::CountMs);
        QApplication::sendEvent(modal, &release);
        if (auto* question = qobject_cast<QMessageBox*>(modal))
            question->button(QMessageBox::No)->click();
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    box.start(2);
    GetParam().open(main());
    EXPECT_FALSE(overlayUnderBox);
    ASSERT_TRUE(main().GamePaused());
    EXPECT_EQ(main().PauseState().State(), S::Waiting);
    EXPECT_FALSE(main().PauseState().IsReady(1));
    EXPECT_FALSE(Overlay()->isHidden());
    EXPECT_FALSE(main().Timer1->Enabled());
    main().ftTimer(nullptr);
    EXPECT_EQ(frames, 0);

    Tap(Qt::Key_X);
    Tap(Qt::Key_Control);
    main().PausePoll(TPause::CountMs);
    EXPECT_FALSE(main().GamePaused());
    EXPECT_TRUE(main().Timer1->Enabled());
    main().Timer1->SetEnabled(false);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, PlayBreaks,
    ::testing::Values(TBreak{"EndThisGameNo", false, [](TfrmMain& w) { w.close(); }},
                      TBreak{"Controls", false, [](TfrmMain& w) { w.ShowControlsDialog(); }},
                      TBreak{"Gallery", false, [](TfrmMain& w) { w.ShowGallery(); }},
                      TBreak{"ControlsWhilePaused", true, [](TfrmMain& w) { w.ShowControlsDialog(); }},
                      TBreak{"GalleryWhilePaused", true, [](TfrmMain& w) { w.ShowGallery(); }}),
    [](const ::testing::TestParamInfo<TBreak>& info) { return std::string(info.param.name); });

TEST_F(Paused, FocusLostWhileAWaveIsAnnouncedLeavesNoPauseBehindTheBox)
{
    answer.stop();
    bool pausedUnderBox = true;
    QTimer box;
    QObject::connect(&box, &QTimer::timeout, [&] {
        auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!message)
            return;
        box.stop();
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        auto* away = main().findChild<QTimer*>("pauseInBackground");
        EXPECT_TRUE(WaitUntil([away] { return !away->isActive(); }));
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        pausedUnderBox = main().GamePaused();
        message->accept();
    });
    box.start(2);
    main().Game.NewWave();
    EXPECT_FALSE(pausedUnderBox);
    EXPECT_FALSE(main().GamePaused());
    EXPECT_TRUE(Overlay()->isHidden());
    // The box's OK was the players' "ready": play goes on at once.
    ASSERT_TRUE(main().Timer1->Enabled());
    main().ftTimer(nullptr);
    EXPECT_EQ(frames, 1);
    main().Timer1->SetEnabled(false);
}

} // namespace
