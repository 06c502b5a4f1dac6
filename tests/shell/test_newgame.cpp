// SPDX-License-Identifier: MIT
// Who flies each ship, in the real windows: the seats kept in our settings
// (and what a bad value there gives), the "New game" dialog over the
// wave's box and its Start, and the end of a game of one played seat, which
// offers the gallery that seat's score alone.
#include "components/chronome.h"
#include "game/ship.h"
#include "platform/appsettings.h"
#include "shell/keyguard.h"
#include "shell/main.h"
#include "shell/newgame.h"
#include "shell/score.h"
#include "tests/shell/gamewindows.h"
#include "tests/support/gameplay.h"
#include "tests/support/printqt.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

class NewGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetAppSettingsFileName(dir.filePath(QStringLiteral("zarnok.ini")));
    }
    void TearDown() override { SetAppSettingsFileName({}); }

    void WriteSettings(const QByteArray& text)
    {
        QFile f(dir.filePath(QStringLiteral("zarnok.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    QTemporaryDir dir;
};

const TSeat Player{};
const TSeat Nobody = TSeat::Nobody();
const TSeat Easy = TSeat::Computer(TPilotLevel::Easy);
const TSeat Hard = TSeat::Computer(TPilotLevel::Hard);

TEST_F(NewGame, SeatsComeBackFromTheSettingsAndBadOnesAreTwoPlayers)
{
    struct Case {
        const char* file;
        TSeats seats;
    };
    const Case cases[] = {
        {"", {Player, Player}},
        {"[Seats]\nSeat1=computer-hard\nSeat2=nobody\n", {Hard, Nobody}},
        {"[Seats]\nSeat2= Computer-EASY \n", {Player, Easy}},
        // Not seats: that seat is a player's.
        {"[Seats]\nSeat1=robot\nSeat2=computer-impossible\n", {Player, Player}},
        {"[Seats]\nSeat1=nobody\nSeat2=\n", {Nobody, Player}},
        {"[Seats]\nSeat1=nobody, nobody\nSeat2=7\n", {Player, Player}},
        {"[Seats]\nSeat1=\"\\x1b]0;owned\\a\"\n", {Player, Player}},
        // Two empty ships are no game.
        {"[Seats]\nSeat1=nobody\nSeat2=NOBODY\n", {Player, Player}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteSettings(c.file);
        EXPECT_EQ(LoadSeats(), c.seats);
    }

    // Every pair the dialog can choose comes back as it was saved.
    const TSeat all[] = {Player, Easy, TSeat::Computer(TPilotLevel::Medium), Hard, Nobody};
    for (const TSeat& one : all)
        for (const TSeat& two : all) {
            if (one.IsNobody() && two.IsNobody())
                continue;
            QString error;
            ASSERT_TRUE(SaveSeats({one, two}, &error)) << error.toStdString();
            EXPECT_EQ(LoadSeats(), (TSeats{one, two}));
        }
}

TEST_F(NewGame, TheDialogWillNotStartAGameOfNoShips)
{
    TNewGameDialog dialog({Player, Player});
    EXPECT_TRUE(dialog.StartButton()->isEnabled());
    dialog.Choose(1, Nobody);
    EXPECT_TRUE(dialog.StartButton()->isEnabled());
    dialog.Choose(2, Nobody);
    EXPECT_FALSE(dialog.StartButton()->isEnabled());
    dialog.Choose(2, Hard);
    EXPECT_TRUE(dialog.StartButton()->isEnabled());
    EXPECT_EQ(dialog.Seats(), (TSeats{Nobody, Hard}));
}

qint64 gNow = 0;
qint64 FakeClock() { return gNow; }

// Answers the boxes as they come, presses F4 over the one whose text is
// F4Over (past its guard, as a player's fresh press) and answers the New
// game dialog that opens with Choose and Start. What it saw, in order: the
// boxes' texts and "dialog". A timer is not called again while in its own
// call, so the dialog opened from one timer's call is answered by another.
class TSeatChooser {
public:
    TSeatChooser(QString F4Over, std::function<void(TNewGameDialog&)> Choose)
        : f4Over_(std::move(F4Over)), choose_(std::move(Choose))
    {
        TKeyGuard::SetClock(&FakeClock);
        QObject::connect(&dialogs_, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<TNewGameDialog*>(QApplication::activeModalWidget());
                dialog && dialog->isVisible()) {
                seen << QStringLiteral("dialog");
                choose_(*dialog);
                dialog->StartButton()->click();
            }
        });
        QObject::connect(&boxes_, &QTimer::timeout, [this] { Answer(); });
        boxes_.start(2);
        dialogs_.start(2);
    }
    ~TSeatChooser() { TKeyGuard::SetClock(nullptr); }

    QStringList seen;

private:
    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || qobject_cast<TNewGameDialog*>(modal))
            return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            qobject_cast<QDialog*>(modal)->accept();  // the gallery
            return;
        }
        seen << box->text();
        if (box->text() == f4Over_ && !seen.contains(QStringLiteral("dialog"))) {
            gNow += 1000;
            SendKey(box, Qt::Key_F4, true);
            SendKey(box, Qt::Key_F4, false);
        } else {
            box->accept();
        }
    }

    QString f4Over_;
    std::function<void(TNewGameDialog&)> choose_;
    QTimer boxes_, dialogs_;
};

// F4 over the first wave's "Get Ready": the dialog comes up over it, Start
// answers the box and the game begins again with the seats chosen, which
// are kept for the next run.
TEST_F(NewGame, StartOverTheWavesBoxBeginsAGameWithTheSeats)
{
    TGameWindows windows(dir.filePath(QStringLiteral("VORLAN.INI")));
    TSeatChooser chooser(QStringLiteral("Get Ready for Wave 1"), [](TNewGameDialog& dialog) {
        dialog.Choose(1, Easy);
        dialog.Choose(2, Nobody);
    });
    windows.NewMain(99);
    // The new game is begun from the event loop once the first box is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser.seen.size() >= 3; }));
    ASSERT_EQ(chooser.seen, (QStringList{"Get Ready for Wave 1", "dialog", "Get Ready for Wave 1"}));
    TfrmMain& main = *windows.main;
    EXPECT_EQ(main.Game.Record.Seats, (TSeats{Easy, Nobody}));
    EXPECT_TRUE(main.Ship2->OutOfPlay);
    EXPECT_EQ(main.findChild<QLabel*>(QStringLiteral("dfShips2"))->text(), QStringLiteral("Nobody"));
    // The level where the ship's badge leaves room for it, and in the tooltip.
    const QGroupBox* group = main.findChild<QGroupBox*>(QStringLiteral("grp1"));
    EXPECT_TRUE(group->title() == QStringLiteral("Computer (easy)") || group->title() == QStringLiteral("Computer"))
        << group->title().toStdString();
    EXPECT_EQ(group->toolTip(), QStringLiteral("Computer (easy)"));
    EXPECT_EQ(LoadSeats(), (TSeats{Easy, Nobody}));
}

// F4 over "Play Again?" at the end of a game the computer played alone:
// Start is the yes, and the next game has the seats chosen.
TEST_F(NewGame, StartOverPlayAgainIsAYesWithTheSeats)
{
    ASSERT_TRUE(SaveSeats({Easy, Nobody}, nullptr));
    TGameWindows windows(dir.filePath(QStringLiteral("VORLAN.INI")));
    TSeatChooser chooser(QStringLiteral("Play Again?"), [](TNewGameDialog& dialog) { dialog.Choose(1, Player); });
    windows.NewMain(7);
    TfrmMain& main = *windows.main;
    // The computer plays its game to the end, the boxes answered on the way.
    const std::uint32_t first = main.Game.GamesBegun;
    for (int f = 0; f < 200000 && main.Game.GamesBegun == first; ++f)
        main.ftTimer(nullptr);
    const QStringList& seen = chooser.seen;
    ASSERT_TRUE(seen.contains(QStringLiteral("dialog"))) << seen.join(u'|').toStdString();
    EXPECT_EQ(seen.mid(seen.indexOf(QStringLiteral("Play Again?"))),
              (QStringList{"Play Again?", "dialog", "Get Ready for Wave 1"}));
    EXPECT_TRUE(main.Game.InPlay);
    EXPECT_EQ(main.Game.Record.Seats, (TSeats{Player, Nobody}));
}

// Games of one played seat, the other nobody's: the game ends once the
// played ship is out, and the gallery is offered that seat's score alone: a
// player's under the name asked for, the computer's under its own name with
// no box.
TEST_F(NewGame, AGameOfOneShipEndsWithItAndOffersOneScore)
{
    struct Case {
        TSeats seats;
        QStringList asked;
        QString name;
    };
    const Case cases[] = {
        {{Nobody, Player}, {"Player 2"}, "Tester"},
        {{Easy, Nobody}, {}, "Computer (easy)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(SaveSeats(c.seats, nullptr));
        // A gallery of places a score of 0 would beat: an empty seat's 0
        // offered would ask for a name and take a place.
        const QString ini = dir.filePath(QStringLiteral("VORLAN%1.INI").arg(++n));
        {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[SKARNFEL]\n");
            for (int place = 1; place <= 10; ++place)
                f.write(QStringLiteral("Score%1=-1\nLine%1=1000000000;-1;Low;1.1.95\n").arg(place).toUtf8());
        }
        TGameWindows windows(ini);
        TBoxAnswerer answers;
        windows.NewMain(2024);
        TfrmMain& main = *windows.main;
        ASSERT_EQ(main.Game.Record.Seats, c.seats);
        TRandomHands hands(3, [](int) { return 6; });
        // The played ship's keys (random, or the pilot's) until it is out.
        int frames = 0;
        while (main.Game.InPlay && frames++ < 200000) {
            hands.Step(&main);
            main.ftTimer(nullptr);
        }
        hands.LetGo(&main);
        ASSERT_FALSE(main.Game.InPlay);
        const int played = c.seats[0].IsNobody() ? 2 : 1;
        EXPECT_GT(main.Game.Record.Scores[played - 1], 0);
        EXPECT_EQ(answers.askedFor, c.asked);
        EXPECT_TRUE(answers.said.contains(QStringLiteral("* * G A M E   O V E R * *")));
        int lines = 0;
        for (const QString& line : main.Scores->Lines())
            if (!line.endsWith(QLatin1String(";Low;1.1.95"))) {
                ++lines;
                EXPECT_EQ(line.section(u';', 2, 2), c.name);
            }
        EXPECT_EQ(lines, 1);
    }
}

} // namespace
