// SPDX-License-Identifier: MIT
// A process that plays a record (a gallery line's, in a window of its own)
// runs beside the game's process and must leave the player's files alone:
// the game saves its scores while the replay is still open, and whatever the
// replay would write afterwards would come from its old copy.
#include "audio/sound.h"
#include "input/keybindings.h"
#include "platform/appsettings.h"
#include "shell/records.h"
#include "shell/score.h"
#include "shell/startup.h"
#include "shell/viewmode.h"
#include "tests/support/files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(OnlyLooking, APlayedRecordWritesNeitherTheGalleryNorTheSettings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString gallery = dir.filePath(QStringLiteral("VORLAN.INI"));
    const QString settings = dir.filePath(QStringLiteral("zarnok.ini"));
    // A save of the game's process that was cut off: not this process's to tidy.
    const QString leftover = dir.filePath(QStringLiteral(".VORLAN.INI.zarnok-abc123"));
    const QByteArray scores = "[SKARNFEL]\nScore1=200\nLine1=999999799;200;Ann;1/2/27\n";
    const QByteArray chosen = "[Sound]\nVolume=30\n\n[View]\nMode=WholePixels\n";
    WriteFile(gallery, scores);
    WriteFile(settings, chosen);
    WriteFile(leftover, "half a save");
    SetAppSettingsFileName(settings);
    // The game's process saves its scores while the replay is open.
    const QByteArray later = "[SKARNFEL]\nScore1=5000\nLine1=999994999;5000;Bo;2/2/27\n";
    {
        TPrivateSettings looking;
        TProgramWindows windows(gallery, TGalleryFile::OnlyRead);
        // It sees what the player chose and what the gallery held.
        EXPECT_EQ(LoadViewMode(), TViewMode::WholePixels);
        EXPECT_TRUE(windows.scores->Lines().value(0).startsWith(QStringLiteral("999999799;200;Ann")));

        // Everything a replay's window can change: F11 and the view, M and
        // the volume, keys in Controls, a record's mark.
        EXPECT_TRUE(SaveViewMode(TViewMode::KeepShape));
        EXPECT_EQ(LoadViewMode(), TViewMode::KeepShape) << "the replay's own choice holds while it runs";
        TSound sound;
        sound.LoadSettings();
        EXPECT_EQ(sound.Volume(), 30);
        sound.SetMuted(true);
        sound.SaveSettings();
        TKeyBindings keys = TKeyBindings::Defaults();
        ASSERT_TRUE(keys.Bind(1, TPlayerAction::Left, 'Q'));
        SaveKeyBindings(keys);
        records::SetVerified(windows.scores->Lines().value(0), true);

        WriteFile(gallery, later);
        windows.scores->FormDestroy(); // as the program's end calls it
    }
    EXPECT_EQ(ReadFile(gallery), later);
    EXPECT_EQ(ReadFile(settings), chosen);
    EXPECT_TRUE(QFile::exists(leftover));
    EXPECT_EQ(AppSettingsFileName(), settings);
    SetAppSettingsFileName({});
}

} // namespace
