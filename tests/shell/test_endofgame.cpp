// SPDX-License-Identifier: MIT
// The end of a game as the players' hands leave it: keys still held or
// hammered from play must not answer the boxes that follow, and a fresh
// press after a short while must. The real windows, frames driven by the
// test, key events sent the way the window system sends them, and the key
// guard's clock moved by the test instead of waited for.
#include "components/chronome.h"
#include "game/ship.h"
#include "shell/gamebox.h"
#include "shell/keyguard.h"
#include "shell/main.h"
#include "shell/records.h"
#include "shell/score.h"
#include "tests/shell/gamewindows.h"
#include "tests/support/files.h"
#include "tests/support/printqt.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QSpontaneKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

qint64 gNow = 0;
qint64 FakeClock() { return gNow; }

QString TextOf(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Return: return QStringLiteral("\r");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    case Qt::Key_Z: return QStringLiteral("z");
    case Qt::Key_X: return QStringLiteral("x");
    default: return {};
    }
}

// The window system's clock runs apart from ours: the X server counts from
// its own start.
constexpr qint64 ServerAhead = 86'400'000;

// A key event as the window system delivers it, shortcut override first,
// stamped with the window system's time of the moment the test's clock
// shows (by default now, as if it were handled at once).
void Send(QWidget* to, Qt::Key key, bool press, bool repeat = false, qint64 when = -1,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const ulong at = ulong((when < 0 ? gNow : when) + ServerAhead);
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, TextOf(key), repeat);
    event.setTimestamp(at);
    QSpontaneKeyEvent::setSpontaneous(&event);
    if (press && qt_sendShortcutOverrideEvent(to, at, key, modifiers, TextOf(key), repeat))
        return;
    QApplication::sendEvent(to, &event);
}

struct BoxRow {
    QString kind;
    Qt::Key answer; // the fresh press that answers it
    Qt::Key other;  // held since before, and would answer it too
};

// Walks the boxes as they open. Every box is tried with what the players'
// hands do at the end of a game (each must leave the box open), then
// answered with one fresh press; boxes past the table are accepted.
class Prober {
public:
    explicit Prober(std::vector<BoxRow> rows) : rows_(std::move(rows))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(2);
    }

    QStringList seen;

private:
    void Poll()
    {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible() || box == last_)
            return;
        last_ = box;
        seen << KindOf(box);
        if (size_t(seen.size()) > rows_.size()) {
            if (auto* d = qobject_cast<QDialog*>(box))
                d->accept();
            return;
        }
        const BoxRow& row = rows_[size_t(seen.size() - 1)];
        SCOPED_TRACE(row.kind.toStdString());
        EXPECT_EQ(seen.last(), row.kind);
        auto* input = qobject_cast<QInputDialog*>(box);
        if (input)
            input->setTextValue(QStringLiteral("Tester"));
        QWidget* to = box->focusWidget() ? box->focusWidget() : box;
        const qint64 opened = gNow;

        // Hammered: let go and pressed again within the guard, twice; the
        // first press holds the guard open past the second.
        for (const auto& [at, press] : {std::pair{180, false}, {200, true}, {240, false}}) {
            gNow = opened + at;
            Send(to, row.answer, press);
        }
        EXPECT_TRUE(box->isVisible()) << "a press just after the box opened answered it";
        gNow = opened + TKeyGuard::GuardMs + 100;
        Send(to, row.answer, true);
        gNow += 40;
        Send(to, row.answer, false);
        EXPECT_TRUE(box->isVisible()) << "a key hammered through the guard answered it";

        // Held: auto-repeats, then a press of a key seen repeating and not
        // let go since (a repeat the window system failed to mark), and a
        // repeat that came unmarked as the release and press it is made of,
        // both at one moment.
        gNow = opened + 1000;
        for (Qt::Key key : {row.answer, row.other, Qt::Key_Z})
            Send(to, key, true, true);
        Send(to, row.other, true);
        gNow += 50;
        Send(to, row.answer, false);
        Send(to, row.answer, true);
        EXPECT_TRUE(box->isVisible()) << "a held key answered it";
        if (input) {
            EXPECT_EQ(input->textValue(), QStringLiteral("Tester"));
        }

        // Let go, and a fresh press after the guard.
        gNow += 30;
        Send(to, row.answer, false);
        gNow += 120;
        Send(to, row.answer, true);
        EXPECT_FALSE(box->isVisible()) << "a fresh press after the guard did not answer it";
        if (box->isVisible())
            qobject_cast<QDialog*>(box)->reject(); // so that a failure does not hang the test
        // The answer key stays down into the next box, as a player's finger would.
    }

    std::vector<BoxRow> rows_;
    QPointer<QWidget> last_;
    QTimer timer_;
};

class EndOfGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TKeyGuard::SetClock(&FakeClock);
    }
    void TearDown() override { TKeyGuard::SetClock(nullptr); }

    void Key(Qt::Key key, bool down) { Send(windows.main.get(), key, down); }

    // A main window shown as the program shows it, with keys held from the
    // start.
    void StartHolding(std::initializer_list<Qt::Key> held)
    {
        windows.ReplaceMain();
        windows.main->Timer1->SetInterval(60000);
        ClearKeyState();
        SetRandSeed(4242);
        for (Qt::Key key : held)
            Key(key, true);
        windows.main->FormShow();
    }

    QTemporaryDir dir;
    TGameWindows windows{dir.filePath(QStringLiteral("VORLAN.INI"))};
};

// A box that closes on a press never sees that key go up: the release goes
// wherever the focus lands. The next box must still take the key's first
// fresh press.
TEST_F(EndOfGame, AKeyLetGoOutsideTheBoxAnswersItAtItsFirstPress)
{
    QWidget parent;
    Send(&parent, Qt::Key_Return, true); // its release is lost
    bool stillOpen = true;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        gNow += 1000;
        Send(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return, true);
        stillOpen = box->isVisible();
        if (stillOpen)
            qobject_cast<QDialog*>(box)->reject();
    });
    poll.start(2);
    ShowGameMessage(&parent, QStringLiteral("* * G A M E   O V E R * *"));
    EXPECT_FALSE(stillOpen);
}

// Escape hammered every 45 ms while a box is up, and the program stalls (it
// is stopped, or the machine is busy: the key events wait and come all at
// once) or another window has the keyboard for a while (the presses go
// there, unseen). None of it answers the box; a press after the players
// stop does.
TEST_F(EndOfGame, AStallOrAFocusGapLetsNoHammeredKeyThrough)
{
    enum class Gap { Stall, Focus };
    struct Case {
        const char* box;
        Gap gap;
    };
    const Case cases[] = {{"game over", Gap::Stall}, {"game over", Gap::Focus}, {"gallery", Gap::Stall},
                          {"gallery", Gap::Focus},   {"again", Gap::Stall},     {"again", Gap::Focus}};
    QWidget parent;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + (c.gap == Gap::Stall ? ", stall" : ", focus gap"));
        bool heldOff = false, answered = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->isVisible())
                return;
            poll.stop();
            QWidget* to = box->focusWidget() ? box->focusWidget() : box;
            qint64 at = gNow;
            const auto hammer = [&](qint64 until, bool handledLate) {
                for (; at < until; at += 45) {
                    if (!handledLate)
                        gNow = at;
                    Send(to, Qt::Key_Escape, true, false, at);
                    Send(to, Qt::Key_Escape, false, false, at + 20);
                }
            };
            hammer(gNow + 600, false);
            if (c.gap == Gap::Stall) {
                gNow = at + 500; // stopped: the next half second is handled at once
                hammer(at + 500, true);
            } else {
                QEvent away(QEvent::WindowDeactivate);
                QApplication::sendEvent(box, &away);
                at += 600;
                gNow = at;
                QEvent back(QEvent::WindowActivate);
                QApplication::sendEvent(box, &back);
            }
            hammer(at + 300, false);
            heldOff = box->isVisible();
            gNow = at + TKeyGuard::GuardMs + 50;
            Send(to, Qt::Key_Escape, true);
            Send(to, Qt::Key_Escape, false);
            answered = !box->isVisible();
            if (box->isVisible())
                qobject_cast<QDialog*>(box)->reject();
        });
        poll.start(2);
        const QString box = c.box;
        bool again = false;
        if (box == "game over")
            ShowGameMessage(&parent, QStringLiteral("* * G A M E   O V E R * *"));
        else if (box == "gallery")
            ExecGuarded(*windows.scores);
        else
            again = AskGameQuestion(&parent, QStringLiteral("Play Again?"));
        EXPECT_TRUE(heldOff) << "the hammered key answered the box";
        EXPECT_TRUE(answered) << "a fresh press after the hammering did not answer it";
        EXPECT_FALSE(again) << "Escape did not answer No";
        gNow += 1000;
    }
}

TEST_F(EndOfGame, HeldAndHammeredKeysAnswerNoBoxAFreshPressDoes)
{
    const QString gameOver = QStringLiteral("* * G A M E   O V E R * *");
    const QString wave1 = QStringLiteral("Get Ready for Wave 1");
    Prober prober({
        // A player's fire key answers the wave's box too.
        {wave1, Qt::Key_X, Qt::Key_Escape},
        {gameOver, Qt::Key_Return, Qt::Key_Escape},
        {QStringLiteral("Player 1"), Qt::Key_Return, Qt::Key_Escape},
        {QStringLiteral("gallery"), Qt::Key_Escape, Qt::Key_Return},
        {QStringLiteral("Play Again?"), Qt::Key_Escape, Qt::Key_Return},
    });
    StartHolding({Qt::Key_Escape, Qt::Key_Return});
    TfrmMain& main = *windows.main;
    main.PlayerScore[1] = 1500;
    main.Ship1->OutOfPlay = true;
    main.Ship2->OutOfPlay = true;
    main.ftTimer(nullptr);

    // Play Again? was answered No by its fresh Escape: no new game.
    EXPECT_EQ(prober.seen, (QStringList{wave1, gameOver, "Player 1", "gallery", "Play Again?"}));
    ASSERT_GE(windows.scores->lbScore()->count(), 1);
    EXPECT_TRUE(windows.scores->lbScore()->item(0)->text().startsWith(QStringLiteral("999998499;1500;Tester;")));
}

} // namespace

namespace {

// Answers the boxes of a closing window (or an open gallery) and looks at
// the game while the one box of interest is up.
class CloseAnswerer {
public:
    CloseAnswerer(TfrmMain& main, bool endIt, QString watch = QStringLiteral("End this game?"))
        : main_(main), endIt_(endIt), watch_(std::move(watch))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(2);
    }

    QStringList asked;
    bool framesRanWhileAsking = false;
    bool timerOnWhileAsking = false;

private:
    void Poll()
    {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        asked << KindOf(box);
        if (asked.last() == watch_) {
            timerOnWhileAsking = main_.Timer1->Enabled();
            const std::uint64_t before = main_.Game.Checksum();
            QTest::qWait(150); // several frames' worth of the real timer
            framesRanWhileAsking = main_.Game.Checksum() != before;
        }
        if (auto* message = qobject_cast<QMessageBox*>(box)) {
            if (QAbstractButton* yes = message->button(QMessageBox::Yes))
                (endIt_ && asked.last() == watch_ ? yes : message->button(QMessageBox::No))->click();
            else
                message->accept();
        } else if (auto* name = qobject_cast<QInputDialog*>(box)) {
            name->setTextValue(QStringLiteral("Closer"));
            name->accept();
        } else if (auto* dialog = qobject_cast<QDialog*>(box)) {
            dialog->accept();
        }
    }

    TfrmMain& main_;
    bool endIt_;
    QString watch_;
    QTimer timer_;
};

} // namespace

TEST_F(EndOfGame, ClosingMidGameAsksAndYesKeepsTheScoresNoPlaysOn)
{
    for (const bool endIt : {true, false}) {
        SCOPED_TRACE(endIt ? "Yes" : "No");
        TKeyGuard::SetClock(nullptr);
        {
            Prober wave({}); // accepts the first wave's box
            StartHolding({});
        }
        TfrmMain& main = *windows.main;
        main.Timer1->SetInterval(20); // the real timer, so that a frame would run if let
        main.ftTimer(nullptr);
        main.PlayerScore[1] = 1500;

        const QByteArray before = ReadFile(dir.filePath(QStringLiteral("VORLAN.INI")));
        CloseAnswerer answers(main, endIt);
        const bool closed = main.close();
        EXPECT_FALSE(answers.framesRanWhileAsking);
        EXPECT_FALSE(answers.timerOnWhileAsking);
        EXPECT_EQ(closed, endIt);
        EXPECT_EQ(main.Game.InPlay, !endIt);
        // No: play goes on through the pause's ready step.
        EXPECT_FALSE(main.Timer1->Enabled());
        EXPECT_EQ(main.GamePaused(), !endIt);
        const QByteArray saved = ReadFile(dir.filePath(QStringLiteral("VORLAN.INI")));
        if (endIt) {
            // Player 1's name asked and saved; nothing else of a game's end shown.
            EXPECT_EQ(answers.asked, (QStringList{"End this game?", "Player 1"}));
            EXPECT_TRUE(saved.contains("Line1=999998499;1500;Closer;")) << saved.toStdString();
        } else {
            EXPECT_EQ(answers.asked, QStringList{"End this game?"});
            EXPECT_EQ(saved, before);
        }
        windows.main.reset();
    }
}

TEST_F(EndOfGame, ClosingOutsideAGameClosesAtOnce)
{
    {
        Prober wave({});
        StartHolding({});
    }
    TfrmMain& main = *windows.main;
    main.Ship1->OutOfPlay = true;
    main.Ship2->OutOfPlay = true;
    CloseAnswerer answers(main, false); // would keep the game, were it asked
    main.ftTimer(nullptr);              // the game ends; Play Again? is answered No
    ASSERT_FALSE(main.Game.InPlay);
    answers.asked.clear();
    EXPECT_TRUE(main.close());
    EXPECT_TRUE(answers.asked.isEmpty());
}

TEST_F(EndOfGame, TheGalleryOpensMidGameWithTheFramesHeld)
{
    {
        Prober wave({});
        StartHolding({});
    }
    TfrmMain& main = *windows.main;
    main.Timer1->SetInterval(20);
    auto* entry = main.findChild<QAction*>(QStringLiteral("actGallery"));
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->shortcuts().contains(QKeySequence(Qt::Key_F2)));
    EXPECT_TRUE(main.actions().contains(entry));
    EXPECT_EQ(main.contextMenuPolicy(), Qt::ActionsContextMenu);

    CloseAnswerer answers(main, false, QStringLiteral("gallery"));
    entry->trigger();
    EXPECT_EQ(answers.asked, QStringList{"gallery"});
    EXPECT_FALSE(answers.timerOnWhileAsking);
    EXPECT_FALSE(answers.framesRanWhileAsking);
    EXPECT_TRUE(main.GamePaused()) << "play goes on through the ready step";
    EXPECT_TRUE(main.Game.InPlay);
}

namespace {

TEST_F(EndOfGame, ARecordThatCannotBeKeptIsSaidInABoxAndLeavesNothing)
{
    // A file where the records' folder would be: the record cannot be saved.
    QFile blocker(dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    records::SetFolder(dir.filePath(QStringLiteral("data/replays")));
    const auto restore = qScopeGuard([] { records::SetFolder({}); });
    TKeyGuard::SetClock(nullptr);
    {
        Prober wave({}); // accepts the first wave's box
        StartHolding({});
    }
    TfrmMain& main = *windows.main;
    main.PlayerScore[1] = 1500;
    main.Ship1->OutOfPlay = true;
    main.Ship2->OutOfPlay = true;
    CloseAnswerer answers(main, false);
    main.ftTimer(nullptr);

    const QStringList told = answers.asked.filter(QStringLiteral("the record of this game was not kept"));
    ASSERT_EQ(told.size(), 1) << answers.asked.join(u'|').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("Unable to create"))) << told[0].toStdString();
    // Told before the gallery, which still has the score.
    EXPECT_LT(answers.asked.indexOf(told[0]), answers.asked.indexOf(QStringLiteral("gallery")));
    EXPECT_TRUE(windows.scores->lbScore()->item(0)->text().startsWith(QStringLiteral("999998499;1500;Closer;")));
    QFileInfo stays(blocker.fileName());
    EXPECT_TRUE(stays.isFile() && stays.size() == 0);
}

} // namespace

// The program's own keys work while the wave's box is up, where the window's
// shortcuts do not reach, and the box stays up: F11 fills the screen (and
// Alt+Enter leaves it), F2 opens the gallery and F1 Controls over it; M (in
// the sound's tests) mutes.
TEST_F(EndOfGame, F1F2AndF11WorkWhileAGameBoxIsUp)
{
    QStringList opened;
    bool fullWhileUp = false, backWhileUp = false, boxStayed = true, answered = false;
    QPointer<QWidget> waveBox;
    // A timer is not called again while it is in its own call: the boxes a
    // key opens over the wave's box are answered by a second one.
    QTimer poll, inner;
    QObject::connect(&inner, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (waveBox && box && box->isVisible() && box != waveBox && !opened.contains(KindOf(box))) {
            opened << KindOf(box);
            qobject_cast<QDialog*>(box)->reject();
        }
    });
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible() || waveBox)
            return;
        waveBox = box;
        QWidget* to = box->focusWidget() ? box->focusWidget() : box;
        for (Qt::Key key : {Qt::Key_F11, Qt::Key_F2, Qt::Key_F1}) {
            // Past the guard, which starts again each time the box gets the
            // keyboard back.
            gNow += 1000;
            Send(to, key, true);
            Send(to, key, false);
            boxStayed = boxStayed && waveBox && waveBox->isVisible();
            if (key == Qt::Key_F11)
                fullWhileUp = windows.main->windowState().testFlag(Qt::WindowFullScreen);
        }
        gNow += 1000;
        Send(to, Qt::Key_Return, true, false, -1, Qt::AltModifier);
        Send(to, Qt::Key_Return, false, false, -1, Qt::AltModifier);
        boxStayed = boxStayed && waveBox && waveBox->isVisible();
        backWhileUp = !windows.main->windowState().testFlag(Qt::WindowFullScreen);
        qobject_cast<QDialog*>(box)->accept();
        answered = true;
    });
    inner.start(2);
    poll.start(2);
    // Shown as the program shows it: full screen must not be its first show.
    windows.ReplaceMain();
    windows.main->Timer1->SetInterval(60000);
    windows.main->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }));
    EXPECT_TRUE(fullWhileUp);
    EXPECT_TRUE(backWhileUp) << "Alt+Enter over the box left the window full screen";
    EXPECT_TRUE(boxStayed);
    EXPECT_EQ(opened, (QStringList{"gallery", "TfrmControls"}));
    EXPECT_TRUE(windows.main->Game.InPlay);
    EXPECT_FALSE(windows.main->GamePaused()) << "the box is the pause; no second one behind it";
}
