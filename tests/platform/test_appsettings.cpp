// SPDX-License-Identifier: MIT
// What the game's own settings file may turn out to be on a user's disk, and
// that only a regular file of a settings file's size is ever read or
// replaced.
#include "input/keybindings.h"
#include "platform/appsettings.h"
#include "platform/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// What a path is, as far as a save could change it.
struct TShape {
    mode_t type = 0;
    off_t size = 0;
    timespec modified{};
    QString link;
    bool operator==(const TShape& o) const
    {
        return type == o.type && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && link == o.link;
    }
};

TShape ShapeOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {mode_t(st.st_mode & S_IFMT), st.st_size, st.st_mtim, QFile::symLinkTarget(path)};
}

void Sparse(const QString& path, off_t size)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

TEST(AppSettingsFile, OnlyARegularFileOfASettingsFilesSizeIsReadOrReplaced)
{
    // A device node of our own beside the file where this process may make
    // one (as root), so that a save that went wrong could only ever replace
    // that node and never the system's own device; a link to the system's
    // device otherwise, which such a process cannot replace.
    const auto device = [](const QString& p, const char* name, unsigned minor) {
        const QString node = QFileInfo(p).dir().filePath(QString::fromLatin1(name));
        if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0600, makedev(1, minor)) == 0)
            return node;
        return QStringLiteral("/dev/") + QString::fromLatin1(name);
    };
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
    } refused[] = {
        {"a link to /dev/zero", [&](const QString& p) { ASSERT_TRUE(QFile::link(device(p, "zero", 5), p)); }},
        {"a character device",
         [&](const QString& p) {
             const QString node = device(p, "null", 3);
             ASSERT_TRUE(node.startsWith(QStringLiteral("/dev/")) ? QFile::link(node, p) : QFile::rename(node, p));
         }},
        {"a FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
        {"a sparse file of 100 MB", [](const QString& p) { Sparse(p, 100'000'000); }},
        {"one byte more than the limit", [](const QString& p) { Sparse(p, MaxAppSettingsBytes + 1); }},
        {"a link to nothing",
         [](const QString& p) { ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/zarnok.ini"), p)); }},
        {"a directory", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("zarnok.ini"));
        c.make(path);
        const TShape before = ShapeOf(path);
        SetAppSettingsFileName(path);

        testing::internal::CaptureStderr();
        {
            auto settings = OpenAppSettings();
            EXPECT_TRUE(settings->allKeys().isEmpty());
            settings->setValue(QStringLiteral("View/Mode"), QStringLiteral("Whole pixels"));
            settings->sync();
            EXPECT_EQ(settings->status(), QSettings::AccessError);
        }
        EXPECT_EQ(LoadKeyBindings(), TKeyBindings::Defaults());
        QString error;
        EXPECT_FALSE(SaveKeyBindings(TKeyBindings::Defaults(), &error));
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        const QString printed = QString::fromStdString(testing::internal::GetCapturedStderr());

        // One warning, whatever the number of reads.
        EXPECT_EQ(printed.count(QStringLiteral("cannot be read")), 1) << printed.toStdString();
        EXPECT_TRUE(printed.contains(path)) << printed.toStdString();
        EXPECT_TRUE(ShapeOf(path) == before) << "the file was changed";
        // Nothing new beside it (no temporary or lock file), only our nodes.
        QStringList left =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        left.removeAll(QStringLiteral("zero"));
        left.removeAll(QStringLiteral("null"));
        EXPECT_EQ(left.join(u' ').toStdString(), "zarnok.ini");
    }
    SetAppSettingsFileName({});
}

TEST(AppSettingsFile, ARegularFileUpToTheLimitIsReadAndSaved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zarnok.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes("[View]\nMode=Whole pixels\n[Padding]\nText=");
    bytes += QByteArray(MaxAppSettingsBytes - bytes.size() - 1, 'x') + '\n';
    ASSERT_EQ(file.write(bytes), MaxAppSettingsBytes);
    file.close();
    SetAppSettingsFileName(path);
    {
        auto settings = OpenAppSettings();
        EXPECT_EQ(settings->value(QStringLiteral("View/Mode")).toString(), QStringLiteral("Whole pixels"));
        settings->setValue(QStringLiteral("View/Mode"), QStringLiteral("Sideways"));
        settings->sync();
        EXPECT_EQ(settings->status(), QSettings::NoError);
    }
    EXPECT_EQ(OpenAppSettings()->value(QStringLiteral("View/Mode")).toString(), QStringLiteral("Sideways"));
    SetAppSettingsFileName({});
}

TEST(AppSettingsFile, ADamagedFileIsKeptAsItIsBeforeAnySettingReplacesIt)
{
    // QSettings writes back only what it could parse: "[Broken" and the
    // line under it would be gone with the first setting saved.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zarnok.ini"));
    const QByteArray damaged("[Player1Keys]\nLeft=65\n[Broken\nRight=\\x\xff\n[View]\nMode=Whole pixels\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(damaged), damaged.size());
    file.close();
    const auto kept = [&] {
        QFile aside(path + QStringLiteral(".damaged"));
        return aside.open(QIODevice::ReadOnly) ? aside.readAll() : QByteArray();
    };
    SetAppSettingsFileName(path);
    EXPECT_EQ(OpenAppSettings()->value(QStringLiteral("View/Mode")).toString(), QStringLiteral("Whole pixels"));
    EXPECT_EQ(kept(), damaged);
    EXPECT_TRUE(SaveAppSetting(QStringLiteral("Sound/Volume"), 7));
    EXPECT_EQ(kept(), damaged);
    // What could be read is still there beside the new setting, and the
    // copy stays the damaged file's once the file is whole again.
    const auto settings = OpenAppSettings();
    EXPECT_EQ(settings->status(), QSettings::NoError);
    EXPECT_EQ(settings->value(QStringLiteral("Sound/Volume")).toInt(), 7);
    EXPECT_EQ(settings->value(QStringLiteral("Player1Keys/Left")).toInt(), 65);
    EXPECT_EQ(kept(), damaged);
    SetAppSettingsFileName({});
}

TEST(SafeFile, ReadsTheBytesOfARegularFileAndTellsMissingFromRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("a")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("four");
    file.close();
    QByteArray bytes;
    EXPECT_EQ(ReadRegularFile(file.fileName(), 4, &bytes), TFileRead::Read);
    EXPECT_EQ(bytes, "four");
    QString why;
    EXPECT_EQ(ReadRegularFile(file.fileName(), 3, &bytes, &why), TFileRead::Refused);
    EXPECT_EQ(why, QStringLiteral("larger than 3 bytes"));
    EXPECT_EQ(ReadRegularFile(dir.filePath(QStringLiteral("none")), 4, &bytes), TFileRead::Missing);
    EXPECT_EQ(ReadRegularFile(dir.filePath(QStringLiteral("a/b")), 4, &bytes), TFileRead::Missing);
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("none")), dir.filePath(QStringLiteral("dangling"))));
    EXPECT_EQ(ReadRegularFile(dir.filePath(QStringLiteral("dangling")), 4, &bytes, &why), TFileRead::Refused);
    EXPECT_EQ(why, QStringLiteral("a link to nothing"));
}

} // namespace
