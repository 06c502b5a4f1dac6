// SPDX-License-Identifier: MIT
// Warnings about our settings file on the terminal: what the file holds, and
// the file's own name, may carry escape sequences or be very long; neither
// reaches the terminal as it is.
#include "input/keybindings.h"
#include "platform/appsettings.h"
#include "shell/viewmode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// What a terminal would obey or choke on: a control byte other than the line
// end (C1 controls arrive as UTF-8, 0xC2 0x80-0x9F), or a line of a size no
// warning needs.
std::string Unfit(const std::string& printed)
{
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const auto c = static_cast<unsigned char>(printed[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7F ||
            (c == 0xC2 && i + 1 < printed.size() && (static_cast<unsigned char>(printed[i + 1]) & 0xE0) == 0x80))
            return "a control byte at " + std::to_string(i);
    }
    std::size_t line = 0;
    for (char c : printed)
        if ((line = c == '\n' ? 0 : line + 1) > 1200)
            return "a line of more than 1200 bytes";
    return {};
}

TEST(TerminalOutput, HostileValuesAndNamesOfTheSettingsFileArePrintedTamed)
{
    const QByteArray long900k(900 * 1024, 'A');
    const struct {
        const char* what;
        const char* fileName;
        QByteArray contents; // empty: a FIFO
        std::function<void()> read;
    } rows[] = {
        {"a view that clears the screen", "zarnok.ini", "[View]\nMode=\x1b[2J\n", [] { LoadViewMode(); }},
        {"a key that sets the title", "zarnok.ini", "[Player1Keys]\nFire=\x1b]0;owned\x07\n", [] { LoadKeyBindings(); }},
        {"an action named by an escape", "zarnok.ini", "[Player1Keys]\n\x1b[2J=Q\n", [] { LoadKeyBindings(); }},
        {"a key of 900 KB", "zarnok.ini", "[Player1Keys]\nFire=" + long900k + "\n", [] { LoadKeyBindings(); }},
        {"a file name holding the title escape", "zarnok\x1b]0;owned\x07.ini", {}, [] { LoadKeyBindings(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QString::fromLatin1(row.fileName));
        if (row.contents.isEmpty()) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.contents);
        }
        SetAppSettingsFileName(path);
        testing::internal::CaptureStderr();
        row.read();
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(printed.empty());
        EXPECT_EQ(Unfit(printed), "") << printed.substr(0, 400);
    }
    SetAppSettingsFileName({});
}

} // namespace
