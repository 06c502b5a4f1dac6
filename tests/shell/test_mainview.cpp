// SPDX-License-Identifier: MIT
// The main window as players set it up: their own keys (read each frame and
// shown beside the board), full screen, and how the board fills the window.
#include "components/chronome.h"
#include "game/ship.h"
#include "input/keybindings.h"
#include "platform/appsettings.h"
#include "shell/abwing.h"
#include "shell/controls.h"
#include "shell/main.h"
#include "shell/records.h"
#include "shell/score.h"
#include "shell/viewmode.h"
#include "surface/wingpnt.h"
#include "tests/shell/gamewindows.h"
#include "tests/support/printqt.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using A = TPlayerAction;

struct ViewCase {
    TViewMode mode;
    QRect area;
    QRect expected;
};

void PrintTo(const ViewCase& c, std::ostream* os)
{
    *os << qPrintable(ViewModeTitle(c.mode)) << " in ";
    ::PrintTo(c.area, os);
}

class BoardGeometry : public ::testing::TestWithParam<ViewCase> {};

TEST_P(BoardGeometry, PlacesTheBoardInItsArea)
{
    const ViewCase& c = GetParam();
    EXPECT_EQ(BoardRect(c.mode, c.area, QSize(368, 305)), c.expected);
}

constexpr auto S = TViewMode::Stretch;
constexpr auto K = TViewMode::KeepShape;
constexpr auto W = TViewMode::WholePixels;

INSTANTIATE_TEST_SUITE_P(
    Modes, BoardGeometry,
    ::testing::Values(
        // Stretched: the whole area, whatever its shape.
        ViewCase{S, QRect(8, 8, 400, 300), QRect(8, 8, 400, 300)},
        // The designed size fits every mode exactly.
        ViewCase{K, QRect(8, 8, 368, 305), QRect(8, 8, 368, 305)},
        ViewCase{W, QRect(8, 8, 368, 305), QRect(8, 8, 368, 305)},
        // Wide and tall: the short side rules, the board is centred.
        ViewCase{K, QRect(8, 8, 1000, 305), QRect(324, 8, 368, 305)},
        ViewCase{K, QRect(8, 8, 368, 1000), QRect(8, 355, 368, 305)},
        ViewCase{K, QRect(8, 8, 736, 700), QRect(8, 53, 736, 610)},
        // Whole pixels: the largest multiple that fits, one short of the next.
        ViewCase{W, QRect(8, 8, 1000, 700), QRect(140, 53, 736, 610)},
        ViewCase{W, QRect(8, 8, 1103, 914), QRect(191, 160, 736, 610)},
        ViewCase{W, QRect(8, 8, 1104, 915), QRect(8, 8, 1104, 915)},
        // A 1920 x 1080 screen less the panel and the margins.
        ViewCase{W, QRect(8, 8, 1775, 1064), QRect(343, 82, 1104, 915)},
        ViewCase{K, QRect(8, 8, 1775, 1064), QRect(254, 8, 1283, 1064)},
        // Smaller than the board: whole pixels shrink as keep the shape does.
        ViewCase{W, QRect(8, 8, 300, 200), QRect(37, 8, 241, 200)},
        ViewCase{K, QRect(8, 8, 300, 200), QRect(37, 8, 241, 200)},
        // No room at all.
        ViewCase{W, QRect(8, 8, 0, 100), QRect(8, 8, 0, 0)},
        ViewCase{K, QRect(8, 8, 100, -3), QRect(8, 8, 0, 0)},
        ViewCase{S, QRect(8, 8, -5, 100), QRect(8, 8, 0, 0)}));

TEST(BoardGeometryProperties, NeverLeavesTheAreaAndKeepsTheShapeWithinAPixel)
{
    for (int w = 1; w < 1300; w += 37)
        for (int h = 1; h < 1100; h += 41)
            for (TViewMode mode : ViewModes) {
                const QRect area(8, 8, w, h);
                const QRect r = BoardRect(mode, area, QSize(368, 305));
                ASSERT_TRUE(area.contains(r)) << w << "x" << h;
                if (mode == TViewMode::Stretch)
                    continue;
                // Rounded down on one side only.
                EXPECT_TRUE(r.width() == w || r.height() == h || mode == TViewMode::WholePixels);
                EXPECT_LE(std::abs(r.width() * 305 - r.height() * 368), 368) << w << "x" << h;
            }
}

// A main window of its own, with a settings file of the test's own.
class MainView : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAppSettingsFileName(dir.filePath("zarnok.ini"));
        // The wave box of the first game, and any other message box.
        QObject::connect(&answer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
            else if (auto* controls = qobject_cast<TfrmControls*>(QApplication::activeModalWidget()); controls && onControls) {
                auto act = std::move(onControls);
                onControls = nullptr;
                act(*controls);
            }
        });
        answer.start(2);
    }
    void TearDown() override { SetAppSettingsFileName({}); }

    void NewMain() { windows.NewMain(7); }
    // Shown, its first display's wave box answered, and the active window.
    bool ShowActive()
    {
        Main().show();
        QTest::qWait(20);
        while (QApplication::activeModalWidget())
            QTest::qWait(5);
        Main().activateWindow();
        return QTest::qWaitForWindowActive(&Main());
    }
    TfrmMain& Main() { return *windows.main; }
    QString Legend(const char* label) { return Main().findChild<QLabel*>(label)->text(); }
    void Key(Qt::Key key, bool down, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, 0, 0, 0);
        QApplication::sendEvent(&Main(), &event);
    }

    QTemporaryDir dir;
    QTimer answer;
    std::function<void(TfrmControls&)> onControls;
    TGameWindows windows{dir.filePath("VORLAN.INI")};
};

TEST_F(MainView, KeysSavedInTheControlsDialogAreShownAndPlayed)
{
    NewMain();
    EXPECT_EQ(Legend("Label4"), "Z = Thrust");
    EXPECT_EQ(Legend("Label12"), "Control = Fire");
    bool timerWhileOpen = true;
    onControls = [&](TfrmControls& box) {
        timerWhileOpen = Main().Timer1->Enabled();
        QTest::mouseClick(box.PlayerControls(1)->KeyButton(A::Thrust), Qt::LeftButton);
        QTest::keyClick(&box, Qt::Key_Up);
        QTest::mouseClick(box.PlayerControls(2)->KeyButton(A::Hyperspace), Qt::LeftButton);
        QTest::keyClick(&box, Qt::Key_Delete);
        box.accept();
    };
    Main().findChild<QAction*>("actControls")->trigger();
    EXPECT_FALSE(timerWhileOpen);
    // The game waits for the players, who are asked with the keys they have now.
    ASSERT_TRUE(Main().GamePaused());
    EXPECT_EQ(Main().PauseLines()[1], "Player 1: press X when ready");
    Main().ResumeGame();
    EXPECT_TRUE(Main().Timer1->Enabled());
    EXPECT_EQ(Legend("Label4"), "Up Arrow = Thrust");
    // "Delete = Hyperspace" would be cut off.
    EXPECT_EQ(Legend("Label13"), "Del = Hyperspace");

    // The game reads the new key, and no longer the old one.
    Key(Qt::Key_Z, true);
    Main().ftTimer(nullptr);
    EXPECT_FALSE(Main().Ship1->Thrusting);
    Key(Qt::Key_Up, true);
    Main().ftTimer(nullptr);
    EXPECT_TRUE(Main().Ship1->Thrusting);
    Key(Qt::Key_Up, false);
    Key(Qt::Key_Z, false);

    // The next run starts with them.
    NewMain();
    EXPECT_EQ(Main().Bindings.Key(1, A::Thrust), vk::Up);
    EXPECT_EQ(Legend("Label13"), "Del = Hyperspace");
}

TEST_F(MainView, ACancelledDialogChangesNothingAndAStoppedGameStaysStopped)
{
    NewMain();
    Main().Timer1->SetEnabled(false); // as during the end of a game
    onControls = [](TfrmControls& box) {
        QTest::mouseClick(box.PlayerControls(1)->KeyButton(A::Fire), Qt::LeftButton);
        QTest::keyClick(&box, Qt::Key_Q);
        box.reject();
    };
    Main().ShowControlsDialog();
    EXPECT_FALSE(Main().Timer1->Enabled());
    EXPECT_EQ(Main().Bindings, TKeyBindings::Defaults());
    EXPECT_EQ(Legend("Label5"), "X = Fire");
}

TEST_F(MainView, TheAboutBoxOpensTheControlsAndTheirKeysReachTheGame)
{
    TfrmAboutWinG about;
    about.show();
    onControls = [](TfrmControls& box) {
        QTest::mouseClick(box.PlayerControls(2)->KeyButton(A::Left), Qt::LeftButton);
        QTest::keyClick(&box, Qt::Key_J);
        box.accept();
    };
    QTest::mouseClick(about.ControlsButton(), Qt::LeftButton);
    EXPECT_FALSE(onControls); // the dialog was shown and answered
    NewMain();
    EXPECT_EQ(Legend("Label9"), "J = Left");
}

// "Files..." says where the gallery, our settings and the records are.
TEST_F(MainView, TheAboutBoxSaysWhereTheFilesAre)
{
    answer.stop();
    TfrmAboutWinG about;
    about.show();
    QString text;
    QTimer read;
    QObject::connect(&read, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    read.start(2);
    QTest::mouseClick(about.FilesButton(), Qt::LeftButton);
    EXPECT_TRUE(text.contains(dir.filePath("zarnok.ini"))) << text.toStdString();
    EXPECT_TRUE(text.contains(TfrmScores::DefaultIniFileName())) << text.toStdString();
    EXPECT_TRUE(text.contains(records::Folder())) << text.toStdString();
}

// Before the game's windows exist the program's keys do what they can: F1
// is "Controls...", M mutes, F11 asks for the game full screen; the box
// stays up.
TEST_F(MainView, TheProgramsKeysWorkInTheAboutBox)
{
    TfrmAboutWinG about;
    int mutes = 0;
    about.OnMute = [&mutes] { ++mutes; };
    about.show();
    onControls = [](TfrmControls& box) { box.reject(); };
    for (Qt::Key key : {Qt::Key_F1, Qt::Key_M, Qt::Key_F11})
        QTest::keyClick(&about, key);
    EXPECT_FALSE(onControls) << "F1 showed the Controls dialog";
    EXPECT_EQ(mutes, 1);
    EXPECT_TRUE(about.FullScreenAsked());
    EXPECT_TRUE(about.isVisible());
}

// F2 there is the gallery the board's F2 shows: a line's record plays in a
// window of its own, and a verified line is marked.
TEST_F(MainView, F2InTheAboutBoxShowsTheGalleryWithItsRecords)
{
    QString line;
    {
        TfrmScores kept;
        line = kept.AddNamedScore(500, QStringLiteral("Ann"));
        kept.FormDestroy();
    }
    const auto noGallery = qScopeGuard([] { QFile::remove(TfrmScores::DefaultIniFileName()); });
    records::SetFolder(dir.filePath(QStringLiteral("replays")));
    const auto noFolder = qScopeGuard([] { records::SetFolder({}); });
    TGameRecord record;
    record.StartDate = 1'700'000'000'000;
    QString error;
    const QString name = records::Save(record, &error);
    ASSERT_FALSE(name.isEmpty()) << error.toStdString();
    records::Link(line, name);
    records::SetVerified(line, true);
    // A stand-in for the program, which says what it was asked to play.
    const QString played = dir.filePath(QStringLiteral("played"));
    const QString program = dir.filePath(QStringLiteral("zarnok"));
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > %1.part && mv %1.part %1\n").arg(played).toUtf8());
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    TfrmAboutWinG about;
    about.ProgramPath = program;
    about.show();
    bool shown = false;
    bool marked = false;
    QTimer play;
    QObject::connect(&play, &QTimer::timeout, [&] {
        auto* gallery = qobject_cast<TfrmScores*>(QApplication::activeModalWidget());
        if (!gallery || shown)
            return;
        shown = true;
        marked = gallery->LineVerified && gallery->LineVerified(line);
        TOwnerDrawListBox* list = gallery->lbScore();
        emit list->itemDoubleClicked(list->item(0));
        gallery->reject();
    });
    play.start(2);
    QTest::keyClick(&about, Qt::Key_F2);
    ASSERT_TRUE(shown) << "F2 showed no gallery";
    EXPECT_TRUE(marked);
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(played); })) << "no record was played";
    QFile said(played);
    ASSERT_TRUE(said.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(said.readAll()).trimmed(),
              QStringLiteral("--replay ") + records::Folder() + u'/' + name);
    EXPECT_TRUE(about.isVisible());
}

TEST_F(MainView, F11AndAltEnterSwitchFullScreen)
{
    NewMain();
    ASSERT_TRUE(ShowActive());
    auto* full = Main().findChild<QAction*>("actFullScreen");
    ASSERT_TRUE(full);
    QTest::keyClick(&Main(), Qt::Key_F11);
    EXPECT_TRUE(Main().windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(full->isChecked());
    // Held: its repeats leave it as it is, flagged or as a release and a
    // press at one moment.
    for (ulong at = 1000; at < 1003; ++at) {
        qt_sendShortcutOverrideEvent(&Main(), at, Qt::Key_F11, Qt::NoModifier, QString(), true);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F11, Qt::NoModifier);
        release.setTimestamp(at + 40);
        QApplication::sendEvent(&Main(), &release);
        qt_sendShortcutOverrideEvent(&Main(), at + 40, Qt::Key_F11, Qt::NoModifier);
    }
    EXPECT_TRUE(Main().windowState() & Qt::WindowFullScreen);
    QTest::keyClick(&Main(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_FALSE(Main().windowState() & Qt::WindowFullScreen);
    EXPECT_FALSE(full->isChecked());
    // With player 2 thrusting (Shift) and firing (Control) as well.
    QTest::keyClick(&Main(), Qt::Key_F11, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(Main().windowState() & Qt::WindowFullScreen);
    QTest::keyClick(&Main(), Qt::Key_F11, Qt::ShiftModifier);
    EXPECT_FALSE(Main().windowState() & Qt::WindowFullScreen);
    // Enter alone is a key like any other.
    QTest::keyClick(&Main(), Qt::Key_Return);
    EXPECT_FALSE(Main().windowState() & Qt::WindowFullScreen);
    // F1 is a shortcut as well.
    bool opened = false;
    onControls = [&opened](TfrmControls& box) {
        opened = true;
        box.reject();
    };
    QTest::keyClick(&Main(), Qt::Key_F1);
    EXPECT_TRUE(opened);
}

// Player 2 thrusts with Shift and fires with Control: the gallery's key
// still opens it while they do, as F1 and F11 work then.
TEST_F(MainView, F2OpensTheGalleryWhileThePlayersHoldShiftOrControl)
{
    NewMain();
    ASSERT_TRUE(ShowActive());
    int shown = 0;
    QTimer close;
    QObject::connect(&close, &QTimer::timeout, [&] {
        if (auto* gallery = qobject_cast<TfrmScores*>(QApplication::activeModalWidget())) {
            ++shown;
            gallery->reject();
        }
    });
    close.start(2);
    for (Qt::KeyboardModifiers held : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
                                       Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ShiftModifier | Qt::ControlModifier}) {
        const int before = shown;
        Main().activateWindow(); // back from the gallery
        ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Main(); }));
        QTest::keyClick(&Main(), Qt::Key_F2, held);
        EXPECT_EQ(shown, before + 1) << int(held);
    }
}

// Whatever a key of the window does, it does it while player 2 thrusts or
// fires (Shift, Control): Qt sees Shift+F3, not F3. And a key that switches
// something on and off does it once however long it is held.
TEST_F(MainView, EveryKeyOfTheWindowTakesThePlayersShiftAndControl)
{
    NewMain();
    int keys = 0;
    for (QAction* action : Main().actions()) {
        const QList<QKeySequence> all = action->shortcuts();
        if (action->isCheckable() && !all.isEmpty()) {
            EXPECT_FALSE(action->autoRepeat()) << action->objectName().toStdString() << " flips while held";
        }
        for (const QKeySequence& key : all) {
            const QKeyCombination plain = key[0];
            if (plain.keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
                continue;
            ++keys;
            for (Qt::KeyboardModifiers held : {Qt::KeyboardModifiers(Qt::ShiftModifier),
                                               Qt::KeyboardModifiers(Qt::ControlModifier),
                                               Qt::ShiftModifier | Qt::ControlModifier})
                EXPECT_TRUE(all.contains(QKeySequence(QKeyCombination(plain.keyboardModifiers() | held, plain.key()))))
                    << action->objectName().toStdString() << ": " << key.toString().toStdString() << " with "
                    << int(held);
        }
    }
    EXPECT_GE(keys, 7) << "F1, F2, F3, F4, F8, F11 and P at least";
}

TEST_F(MainView, PPausesWhileThePlayersHoldShiftOrControl)
{
    NewMain();
    ASSERT_TRUE(ShowActive());
    for (Qt::KeyboardModifiers held : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
                                       Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        QTest::keyClick(&Main(), Qt::Key_P, held);
        EXPECT_TRUE(Main().GamePaused()) << int(held);
        QTest::keyClick(&Main(), Qt::Key_Pause, held);
        EXPECT_FALSE(Main().GamePaused()) << int(held);
    }
}

TEST_F(MainView, TheViewChosenInTheMenuPlacesTheBoardAndIsKeptForTheNextRun)
{
    NewMain();
    Main().show();
    Main().resize(1000 + 129 + 16, 700 + 16);
    QApplication::processEvents();
    // Left of the panel, which has grown with the window.
    const auto room = [this] { return Main().width() - 16 - Main().findChild<QWidget*>("Panel1")->width(); };
    ASSERT_LT(room(), 1000);
    EXPECT_EQ(Main().board->geometry(), QRect(8, 8, room() & ~7, 700)); // stretched, as the game always was

    // The context menu holds the window's actions; the view is a submenu.
    EXPECT_EQ(Main().contextMenuPolicy(), Qt::ActionsContextMenu);
    auto* view = Main().findChild<QAction*>("actView");
    ASSERT_TRUE(view && view->menu());
    ASSERT_TRUE(Main().actions().contains(view));
    QAction* whole = nullptr;
    for (QAction* mode : view->menu()->actions())
        if (mode->text() == "Whole pixels")
            whole = mode;
    ASSERT_TRUE(whole);
    whole->trigger();
    EXPECT_TRUE(whole->isChecked());
    EXPECT_EQ(Main().View, TViewMode::WholePixels);
    EXPECT_EQ(Main().board->geometry(), QRect(8 + (room() - 736) / 2, 53, 736, 610));
    // Frames still show 368 x 305 pixels, drawn larger.
    EXPECT_EQ(Main().board->PhysicalWidth(), 368);

    NewMain();
    EXPECT_EQ(Main().View, TViewMode::WholePixels);
    Main().show();
    Main().resize(2000, 305 * 3 + 16);
    QApplication::processEvents();
    EXPECT_EQ(Main().board->geometry(), QRect(8 + (room() - 1104) / 2, 8, 1104, 915));
}

TEST_F(MainView, AViewThatIsNotOursMeansStretched)
{
    QSettings(AppSettingsFileName(), QSettings::IniFormat).setValue("View/Mode", "Sideways");
    NewMain();
    EXPECT_EQ(Main().View, TViewMode::Stretch);
    EXPECT_EQ(QSettings(AppSettingsFileName(), QSettings::IniFormat).value("View/Mode").toString(), "Sideways");
}

} // namespace
