// SPDX-License-Identifier: MIT
// Where the configuration and data folders are, in the environments users
// and service managers really give the game, and which temporary folder is
// kept.
#include "platform/configdir.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace {

// The records of games live in the data folder: with HOME unset they used to
// go to "/.local/share", with a relative HOME or XDG_DATA_HOME under whatever
// folder the game was started from. Each folder reads its own variable only:
// the other one is set throughout.
TEST(UserFolders, FollowTheBaseDirectoryRulesAndNeverTheRootOrTheCurrentFolder)
{
    const passwd* pw = ::getpwuid(::geteuid());
    ASSERT_NE(pw, nullptr);
    const QDir database(QFile::decodeName(pw->pw_dir));
    const struct {
        const char* variable;
        const char* other;
        const char* under; // the home folder's
        QString (*folder)();
    } folders[] = {
        {"XDG_CONFIG_HOME", "XDG_DATA_HOME", ".config", ConfigFolder},
        {"XDG_DATA_HOME", "XDG_CONFIG_HOME", ".local/share", DataFolder},
    };
    enum class From { Variable, Home, Database };
    const std::optional<QByteArray> unset;
    const struct {
        const char* name;
        std::optional<QByteArray> xdg, home;
        From expected;
    } cases[] = {
        {"variable absolute", QByteArray("/srv/own/"), QByteArray("/home/ann"), From::Variable},
        {"variable relative is ignored", QByteArray("own"), QByteArray("/home/ann"), From::Home},
        {"variable empty", QByteArray(""), QByteArray("/home/ann"), From::Home},
        {"HOME only", unset, QByteArray("/home/ann"), From::Home},
        {"HOME unset", unset, unset, From::Database},
        {"HOME empty", unset, QByteArray(""), From::Database},
        {"HOME relative", unset, QByteArray("ann"), From::Database},
        {"HOME unset, variable relative", QByteArray("./own"), unset, From::Database},
    };
    for (const auto& f : folders) {
        const ScopedEnv other(f.other, QByteArray("/srv/other"));
        for (const auto& c : cases) {
            const ScopedEnv xdg(f.variable, c.xdg);
            const ScopedEnv home("HOME", c.home);
            const QString expected = c.expected == From::Variable ? QStringLiteral("/srv/own")
                                     : c.expected == From::Home
                                         ? QStringLiteral("/home/ann/") + QLatin1String(f.under)
                                         : database.filePath(QLatin1String(f.under));
            EXPECT_EQ(f.folder().toStdString(), expected.toStdString()) << f.variable << ": " << c.name;
        }
    }
}

TEST(TempFolder, OnlyAFolderWeCanWriteIntoIsKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // This gives the "/file" case a path that exists but is no folder, unlike "/missing", which
    // does not exist at all.
    QFile file(dir.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray good = QFile::encodeName(dir.path());
    const struct {
        std::optional<QByteArray> tmpdir;
        bool kept;
    } cases[] = {
        {good, true},
        {good + "/missing", false},
        {good + "/file", false},
        {QByteArray("relative"), false},
        {QByteArray(""), false},
    };
    for (const auto& c : cases) {
        const ScopedEnv tmp("TMPDIR", c.tmpdir);
        DropUnusableTempFolder();
        EXPECT_EQ(qEnvironmentVariableIsSet("TMPDIR"), c.kept) << c.tmpdir->constData();
        if (c.kept) {
            EXPECT_EQ(qgetenv("TMPDIR"), *c.tmpdir);
        }
    }
    // With no TMPDIR to begin with, the call must not create one.
    const ScopedEnv none("TMPDIR", std::nullopt);
    DropUnusableTempFolder();
    EXPECT_FALSE(qEnvironmentVariableIsSet("TMPDIR"));
}

} // namespace
