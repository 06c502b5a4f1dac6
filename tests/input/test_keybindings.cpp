// SPDX-License-Identifier: MIT
#include "input/keybindings.h"

#include "platform/appsettings.h"
#include "input/keyrouter.h"
#include "platform/keystate.h"
#include "tests/support/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using A = TPlayerAction;

// A settings file of its own for each test, with the given text.
class SettingsFile : public ::testing::Test {
protected:
    // Replaces whatever the file held. The QFile closes as the function returns, so the text is on
    // disk before a test loads it.
    QString Write(const QByteArray& text)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path;
    }
    QByteArray Read() const { return ReadFile(path); }
    // Each load opens its own QSettings, with the INI format named so that the platform's native
    // store is not used.
    TKeyBindings Load(QStringList* warnings)
    {
        QSettings settings(path, QSettings::IniFormat);
        return TKeyBindings::Load(settings, warnings);
    }

    // Must be declared before path, which is built from it. The folder and all in it are removed
    // with the fixture, so no test sees another's file.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("zarnok.ini"));
};

TEST(KeyBindings, DefaultsAreTheDesignedKeysAndReadAsTheLegendsDid)
{
    const TKeyBindings b = TKeyBindings::Defaults();
    EXPECT_EQ(b.Legend(1), (QStringList{"A = Left", "S = Right", "Z = Thrust", "X = Fire", "ESC = Hyperspace"}));
    EXPECT_EQ(b.Legend(2),
              (QStringList{"K = Left", "L = Right", "Shift = Thrust", "Control = Fire", "F12 = Hyperspace"}));
    // Index 3 is Fire, the fourth entry in the order Left, Right, Thrust, Fire, Hyperspace. The
    // second argument asks for the short key names, so Control becomes Ctrl.
    EXPECT_EQ(b.Legend(2, true)[3], "Ctrl = Fire");
}

// Each row tries one Bind on the default keys and checks three things: the reason given, the
// result, and the key the action holds afterwards.
TEST(KeyBindings, RefusalsSayWhoHasTheKey)
{
    struct Case {
        int player;
        A action;
        int key;
        const char* refusal; // empty: accepted
    };
    // Function keys are written as offsets from F1, so F1 + 7 is F8. A refusal names the key, then
    // either the action that holds it or what the game uses it for.
    const Case cases[] = {
        {1, A::Fire, 'X', ""},                                        // the key it has already
        {1, A::Fire, 'Q', ""},                                        // a free key
        {1, A::Fire, 'K', "K is already player 2's Left key."},       // the other player's
        {2, A::Hyperspace, vk::Shift, "Shift is already player 2's Thrust key."}, // own other action
        {1, A::Left, 'P', "P pauses the game, so it cannot be a player's key."},
        {2, A::Fire, vk::Pause, "Pause pauses the game, so it cannot be a player's key."},
        {1, A::Thrust, 0x7A, "F11 switches full screen, so it cannot be a player's key."},
        {1, A::Thrust, vk::F1, "F1 opens the Controls dialog, so it cannot be a player's key."},
        {2, A::Fire, vk::F1 + 1, "F2 shows the high scores, so it cannot be a player's key."},
        {1, A::Fire, vk::F1 + 2, "F3 opens Play online, so it cannot be a player's key."},
        {2, A::Left, vk::F1 + 3, "F4 opens the New game dialog, so it cannot be a player's key."},
        {1, A::Right, vk::F1 + 7, "F8 shows the network overlay, so it cannot be a player's key."},
        {1, A::Right, vk::F1 + 4, ""},                                // F5 is free
        {2, A::Thrust, vk::Menu, "Alt with Enter switches full screen, so it cannot be a player's key."},
        {2, A::Thrust, 'M', "M mutes the sound, so it cannot be a player's key."},
        {1, A::Left, 0xE5, "That key cannot be used: the game cannot tell when it is held."},
    };
    for (const Case& c : cases) {
        // Starts again from the defaults for each row. If the bindings were shared, the second row
        // would leave Fire on Q, and the refused K in the third would then be compared with X and
        // fail.
        TKeyBindings b = TKeyBindings::Defaults();
        QString why;
        const bool bound = b.Bind(c.player, c.action, c.key, &why);
        // An untouched why is a null QString, which compares equal to the empty text of an
        // accepted row.
        EXPECT_EQ(why, QString::fromLatin1(c.refusal)) << c.key;
        EXPECT_EQ(bound, why.isEmpty());
        // A refused Bind must change nothing: in the fourth row Hyperspace is refused Shift and
        // keeps its default key.
        EXPECT_EQ(b.Key(c.player, c.action), bound ? c.key : TKeyBindings::Defaults().Key(c.player, c.action));
    }
}

// Changes one key of each player. The legend is checked in between, so the final comparison cannot
// pass merely because Bind did nothing.
TEST(KeyBindings, RestoreDefaultsUndoesEveryChange)
{
    TKeyBindings b = TKeyBindings::Defaults();
    ASSERT_TRUE(b.Bind(2, A::Thrust, vk::Up));
    ASSERT_TRUE(b.Bind(1, A::Hyperspace, vk::Space));
    EXPECT_EQ(b.Legend(2)[2], "Up Arrow = Thrust");
    b.RestoreDefaults();
    EXPECT_EQ(b, TKeyBindings::Defaults());
}

// Takes each key from its Qt code to a virtual key code, then to a name and back again, also with
// the name in lower case, since names in a settings file may be typed either way.
TEST(KeyBindings, EveryReportableKeyHasANameThatReadsBack)
{
    int named = 0;
    for (int qtKey : {int(Qt::Key_A), int(Qt::Key_9), int(Qt::Key_F24), int(Qt::Key_Escape), int(Qt::Key_Shift),
                      int(Qt::Key_Semicolon), int(Qt::Key_Backslash), int(Qt::Key_Apostrophe), int(Qt::Key_PageDown),
                      int(Qt::Key_Print), int(Qt::Key_Left)}) {
        const int code = VirtualKeyFromQt(qtKey);
        // 0 is what KeyFromName returns for a name it does not know, so a code of 0 must stop the
        // test before the round trip is compared.
        ASSERT_NE(code, 0);
        const QString name = KeyName(code);
        EXPECT_FALSE(name.isEmpty()) << qtKey;
        EXPECT_EQ(KeyFromName(name), code) << qPrintable(name);
        EXPECT_EQ(KeyFromName(name.toLower()), code) << qPrintable(name);
        ++named;
    }
    EXPECT_EQ(KeyFromName("Num 7"), vk::Numpad0 + 7);
    EXPECT_EQ(KeyFromName("Hyperdrive"), 0);
    EXPECT_EQ(KeyFromName(""), 0);
}

// The keys chosen have names that are awkward in an INI file, so this covers the quoting done by
// QSettings as well as the key names.
TEST_F(SettingsFile, SavedBindingsLoadBackWithoutWarnings)
{
    TKeyBindings b = TKeyBindings::Defaults();
    ASSERT_TRUE(b.Bind(1, A::Fire, vk::OemSemicolon)); // a name QSettings has to quote
    ASSERT_TRUE(b.Bind(1, A::Thrust, vk::OemComma));
    ASSERT_TRUE(b.Bind(2, A::Thrust, vk::Return));
    ASSERT_TRUE(b.Bind(2, A::Left, vk::OemBackslash));
    {
        // The block matters: QSettings writes its pending changes when it is destroyed, so the
        // file is complete before Load opens it.
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("View/Mode"), QStringLiteral("Whole pixels"));
        b.Save(settings);
    }
    QStringList warnings;
    EXPECT_EQ(Load(&warnings), b);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    // Other settings in the file are left alone.
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("View/Mode").toString(), "Whole pixels");
}

// The fixture makes only the folder, so path names no file until something writes one.
TEST_F(SettingsFile, NoFileMeansTheDefaultsQuietly)
{
    QStringList warnings;
    EXPECT_EQ(Load(&warnings), TKeyBindings::Defaults());
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_FALSE(QFile::exists(path)); // reading never writes
}

// Each file has one mistake in it. Load must report just that one, give the action its default,
// and keep the good Fire=Q beside it.
TEST_F(SettingsFile, WhatIsWrongTakesItsDefaultWithAWarningAndTheFileIsUntouched)
{
    struct Case {
        const char* text;
        int player;
        A action;
        int expected;
        const char* warning; // a part of the one warning expected
    };
    // In the fifth row both players ask for Q: player 1 keeps it and player 2's Fire falls back to
    // Control, although player 2's group comes first in the file. In the last row K is allowed in
    // itself, but it is player 2's default Left and the file does not move that, so player 1's
    // Left ends at A.
    const Case cases[] = {
        {"[Player1Keys]\nFire=Q\nLeft=Hyperdrive\n", 1, A::Left, 'A', "names no key"},
        {"[Player1Keys]\nFire=Q\nLeft=P\n", 1, A::Left, 'A', "pauses the game"},
        {"[Player1Keys]\nFire=Q\nLeft=F11\n", 1, A::Left, 'A', "full screen"},
        {"[Player1Keys]\nFire=Q\nLeft=F3\n", 1, A::Left, 'A', "Play online"},
        {"[Player2Keys]\nFire=Q\n[Player1Keys]\nFire=Q\n", 2, A::Fire, vk::Control, "on another action"},
        {"[Player1Keys]\nFire=Q\nJump=W\n", 1, A::Fire, 'Q', "Jump is not an action"},
        // A kept key whose default is now taken: every key back to its default.
        {"[Player1Keys]\nLeft=K\n", 1, A::Left, 'A', "clash with the defaults"},
    };
    for (const Case& c : cases) {
        const QByteArray text(c.text);
        Write(text);
        QStringList warnings;
        const TKeyBindings b = Load(&warnings);
        EXPECT_EQ(b.Key(c.player, c.action), c.expected) << c.text;
        // Stops the test when the count is wrong, because warnings[0] is read next.
        ASSERT_EQ(warnings.size(), 1) << c.text << qPrintable(warnings.join('\n'));
        EXPECT_TRUE(warnings[0].contains(QLatin1String(c.warning))) << qPrintable(warnings[0]);
        // Compares the bytes: loading must not correct the file, or the players would lose what
        // they typed.
        EXPECT_EQ(Read(), text);
        // What was right in the file is kept, unless everything went back.
        if (!warnings[0].contains("clash"))
            EXPECT_EQ(b.Key(1, A::Fire), 'Q') << c.text;
        else
            EXPECT_EQ(b, TKeyBindings::Defaults());
    }
}

TEST_F(SettingsFile, AnUnreadableFileMeansTheDefaults)
{
    Write("[Player1Keys]\nFire=Q\n");
    // Takes away every permission, so that opening the file for reading fails. The open below
    // finds out whether that holds for the user running the test.
    QFile::setPermissions(path, QFileDevice::Permissions());
    if (QFile(path).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running as root: every file is readable";
    QStringList warnings;
    // The file asks for Fire=Q, so getting the defaults shows that none of it was used.
    EXPECT_EQ(Load(&warnings), TKeyBindings::Defaults());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("cannot be read"));
}

TEST_F(SettingsFile, TheProgramsOwnFileIsOnlyWrittenWhenSaved)
{
    // LoadKeyBindings and SaveKeyBindings take no path; they work on the file named here.
    SetAppSettingsFileName(path);
    Write("[Player2Keys]\nThrust=Hyperdrive\n");
    // The bad Thrust falls back to its default, and the check after this shows that the fallback
    // was not written to the file.
    EXPECT_EQ(LoadKeyBindings(), TKeyBindings::Defaults());
    EXPECT_EQ(Read(), "[Player2Keys]\nThrust=Hyperdrive\n");

    TKeyBindings b = TKeyBindings::Defaults();
    ASSERT_TRUE(b.Bind(2, A::Thrust, vk::Up));
    QString error;
    EXPECT_TRUE(SaveKeyBindings(b, &error)) << qPrintable(error);
    EXPECT_EQ(LoadKeyBindings(), b);

    // A folder in the file's place cannot be written: the save says so.
    SetAppSettingsFileName(dir.filePath("folder"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    EXPECT_FALSE(SaveKeyBindings(b, &error));
    EXPECT_TRUE(error.contains("could not be saved"));
    // Takes back the name set above, because the temporary folder it points into goes away with
    // the fixture.
    SetAppSettingsFileName({});
}

// The second group header lacks its closing bracket. Loading then gives the defaults, one warning
// and an unchanged file; saving writes a good file and keeps the old bytes beside it under the
// name with ".damaged" added.
TEST_F(SettingsFile, ADamagedFileMeansTheDefaultsAndIsKeptAsideWhenThePlayersSave)
{
    // Bytes QSettings cannot parse, after a group it can.
    const QByteArray damaged("[View]\nMode=Whole pixels\n[Player1Keys\nFire=Q\n");
    Write(damaged);
    SetAppSettingsFileName(path);
    QStringList warnings;
    EXPECT_EQ(Load(&warnings), TKeyBindings::Defaults());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("damaged"));
    EXPECT_EQ(Read(), damaged);

    TKeyBindings b = TKeyBindings::Defaults();
    ASSERT_TRUE(b.Bind(1, A::Fire, 'Q'));
    QString error;
    // The save has to replace the damaged text, or the load after it would warn again.
    ASSERT_TRUE(SaveKeyBindings(b, &error)) << qPrintable(error);
    warnings.clear();
    EXPECT_EQ(Load(&warnings), b);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    // The View group stood before the damage and could be read, so its value must be carried over
    // into the new file.
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("View/Mode").toString(), "Whole pixels");
    QFile aside(path + ".damaged");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);
    SetAppSettingsFileName({});
}

// Tries every action of both players, with one key rebound so that the bindings in use are tested
// and not just the defaults.
TEST(FrameKeys, EachBoundKeyLightsItsOwnBitOnly)
{
    TKeyBindings b = TKeyBindings::Defaults();
    ASSERT_TRUE(b.Bind(2, A::Thrust, vk::Up));
    for (int player = 1; player <= 2; ++player)
        for (int a = 0; a < PlayerActionCount; ++a) {
            const int key = b.Key(player, A(a));
            // The function passed in answers whether a key is held, and here it says yes to a
            // single key. Whole TFrameKeys values are compared, so an extra bit fails the test as
            // surely as a missing one.
            const TFrameKeys keys = FrameKeysFrom(b, [key](int k) { return k == key; });
            TFrameKeys expected;
            expected.Set(player, A(a), true);
            EXPECT_EQ(keys, expected) << player << " " << a;
        }
    // The old key of a rebound action no longer counts.
    EXPECT_EQ(FrameKeysFrom(b, [](int k) { return k == vk::Shift; }), TFrameKeys{});
}

TEST(FrameKeys, ReadFromTheKeyboardTable)
{
    // Called for its effect alone, before the first key is sent; the result is not used.
    TKeyRouter::Instance();
    // The key table is shared by the whole process, so keys left down by an earlier test would
    // show up here. It is cleared again at the end for the same reason.
    ClearKeyState();
    TKeyBindings b = TKeyBindings::Defaults();
    ASSERT_TRUE(b.Bind(1, A::Fire, vk::Space));
    QObject target;
    // sendEvent delivers before it returns, so the table can be read straight after a send without
    // running an event loop.
    auto send = [&target](QEvent::Type type, Qt::Key key) {
        QKeyEvent event(type, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &event);
    };
    send(QEvent::KeyPress, Qt::Key_Space);
    send(QEvent::KeyPress, Qt::Key_Shift);
    send(QEvent::KeyPress, Qt::Key_X); // player 1's old fire key
    TFrameKeys expected;
    expected.Set(1, A::Fire, true);
    expected.Set(2, A::Thrust, true);
    // Three keys are down but two bits are expected: Space is player 1's Fire, Shift is player 2's
    // Thrust, and X is bound to nothing now.
    EXPECT_EQ(FrameKeysFromKeyboard(b), expected);
    // Shift is still held, so releasing Space must clear Fire and leave Thrust set.
    send(QEvent::KeyRelease, Qt::Key_Space);
    expected.Set(1, A::Fire, false);
    EXPECT_EQ(FrameKeysFromKeyboard(b), expected);
    ClearKeyState();
}

} // namespace
