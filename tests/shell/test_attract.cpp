// SPDX-License-Identifier: MIT
// The attract mode: after a while with no key, the best games of the
// gallery play over the waiting window; a key stops them, answers nothing,
// and leaves the waiting game's generator and world as they were.
#include "game/rules.h"
#include "game/world.h"
#include "platform/random.h"
#include "shell/attract.h"
#include "surface/wingpnt.h"

#include <QAction>
#include <QKeyEvent>

#include <QLineEdit>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace {

const QString Committed = QStringLiteral(ZARNOK_SOURCE_DIR "/tests/game/data/scripted.zrec");

TEST(Attract, PlaysWhileNobodyPlaysAndYieldsToAKey)
{
    QWidget window;
    window.resize(513, 321);
    auto* edit = new QLineEdit(&window);  // stands for the box's answer
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();

    SetRandSeed(4711);
    {
        // A key before the while is up starts the while again: the show
        // starts a whole while after the key, not after the box. The key
        // comes halfway through the while on a quiet machine; where the
        // machine was too busy to get there before the show, the box is
        // tried again.
        constexpr int idle = 1000;
        std::unique_ptr<TAttract> attract;
        QElapsedTimer sinceKey;
        for (int attempt = 0; attempt < 5 && !sinceKey.isValid(); ++attempt) {
            attract.reset();
            attract = std::make_unique<TAttract>(
                &window, QStringList{Committed, QStringLiteral("/nowhere/missing.zrec")}, idle);
            EXPECT_FALSE(attract->Playing());
            QTest::qWait(idle / 2);
            if (attract->Playing())
                continue;
            QTest::keyClick(edit, Qt::Key_A);
            sinceKey.start();
        }
        ASSERT_TRUE(sinceKey.isValid()) << "the show always started before half its while";
        EXPECT_FALSE(attract->Playing());
        EXPECT_EQ(edit->text(), "a");
        ASSERT_TRUE(QTest::qWaitFor([&] { return attract->Playing(); }, 30000));
        // (A coarse timer may fire up to 5% early.)
        EXPECT_GE(sinceKey.elapsed(), idle * 9 / 10) << "the while was not started again by the key";

        QTest::qWait(200);  // some frames of the record
        EXPECT_EQ(attract->RecordsPlayed(), 1);

        QTest::keyClick(edit, Qt::Key_B);
        EXPECT_FALSE(attract->Playing());
        EXPECT_EQ(edit->text(), "a") << "the key that stopped the show answered the box";
        EXPECT_EQ(RandSeed(), 4711u) << "the show drew from the program's generator";
    }
    // Gone with the box: nothing plays any more.
    QTest::keyClick(edit, Qt::Key_C);
    EXPECT_EQ(edit->text(), "ac");
}

// The show's frames run straight through, without the event loop: a key
// posted while it plays is taken between two of its frames, stops it and
// answers nothing.
TEST(Attract, APostedKeyStopsTheShowBetweenTwoFrames)
{
    QWidget window;
    window.resize(513, 321);
    auto* edit = new QLineEdit(&window);
    window.show();
    edit->setFocus();

    TAttract attract(&window, {Committed}, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return attract.Playing(); }, 2000));
    ASSERT_NE(window.findChild<TWinGPaintBox*>(), nullptr);
    QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !attract.Playing(); }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(edit->text(), "") << "the key that stopped the show answered the box";
}

// The window's full-screen keys switch the window as in play (its action
// fires) and the show plays on; the next other key still stops it.
TEST(Attract, TheFullScreenKeysLeaveTheShowPlaying)
{
    QWidget window;
    window.resize(513, 321);
    auto* edit = new QLineEdit(&window);
    int switched = 0;
    auto* full = new QAction(&window);
    full->setShortcuts({QKeySequence(Qt::Key_F11), QKeySequence(Qt::ALT | Qt::Key_Return),
                        QKeySequence(Qt::ALT | Qt::Key_Enter)});
    full->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(full, &QAction::triggered, [&] { ++switched; });
    window.addAction(full);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();

    TAttract attract(&window, {Committed}, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return attract.Playing(); }, 2000));
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_F11, Qt::NoModifier}, {Qt::Key_Return, Qt::AltModifier}, {Qt::Key_Enter, Qt::AltModifier}};
    for (const auto& [key, modifiers] : keys) {
        const int before = switched;
        QTest::keyClick(edit, key, modifiers);
        EXPECT_EQ(switched, before + 1) << "key " << key;
        EXPECT_TRUE(attract.Playing()) << "key " << key << " stopped the show";
    }
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(attract.Playing()) << "Enter alone did not stop the show";
    EXPECT_EQ(switched, 3);
}

// A fresh install has no record: the computer flies both ships, scores,
// and still yields to a key, drawing nothing from the program's generator.
TEST(Attract, WithoutRecordsTheComputerPlays)
{
    QWidget window;
    window.resize(513, 321);
    auto* edit = new QLineEdit(&window);
    window.show();
    edit->setFocus();
    SetRandSeed(815);

    TAttract attract(&window, {}, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return attract.Playing(); }, 5000));
    EXPECT_EQ(attract.PilotGamesPlayed(), 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return attract.Shown()->PlayerScore[1] > 0 && attract.Shown()->PlayerScore[2] > 0; }, 60000))
        << "the computer does not score";
    EXPECT_EQ(attract.RecordsPlayed(), 0);

    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_FALSE(attract.Playing());
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(RandSeed(), 815u) << "the show drew from the program's generator";
}

} // namespace
