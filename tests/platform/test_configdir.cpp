// SPDX-License-Identifier: MIT
// Where the configuration folder is, in the environments users and service
// managers really give the game.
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

TEST(ConfigFolder, FollowsTheBaseDirectoryRulesAndNeverTheRootOrTheCurrentFolder)
{
    const passwd* pw = ::getpwuid(::geteuid());
    ASSERT_NE(pw, nullptr);
    const QString database = QDir(QFile::decodeName(pw->pw_dir)).filePath(".config");
    const std::optional<QByteArray> unset;
    const struct {
        const char* name;
        std::optional<QByteArray> xdg, home;
        QString expected;
    } cases[] = {
        {"XDG_CONFIG_HOME absolute", QByteArray("/srv/cfg/"), QByteArray("/home/ann"), "/srv/cfg"},
        {"XDG_CONFIG_HOME relative is ignored", QByteArray("cfg"), QByteArray("/home/ann"), "/home/ann/.config"},
        {"XDG_CONFIG_HOME empty", QByteArray(""), QByteArray("/home/ann"), "/home/ann/.config"},
        {"HOME only", unset, QByteArray("/home/ann"), "/home/ann/.config"},
        {"HOME unset", unset, unset, database},
        {"HOME empty", unset, QByteArray(""), database},
        {"HOME relative", unset, QByteArray("ann"), database},
        {"HOME unset, XDG_CONFIG_HOME relative", QByteArray("./cfg"), unset, database},
    };
    for (const auto& c : cases) {
        const ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(ConfigFolder().toStdString(), c.expected.toStdString()) << c.name;
    }
}

TEST(DataFolder, FollowsTheSameRulesAsTheConfigurationFolder)
{
    // The records of games live here: with HOME unset they used to go to
    // "/.local/share", with a relative HOME or XDG_DATA_HOME under whatever
    // folder the game was started from.
    const passwd* pw = ::getpwuid(::geteuid());
    ASSERT_NE(pw, nullptr);
    const QString database = QDir(QFile::decodeName(pw->pw_dir)).filePath(".local/share");
    const std::optional<QByteArray> unset;
    const struct {
        const char* name;
        std::optional<QByteArray> xdg, home;
        QString expected;
    } cases[] = {
        {"XDG_DATA_HOME absolute", QByteArray("/srv/data/"), QByteArray("/home/ann"), "/srv/data"},
        {"XDG_DATA_HOME relative is ignored", QByteArray("data"), QByteArray("/home/ann"), "/home/ann/.local/share"},
        {"XDG_DATA_HOME empty", QByteArray(""), QByteArray("/home/ann"), "/home/ann/.local/share"},
        {"HOME only", unset, QByteArray("/home/ann"), "/home/ann/.local/share"},
        {"HOME unset", unset, unset, database},
        {"HOME empty", unset, QByteArray(""), database},
        {"HOME relative", unset, QByteArray("ann"), database},
        {"HOME unset, XDG_DATA_HOME relative", QByteArray("./data"), unset, database},
    };
    const ScopedEnv config("XDG_CONFIG_HOME", QByteArray("/srv/cfg"));
    for (const auto& c : cases) {
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DataFolder().toStdString(), c.expected.toStdString()) << c.name;
    }
}

TEST(TempFolder, OnlyAFolderWeCanWriteIntoIsKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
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
    const ScopedEnv none("TMPDIR", std::nullopt);
    DropUnusableTempFolder();
    EXPECT_FALSE(qEnvironmentVariableIsSet("TMPDIR"));
}

} // namespace
