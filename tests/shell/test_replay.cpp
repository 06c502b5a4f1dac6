// SPDX-License-Identifier: MIT
// A record played again by the program: headless (--verify), saying whether
// it reproduces its own game, and in the main window, where the same record
// ends in the same world whatever the window's size.
#include "game/pilotrun.h"
#include "game/playback.h"
#include "game/record.h"
#include "shell/main.h"
#include "shell/newgame.h"
#include "shell/records.h"
#include "shell/keyguard.h"
#include "shell/score.h"
#include "shell/verify.h"
#include "surface/wingpnt.h"
#include "tests/shell/gamewindows.h"
#include "tests/support/gameplay.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <QLocale>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Replays one stored game through three doors: the headless verifier, the main window and the
// gallery list. The verifier's output is caught in temporary files and searched for its verdict.
// In the window tests the frames are driven by hand through ftTimer, so progress depends on calls
// and not on the clock. The first two tests expect the same final scores, 8350 and 14700, so a new
// stored record means new numbers in both. The gallery test needs no record, as callbacks stand in
// for playing and verifying.
const QString Committed = QStringLiteral(ZARNOK_SOURCE_DIR "/tests/game/data/scripted.zrec");

struct TVerified {
    int rc;
    std::string out, err;
};

// Runs the verifier on one file and returns its exit code with all it printed. Both streams are
// read only after the call has returned.
TVerified Verify(const QString& path)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    TVerified v{VerifyRecordFile(path, out, err), {}, {}};
    for (auto [file, text] : {std::pair{out, &v.out}, std::pair{err, &v.err}}) {
        // The verifier leaves the position at the end of what it wrote, so without the rewind
        // nothing would be read back.
        std::rewind(file);
        char buffer[512];
        // A line longer than 511 characters arrives in pieces, which the appending joins again.
        while (std::fgets(buffer, sizeof buffer, file))
            *text += buffer;
        // Closing also deletes the temporary file.
        std::fclose(file);
    }
    return v;
}

TEST(Verify, SaysWhetherARecordReproducesItsGame)
{
    const TVerified good = Verify(Committed);
    EXPECT_EQ(good.rc, 0) << good.out << good.err;
    EXPECT_NE(good.out.find("every one matched"), std::string::npos) << good.out;
    EXPECT_NE(good.out.find("Replayed: 8350, 14700"), std::string::npos) << good.out;

    // The same record with one key changed in frame 10.
    QString error;
    auto record = records::Load(Committed, &error);
    ASSERT_TRUE(record) << error.toStdString();
    TGameRecord changed;
    changed.Seed = record->Seed;
    changed.Checks = record->Checks;
    changed.FinalCheck = record->FinalCheck;
    changed.Names[0] = "\x1b]0;owned\x07Eve";  // a terminal escape in a name
    changed.Names[1] = "Zo\xc3\xab \xf0\x9f\x9a\x80";  // beyond the first 65536 code points
    changed.Scores[0] = record->Scores[0];
    changed.Scores[1] = record->Scores[1];
    TRecordCursor cursor(*record);
    while (!cursor.AtEnd()) {
        TFrameKeys keys = cursor.Next();
        if (cursor.Frame() == 10)
            keys.Bits ^= 1u << TFrameKeys::BitOf(1, TPlayerAction::Thrust);
        changed.AddFrame(keys);
    }
    QTemporaryDir dir;
    records::SetFolder(dir.path());
    const QString name = records::Save(changed, &error);
    records::SetFolder({});
    const TVerified bad = Verify(dir.filePath(name));
    EXPECT_EQ(bad.rc, 1);
    EXPECT_NE(bad.out.find("went differently from its record at frame 250"), std::string::npos) << bad.out;
    EXPECT_EQ(bad.out.find('\x1b'), std::string::npos) << "a name reached the terminal as it was";
    EXPECT_NE(bad.out.find(", Zo\xc3\xab \xf0\x9f\x9a\x80 "), std::string::npos) << bad.out;
    // Said in the language of the desktop, the frame still in it.
    QTranslator german;
    ASSERT_TRUE(german.load(QLocale(QLocale::German), QStringLiteral("zarnok"), QStringLiteral("_"),
                            QStringLiteral(":/i18n")));
    QCoreApplication::installTranslator(&german);
    const TVerified badDe = Verify(dir.filePath(name));
    QCoreApplication::removeTranslator(&german);
    EXPECT_NE(badDe.out.find("Das Spiel wich bei Bild 250 von seiner Aufzeichnung ab"), std::string::npos) << badDe.out;

    const TVerified missing = Verify(dir.filePath(QStringLiteral("none.zrec")));
    EXPECT_EQ(missing.rc, 1);
    EXPECT_NE(missing.err.find("Unable to read"), std::string::npos) << missing.err;
}

// A game the computer flew, ship 2 nobody's: --verify says who flew each
// ship (and from which frame, when the computer stood in for a player
// online), and the record (format 3) plays to its end without a pilot; the
// committed format-1 record reads as two players.
TEST(Verify, SaysWhoFlewEachShip)
{
    THeadlessGame headless(SourceAssets());
    const TGameRecord record =
        RunSeatedGame(headless, 4321, {TSeat::Computer(TPilotLevel::Medium), TSeat::Nobody()}, 1, 200000);
    QTemporaryDir dir;
    records::SetFolder(dir.path());
    QString error;
    const QString name = records::Save(record, &error);
    records::SetFolder({});
    ASSERT_FALSE(name.isEmpty()) << error.toStdString();
    const TVerified flown = Verify(dir.filePath(name));
    EXPECT_EQ(flown.rc, 0) << flown.out << flown.err;
    EXPECT_NE(flown.out.find("(format 3,"), std::string::npos) << flown.out;
    EXPECT_NE(flown.out.find("Seats:    ship 1 the computer (medium), ship 2 nobody\n"), std::string::npos)
        << flown.out;
    EXPECT_NE(flown.out.find("every one matched"), std::string::npos) << flown.out;

    TGameRecord stoodIn = record;
    stoodIn.StandIn = {1, 500};
    records::SetFolder(dir.path());
    const QString stoodName = records::Save(stoodIn, &error);
    records::SetFolder({});
    const TVerified standIn = Verify(dir.filePath(stoodName));
    EXPECT_EQ(standIn.rc, 0) << standIn.out << standIn.err;
    EXPECT_NE(standIn.out.find("\n          ship 1 played online up to frame 500 (0:10), the computer standing in "
                               "from there\n"),
              std::string::npos)
        << standIn.out;

    const TVerified old = Verify(Committed);
    EXPECT_NE(old.out.find("(format 1,"), std::string::npos) << old.out;
    EXPECT_NE(old.out.find("Seats:    ship 1 a player, ship 2 a player\n"), std::string::npos) << old.out;

    // The computer is named in the language of the desktop that checks the
    // record, as the gallery names it, not as the record was written.
    QTranslator german;
    ASSERT_TRUE(german.load(QLocale(QLocale::German), QStringLiteral("zarnok"), QStringLiteral("_"),
                            QStringLiteral(":/i18n")));
    QCoreApplication::installTranslator(&german);
    const TVerified de = Verify(dir.filePath(name));
    QCoreApplication::removeTranslator(&german);
    EXPECT_NE(de.out.find("Spieler:      Computer (mittel) "), std::string::npos) << de.out;
}

TEST(Verify, AFileNameHoldingEscapesIsPrintedTamed)
{
    // The name a player was handed sets the terminal's title if printed raw.
    QTemporaryDir dir;
    const QString hostile = dir.filePath(QStringLiteral("game\x1b]0;owned\x07\x1b[2J.zrec"));
    ASSERT_TRUE(QFile::copy(Committed, hostile));
    const TVerified found = Verify(hostile);
    EXPECT_EQ(found.rc, 0) << found.err;
    const TVerified missing = Verify(hostile + QStringLiteral("\x1b[2J"));
    EXPECT_EQ(missing.rc, 1);
    for (const std::string& printed : {found.out, missing.err}) {
        EXPECT_NE(printed.find("game?]0;owned??[2J.zrec"), std::string::npos) << printed;
        EXPECT_EQ(printed.find_first_of("\x1b\x07"), std::string::npos) << printed;
    }
}

TEST(Replay, TheWindowPlaysARecordToTheSameWorldAtAnySize)
{
    QString error;
    const auto record = records::Load(Committed, &error);
    ASSERT_TRUE(record) << error.toStdString();
    QTemporaryDir dir;
    TBoxAnswerer answers;
    std::uint64_t ends[2] = {0, 0};
    const QSize sizes[2] = {{513, 321}, {1400, 1000}};
    // Each pass builds its own windows, so nothing of the first game's world is carried into the
    // second.
    for (int i = 0; i < 2; ++i) {
        TGameWindows windows(dir.filePath(QStringLiteral("VORLAN.INI")));
        windows.ReplaceMain();
        TfrmMain& main = *windows.main;
        // A minute between real ticks keeps the timer from slipping in frames beside those called
        // by hand.
        main.Timer1->SetInterval(60000);
        main.resize(sizes[i]);
        main.StartReplay(*record);
        main.FormShow();
        int ticks = 0;
        // The limit ends the loop if the playback never leaves Playing; the state check below then
        // fails instead of the test hanging.
        while (main.Playback()->State() == TPlayback::TState::Playing && ticks++ < 100000)
            main.ftTimer(nullptr);
        EXPECT_EQ(main.Playback()->State(), TPlayback::TState::Finished) << main.Playback()->Problem();
        EXPECT_EQ(main.Playback()->Frame(), record->FrameCount());
        // No box stopped the record (the waves went by on their own), and its
        // end was told.
        QCoreApplication::processEvents();
        // Clearing the list afterwards matters: otherwise the second pass would find both endings
        // joined by a bar.
        EXPECT_EQ(answers.said.join(" | ").toStdString(),
                  "The record has played to its end: Player 1 scored 8350, Player 2 scored 14700.");
        answers.said.clear();
        ends[i] = main.Game.Checksum();
    }
    // Equal checksums mean that the window's size had no influence on the rules.
    EXPECT_EQ(ends[0], ends[1]);
}

// A main window made to play the committed record, its frames from the
// test alone.
class ReplayWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        record = records::Load(Committed, &error);
        ASSERT_TRUE(record) << error.toStdString();
        windows.ReplaceMain();
        windows.main->Timer1->SetInterval(60000);
    }

    std::optional<TGameRecord> record;
    QTemporaryDir dir;
    TGameWindows windows{dir.filePath(QStringLiteral("VORLAN.INI"))};
};

// A record of a game played on against the computer shows the player at
// the other machine in the seat up to the frame the computer took it over,
// and the computer from there, as it was when played.
TEST_F(ReplayWindow, TheComputerTakesTheSeatOverAtTheStandInFrame)
{
    THeadlessGame headless(SourceAssets());
    record = RunSeatedGame(headless, 4321, {TSeat::Computer(TPilotLevel::Medium), TSeat::Nobody()}, 1, 200000);
    constexpr std::uint32_t TakenOver = 500;
    ASSERT_GT(record->FrameCount(), TakenOver + 1);
    record->StandIn = {1, TakenOver};
    TBoxAnswerer answers;
    TfrmMain& main = *windows.main;
    main.StartReplay(*record);
    main.FormShow();
    const auto* seat = main.findChild<QGroupBox*>(QStringLiteral("grp1"));
    ASSERT_TRUE(seat);
    const QString player = QStringLiteral("Player 1");
    int ticks = 0;
    while (main.Playback()->State() == TPlayback::TState::Playing && ticks++ < 100000) {
        const std::uint32_t frame = main.Playback()->Frame();
        if (frame == 1 || frame == TakenOver - 1 || frame == TakenOver || frame == TakenOver + 1) {
            const bool computer = frame >= TakenOver;
            EXPECT_EQ(seat->title() != player, computer) << frame << ": " << seat->title().toStdString();
            EXPECT_EQ(main.Game.Record.Seats[0].IsComputer(), computer) << frame;
            // The replay's keys say who flies the ship now.
            main.findChild<QAction*>(QStringLiteral("actReplayKeys"))->trigger();
            const QString keys = main.findChild<QLabel*>(QStringLiteral("lblReplayKeys"))->text();
            EXPECT_EQ(keys.startsWith(QStringLiteral("Ship 1: the computer (medium)")), computer)
                << frame << ": " << keys.toStdString();
        }
        main.ftTimer(nullptr);
    }
    EXPECT_EQ(main.Playback()->State(), TPlayback::TState::Finished) << main.Playback()->Problem();
    EXPECT_EQ(seat->toolTip(), ComputerTitle(TPilotLevel::Medium));
    EXPECT_EQ(main.Game.Record.StandIn, record->StandIn);
}

TEST_F(ReplayWindow, TheWatcherSetsThePace)
{
    TfrmMain& main = *windows.main;
    std::vector<bool> held;
    main.OnPauseChanged = [&](bool paused) { held.push_back(paused); };
    main.StartReplay(*record);
    main.FormShow();
    const auto act = [&](const char* name) {
        auto* action = main.findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_TRUE(action) << name;
        action->trigger();
    };
    main.ftTimer(nullptr);
    EXPECT_EQ(main.Playback()->Frame(), 1u);
    act("actReplayFour");
    main.ftTimer(nullptr);
    EXPECT_EQ(main.Playback()->Frame(), 5u);
    act("actReplayNormal");

    // Paused: the frames and the sound hold; the full stop plays one frame.
    act("actReplayPause");
    EXPECT_FALSE(main.Timer1->Enabled());
    main.ftTimer(nullptr);
    EXPECT_EQ(main.Playback()->Frame(), 5u);
    act("actReplayStep");
    act("actReplayStep");
    EXPECT_EQ(main.Playback()->Frame(), 7u);
    EXPECT_TRUE(main.windowTitle().contains(QLatin1String("Paused"))) << main.windowTitle().toStdString();
    act("actReplayPause");
    EXPECT_TRUE(main.Timer1->Enabled());
    EXPECT_EQ(held, (std::vector<bool>{true, false}));
}

// The loop runs between a frame's sprites (at every sprite with the pump's
// slice at 0). What the players do there waits for the frame's rules: each
// frame that moved the sprites is played and recorded whole, so the kept
// record of a game paused, its gallery opened and closed mid-frame verifies.
TEST(MidFrame, WhatArrivesInsideAFrameWaitsForItsRules)
{
    QTemporaryDir dir;
    records::SetFolder(dir.filePath(QStringLiteral("replays")));
    TBoxAnswerer answers;
    answers.playAgain = QMessageBox::Yes;  // "End this game?" is answered Yes
    TGameWindows windows(dir.filePath(QStringLiteral("VORLAN.INI")));
    windows.NewMain(4242);
    TfrmMain& main = *windows.main;
    main.FramePump().SetSliceNs(0);
    const auto inNextFrame = [&](std::function<void()> action) { QTimer::singleShot(0, &main, action); };
    const auto trigger = [&](const char* name) {
        auto* action = main.findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_TRUE(action) << name;
        if (action)
            inNextFrame([action] { action->trigger(); });
    };
    const struct {
        int frame;
        const char* what;
    } table[] = {{10, "actPause"}, {12, "actPause"}, {30, "actGallery"}, {50, "actGallery"}, {70, "close"}};
    int frame = 0;
    for (const auto& row : table) {
        while (frame < row.frame) {
            main.ftTimer(nullptr);
            ++frame;
        }
        if (std::string(row.what) == "close")
            inNextFrame([&main] { main.close(); });
        else
            trigger(row.what);
        main.ftTimer(nullptr);
        ++frame;
        QCoreApplication::processEvents();
        EXPECT_TRUE(main.Game.InPlay || std::string(row.what) == "close") << row.what;
        // Play goes on through the pause a box leaves behind.
        if (std::string(row.what) == "actGallery")
            main.ResumeGame();
    }
    ASSERT_FALSE(main.Game.InPlay) << "the close ended the game";
    EXPECT_GT(main.Game.Record.FrameCount(), 60u);
    windows.main.reset();
    const QStringList kept = QDir(records::Folder()).entryList({QStringLiteral("*.zrec")});
    records::SetFolder({});
    ASSERT_EQ(kept.size(), 1);
    const TVerified verified = Verify(dir.filePath(QStringLiteral("replays/")) + kept[0]);
    EXPECT_EQ(verified.rc, 0) << verified.out << verified.err;
}

// A record played back takes its watcher's keys between frames too: paused
// and sped up mid-frame, it still plays to its end.
TEST(MidFrame, ARecordPausedInsideAFramePlaysToItsEnd)
{
    QString error;
    const auto record = records::Load(Committed, &error);
    ASSERT_TRUE(record) << error.toStdString();
    QTemporaryDir dir;
    TBoxAnswerer answers;
    TGameWindows windows(dir.filePath(QStringLiteral("VORLAN.INI")));
    windows.ReplaceMain();
    TfrmMain& main = *windows.main;
    main.Timer1->SetInterval(60000);
    main.FramePump().SetSliceNs(0);
    main.StartReplay(*record);
    main.FormShow();
    const auto inNextFrame = [&](const char* name) {
        QAction* action = main.findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_TRUE(action) << name;
        QTimer::singleShot(0, &main, [action] { action->trigger(); });
    };
    int ticks = 0;
    while (main.Playback()->State() == TPlayback::TState::Playing && ticks++ < 100000) {
        if (ticks % 500 == 1) {
            inNextFrame("actReplayPause");
            main.ftTimer(nullptr);
            EXPECT_FALSE(main.Timer1->Enabled()) << "paused once its frame was over";
            inNextFrame("actReplayPause");
            QCoreApplication::processEvents();
            inNextFrame(ticks % 1000 == 1 ? "actReplayFour" : "actReplayNormal");
        }
        main.ftTimer(nullptr);
    }
    EXPECT_EQ(main.Playback()->State(), TPlayback::TState::Finished) << main.Playback()->Problem();
    EXPECT_EQ(main.Playback()->Frame(), record->FrameCount());
}

TEST_F(ReplayWindow, OpensBesideTheGameAndShowsItsKeysOnTheBoard)
{
    TfrmMain& main = *windows.main;
    const QPoint game = main.pos(); // where the game's window opens
    main.StartReplay(*record);
    EXPECT_NE(main.pos(), game);
    main.FormShow();

    auto* keys = main.findChild<QLabel*>(QStringLiteral("lblReplayKeys"));
    ASSERT_TRUE(keys);
    EXPECT_FALSE(keys->isHidden()) << "shown at the start";
    for (const char* key : {"1 ", "2 ", "4 ", "Space", ". ", "H or F1"})
        EXPECT_TRUE(keys->text().contains(QLatin1String(key))) << key;
    EXPECT_TRUE(main.board->rect().contains(keys->geometry()));
    // For a few seconds.
    auto* gone = keys->findChild<QTimer*>();
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->isActive());
    EXPECT_GE(gone->interval(), 3000);

    keys->hide();
    auto* again = main.findChild<QAction*>(QStringLiteral("actReplayKeys"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::Key_H), QKeySequence(Qt::Key_F1)}));
    EXPECT_TRUE(main.findChild<QAction*>(QStringLiteral("actControls"))->shortcuts().isEmpty())
        << "F1 would be taken twice";
    again->trigger();
    EXPECT_FALSE(keys->isHidden());
}

TEST(Replay, TheGalleryPlaysALineAndMarksTheVerified)
{
    QTemporaryDir dir;
    TfrmScores gallery(nullptr, dir.filePath(QStringLiteral("VORLAN.INI")));
    QStringList played;
    gallery.PlayLine = [&](const QString& line) { played << line; };
    gallery.LineVerified = [](const QString& line) { return line.startsWith(u'1'); };
    gallery.AddNamedScore(500, QStringLiteral("Ann"));
    gallery.AddNamedScore(400, QStringLiteral("Bob"));
    TOwnerDrawListBox* list = gallery.lbScore();
    // The guard that keeps held keys off the gallery reads this clock: the
    // gallery is shown at 0, and the key comes well after the guard's while.
    static qint64 now = 0;
    TKeyGuard::SetClock([] { return now; });
    now = 0;
    gallery.show();
    gallery.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&gallery));
    now = TKeyGuard::GuardMs + 1000;
    struct RealClockAgain {
        ~RealClockAgain() { TKeyGuard::SetClock(nullptr); }
    } realClockAgain;

    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_R);
    ASSERT_EQ(played.size(), 1);
    EXPECT_EQ(played[0], list->item(1)->text());
    emit list->itemDoubleClicked(list->item(0));
    ASSERT_EQ(played.size(), 2);
    EXPECT_EQ(played[1], list->item(0)->text());
    // An empty place has no game to play, and no message to say so.
    emit list->itemDoubleClicked(list->item(3));
    list->setCurrentRow(2);
    QTest::keyClick(list, Qt::Key_R);
    EXPECT_EQ(played.size(), 2);
    // The next game's line goes in while the gallery's current line is an
    // empty place (as a gallery looked at during play leaves it): R plays
    // the game just ended, not the empty place.
    const QString newest = gallery.AddNamedScore(450, QStringLiteral("Cy"));
    QTest::keyClick(list, Qt::Key_R);
    ASSERT_EQ(played.size(), 3);
    EXPECT_EQ(played[2], newest);

    // The mark goes on the score of a line whose record verified.
    list->item(0)->setText(QStringLiteral("1;12340;Ann;24.12.26"));
    QImage shot(list->viewport()->size(), QImage::Format_RGB32);
    list->viewport()->render(&shot);
    gallery.LineVerified = [](const QString&) { return false; };
    QImage unmarked(list->viewport()->size(), QImage::Format_RGB32);
    list->viewport()->render(&unmarked);
    const QRect first = list->visualItemRect(list->item(0));
    EXPECT_NE(shot.copy(first), unmarked.copy(first));
    EXPECT_EQ(shot.copy(list->visualItemRect(list->item(1))), unmarked.copy(list->visualItemRect(list->item(1))));
}

} // namespace
