// SPDX-License-Identifier: MIT
// Termination signals end the program through the end of its message loop,
// whatever box is up at the time or comes up after, and the game in play is
// kept as closing the window keeps it: both scores in the gallery under the
// names the players gave last, its record written, the gallery saved.
#include "shell/commandline.h"
#include "shell/gamebox.h"
#include "shell/main.h"
#include "shell/quitsignal.h"
#include "shell/records.h"
#include "shell/score.h"
#include "shell/startup.h"
#include "game/ship.h"
#include "platform/appsettings.h"
#include "tests/shell/gamewindows.h"
#include "tests/support/files.h"
#include "tests/support/printqt.h"
#include "tests/support/wait.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <vector>

namespace {

TEST(QuitSignal, EachSignalEndsTheLoopsAndNoLaterBoxWaits)
{
    ASSERT_TRUE(QuitOnTerminationSignals(*QCoreApplication::instance()));
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        ForgetTerminationRequest();
        QPointer<QMessageBox> up;
        int later = -1;
        bool plainLater = false;
        QTimer::singleShot(0, [&] {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Zarnok"), QStringLiteral("End this game?"),
                            QMessageBox::Yes | QMessageBox::No);
            up = &box;
            QTimer::singleShot(0, [signal] { std::raise(signal); });
            box.exec();
            EXPECT_FALSE(box.isVisible()) << "the box the signal came at stays on the screen";
            // What the way out may still put up: a game's box, and a box of
            // its own that knows nothing of signals.
            QMessageBox next(QMessageBox::Question, QStringLiteral("Zarnok"), QStringLiteral("Play Again?"),
                             QMessageBox::Yes | QMessageBox::No);
            later = ExecGuarded(next);
            QDialog plain;
            plainLater = plain.exec() == QDialog::Rejected;
        });
        // Were the signal not caught, it would end the test program here.
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_TRUE(TerminationRequested());
        EXPECT_EQ(later, QDialog::Rejected);
        EXPECT_TRUE(plainLater);
    }
    ForgetTerminationRequest();
}

// --- the whole program, a signal at each of its boxes

struct TNames {
    QString one, two;
};

enum class TMidGame { None, Gallery, Controls, Close };

struct TRow {
    const char* what;
    QString box;     // where the signal comes: the box's kind, as KindOf gives it
    int showing;     // at its first showing or its second
    int signal;
    TMidGame action; // what the players do once the second game is under way
    // The second game's lines in the gallery, under these names; none when
    // the program ends before any game is played.
    std::optional<TNames> kept;
};

TfrmMain* MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TfrmMain*>(w))
            return main;
    return nullptr;
}

// Plays two games the way players do, answering every box: the first ends
// with names, the second is where the signal comes (or at the About box, or
// at the warning that the gallery could not be read). Every box up after the
// signal is counted: none may be.
class TPlayers {
public:
    explicit TPlayers(const TRow& row) : row_(row)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(2);
    }

    QStringList seen;           // every box, in order
    QStringList afterSignal;    // boxes shown after it

private:
    void Poll()
    {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible() || box == last_)
            return;
        last_ = box;
        const QString kind = KindOf(box);
        if (signalled_) {
            // The program goes on: answered No and the game ended, so
            // that the run still comes to an end.
            afterSignal << kind;
            if (TfrmMain* main = MainWindow(); main && main->Ship1 && main->Ship2)
                main->Ship1->OutOfPlay = main->Ship2->OutOfPlay = true;
            if (auto* dialog = qobject_cast<QDialog*>(box))
                dialog->reject();
            return;
        }
        seen << kind;
        if (seen.size() > 40) { // the signal's box never came: end the run
            ADD_FAILURE() << "no signal after " << seen.join(", ").toStdString();
            signalled_ = true;
            std::raise(SIGTERM);
            return;
        }
        const int showing = int(seen.filter(kind).size());
        const int game = int(seen.filter(QStringLiteral("Play Again?")).size()) + 1;
        TfrmMain* main = MainWindow();
        if (kind.startsWith(QStringLiteral("Get Ready")) && main && main->Ship1 && main->Ship2) {
            // The scores of a game, and its end at the next frame unless
            // the players have something to do in it.
            main->PlayerScore[1] = game == 1 ? 1500 : 2500;
            main->PlayerScore[2] = game == 1 ? 700 : 1200;
            if (game == 1 || row_.action == TMidGame::None) {
                main->Ship1->OutOfPlay = true;
                main->Ship2->OutOfPlay = true;
            } else {
                // Once the game has run a frame: mid-game, not at its box.
                auto* midGame = new QTimer(main);
                QObject::connect(midGame, &QTimer::timeout, main, [main, midGame, action = row_.action] {
                    if (main->Game.Record.FrameCount() == 0)
                        return;
                    midGame->deleteLater();
                    midGame->stop();
                    if (action == TMidGame::Close)
                        main->close();
                    else
                        main->findChild<QAction*>(action == TMidGame::Gallery ? QStringLiteral("actGallery")
                                                                              : QStringLiteral("actControls"))
                            ->trigger();
                });
                midGame->start(5);
            }
        }
        if (kind.startsWith(row_.box) && showing == row_.showing) {
            signalled_ = true;
            std::raise(row_.signal);
            return;
        }
        if (auto* name = qobject_cast<QInputDialog*>(box)) {
            const bool one = kind.endsWith(u'1');
            name->setTextValue(game == 1 ? (one ? "Ann" : "Bo") : (one ? "Cy" : "Di"));
            name->accept();
        } else if (auto* question = qobject_cast<QMessageBox*>(box); question && question->button(QMessageBox::Yes)) {
            question->button(QMessageBox::Yes)->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(box)) {
            dialog->accept();
        }
    }

    const TRow& row_;
    bool signalled_ = false;
    QPointer<QWidget> last_;
    QTimer timer_;
};

// A signal's exit() leaves every loop begun later to return at once until the
// application's own loop has run: the next program of this test process
// needs it run (a program ends with its process).
void RunTheApplicationLoopOnce()
{
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QApplication::exec();
}

class SignalAtABox : public ::testing::TestWithParam<TRow> {};

TEST_P(SignalAtABox, EndsTheProgramAndKeepsTheGame)
{
    const TRow& row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    const QString gallery = dir.filePath(QStringLiteral("VORLAN.INI"));
    const QString replays = dir.filePath(QStringLiteral("replays"));
    records::SetFolder(replays);
    SetAppSettingsFileName(dir.filePath(QStringLiteral("zarnok.ini")));
    const bool unreadable = row.box.startsWith(QStringLiteral("Unable to read"));
    if (unreadable) {
        ASSERT_TRUE(QDir().mkdir(gallery)); // not a file: the gallery cannot be read
    }
    ASSERT_TRUE(QuitOnTerminationSignals(*QCoreApplication::instance()));
    ForgetTerminationRequest();

    int rc = -1;
    QStringList seen, afterSignal;
    {
        TPlayers players(row);
        rc = RunProgram(TCommandLine{}, QString());
        seen = players.seen;
        afterSignal = players.afterSignal;
    }
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(TerminationRequested()) << "the signal never came; boxes: " << seen.join(", ").toStdString();
    EXPECT_TRUE(afterSignal.isEmpty()) << "shown after the signal: " << afterSignal.join(", ").toStdString();

    const QByteArray saved = ReadFile(gallery);
    const QStringList kept = QDir(replays).entryList({QStringLiteral("*.zrec")}, QDir::Files);
    if (row.kept) {
        EXPECT_TRUE(saved.contains("=999998499;1500;Ann;")) << saved.toStdString();
        EXPECT_TRUE(saved.contains("=999999299;700;Bo;")) << saved.toStdString();
        EXPECT_TRUE(saved.contains("=999997499;2500;" + row.kept->one.toUtf8() + ';')) << saved.toStdString();
        EXPECT_TRUE(saved.contains("=999998799;1200;" + row.kept->two.toUtf8() + ';')) << saved.toStdString();
        // At the first wave's box no frame of the second game has been
        // played: there is nothing to replay, so no record of it (one would
        // be dated 1970 and fail its check).
        const bool secondPlayedNothing = row.box.startsWith(QStringLiteral("Get Ready")) && row.showing == 2;
        EXPECT_EQ(kept.size(), secondPlayedNothing ? 1 : 2) << kept.join(", ").toStdString();
    } else {
        EXPECT_FALSE(seen.contains(QStringLiteral("Get Ready for Wave 1"))) << "the game went on: " << seen.join(", ").toStdString();
        EXPECT_TRUE(kept.isEmpty());
        EXPECT_EQ(QFileInfo(gallery).isDir(), unreadable);
    }

    ForgetTerminationRequest();
    RunTheApplicationLoopOnce();
    records::SetFolder({});
    SetAppSettingsFileName({});
    qputenv("XDG_CONFIG_HOME", config);
}

const TNames Before{QStringLiteral("Ann"), QStringLiteral("Bo")};

INSTANTIATE_TEST_SUITE_P(
    Boxes, SignalAtABox,
    ::testing::Values(
        TRow{"About", QStringLiteral("TfrmAboutWinG"), 1, SIGTERM, TMidGame::None, {}},
        TRow{"UnreadableGallery", QStringLiteral("Unable to read"), 1, SIGTERM, TMidGame::None, {}},
        TRow{"GetReady", QStringLiteral("Get Ready"), 2, SIGHUP, TMidGame::None, Before},
        TRow{"GameOver", QStringLiteral("* * G A M E"), 2, SIGINT, TMidGame::None, Before},
        TRow{"NameOfPlayer1", QStringLiteral("Player 1"), 2, SIGTERM, TMidGame::None, Before},
        TRow{"NameOfPlayer2", QStringLiteral("Player 2"), 2, SIGTERM, TMidGame::None,
             TNames{QStringLiteral("Cy"), QStringLiteral("Bo")}},
        TRow{"GalleryAfterTheGame", QStringLiteral("gallery"), 2, SIGHUP, TMidGame::None,
             TNames{QStringLiteral("Cy"), QStringLiteral("Di")}},
        TRow{"PlayAgain", QStringLiteral("Play Again?"), 2, SIGINT, TMidGame::None,
             TNames{QStringLiteral("Cy"), QStringLiteral("Di")}},
        TRow{"GalleryMidGame", QStringLiteral("gallery"), 2, SIGTERM, TMidGame::Gallery, Before},
        TRow{"ControlsMidGame", QStringLiteral("TfrmControls"), 1, SIGTERM, TMidGame::Controls, Before},
        TRow{"EndThisGame", QStringLiteral("End this game?"), 1, SIGTERM, TMidGame::Close, Before}),
    [](const ::testing::TestParamInfo<TRow>& info) { return std::string(info.param.what); });

// However a game ends, its record names both players as the gallery would:
// a player whose score found no place is asked nothing, and is named as that
// seat's player last gave a name, or by the seat.
struct TNamingRow {
    const char* what;
    bool signal;           // a termination signal mid-game, or the window closed
    QString lastOfPlayer2; // the name player 2 gave in an earlier game, if any
    TNames named;
};

void PrintTo(const TNamingRow& row, std::ostream* os) { *os << row.what; }

class ARecordKept : public ::testing::TestWithParam<TNamingRow> {};

TEST_P(ARecordKept, NamesAPlayerWithoutALineToo)
{
    const TNamingRow& row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString replays = dir.filePath(QStringLiteral("replays"));
    records::SetFolder(replays);
    SetAppSettingsFileName(dir.filePath(QStringLiteral("zarnok.ini")));
    const auto restore = qScopeGuard([] {
        ForgetTerminationRequest();
        RunTheApplicationLoopOnce();
        records::SetFolder({});
        SetAppSettingsFileName({});
    });
    if (!row.lastOfPlayer2.isEmpty())
        OpenAppSettings()->setValue(QStringLiteral("Players/LastName2"), row.lastOfPlayer2);
    ASSERT_TRUE(QuitOnTerminationSignals(*QCoreApplication::instance()));
    ForgetTerminationRequest();

    QTimer answer; // the wave's box, "End this game?" and player 1's name
    QObject::connect(&answer, &QTimer::timeout, [] {
        QWidget* box = QApplication::activeModalWidget();
        if (auto* question = qobject_cast<QMessageBox*>(box); question && question->button(QMessageBox::Yes))
            question->button(QMessageBox::Yes)->click();
        else if (auto* name = qobject_cast<QInputDialog*>(box)) {
            name->setTextValue(QStringLiteral("Ann"));
            name->accept();
        } else if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->accept();
    });
    answer.start(2);
    TGameWindows windows(dir.filePath(QStringLiteral("VORLAN.INI")));
    windows.NewMain(7);
    TfrmMain& main = *windows.main;
    main.ftTimer(nullptr); // mid-game: a frame has run
    main.PlayerScore[1] = 1500;
    main.PlayerScore[2] = 0; // no place in the gallery
    if (row.signal) {
        std::raise(SIGTERM);
        ASSERT_TRUE(WaitUntil([] { return TerminationRequested(); }));
        main.KeepGameAfterSignal();
    } else {
        EXPECT_TRUE(main.close());
    }

    const QStringList kept = QDir(replays).entryList({QStringLiteral("*.zrec")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << kept.join(", ").toStdString();
    QString error;
    const auto record = records::Load(QDir(replays).filePath(kept[0]), &error);
    ASSERT_TRUE(record) << error.toStdString();
    EXPECT_EQ(record->Names[0], row.named.one.toStdString());
    EXPECT_EQ(record->Names[1], row.named.two.toStdString());
    // Player 1's line alone: no points, no line.
    QStringList lines = windows.scores->Lines();
    lines.removeAll(QString::fromLatin1(TfrmScores::EmptyPlace));
    ASSERT_EQ(lines.size(), 1) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("999998499;1500;") + row.named.one + u';')) << lines[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ARecordKept,
    ::testing::Values(
        TNamingRow{"Closed", false, {}, TNames{QStringLiteral("Ann"), QStringLiteral("Player 2")}},
        TNamingRow{"ClosedAfterAnEarlierGame", false, QStringLiteral("Bo"), TNames{QStringLiteral("Ann"), QStringLiteral("Bo")}},
        // Nobody is asked on a signal: player 1 has no earlier name either.
        TNamingRow{"Signal", true, {}, TNames{QStringLiteral("Player 1"), QStringLiteral("Player 2")}},
        TNamingRow{"SignalAfterAnEarlierGame", true, QStringLiteral("Bo"), TNames{QStringLiteral("Player 1"), QStringLiteral("Bo")}}),
    [](const ::testing::TestParamInfo<TNamingRow>& info) { return std::string(info.param.what); });

} // namespace
