// SPDX-License-Identifier: MIT
// The records of games on disk: written whole, read back only from a
// regular file of a record's size, linked to gallery lines through the
// game's own settings (which can name only a record file), and the oldest
// removed beyond the newest hundred unless the gallery needs them.
#include "platform/appsettings.h"
#include "shell/records.h"
#include "tests/support/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>

namespace {

// Drives the record store through its public calls and checks both the returned values and what is
// really on disk. Each test gets a temporary directory, and the fixture points the store's folder
// and the settings file into it before the test touches either. Most tests save small made-up
// games or plant files by hand, then load, link or prune and list the folder. Folder and settings
// path are process-wide state, so they are set and handed back around each test; one test does its
// work in a forked child to keep a mount private.
class Records : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        records::SetFolder(dir.filePath(QStringLiteral("replays")));
        SetAppSettingsFileName(dir.filePath(QStringLiteral("zarnok.ini")));
    }
    // Runs before the fixture's members are destroyed, so neither path still points into the
    // directory when QTemporaryDir deletes it.
    void TearDown() override
    {
        records::SetFolder({});
        SetAppSettingsFileName({});
    }

    // Builds the same game for the same start, which lets a test compare a loaded record with a
    // second call instead of keeping the first. The start is in milliseconds since 1970.
    static TGameRecord AGame(std::int64_t start)
    {
        TGameRecord r;
        r.StartDate = start;
        // Keeps the low 32 bits only: 1798070400000 becomes 2774070272.
        r.Seed = std::uint32_t(start);
        r.Scores[0] = 1200;
        // The key bits hold for seven frames and then change: frames 0 to 6 have 0, 7 to 13 have
        // 1, 14 to 20 have 2, then 0 again. The record thus has both runs of equal frames and
        // changes between them.
        for (int f = 0; f < 300; ++f)
            r.AddFrame({std::uint16_t(f / 7 % 3)});
        r.AddCheck(42);
        return r;
    }

    QTemporaryDir dir;
};

TEST_F(Records, ASavedRecordReadsBack)
{
    QString error;
    const QString name = records::Save(AGame(1798070400000), &error);
    ASSERT_FALSE(name.isEmpty()) << error.toStdString();
    // 1798070400000 ms is exactly 20811 days after the start of 1970, midnight UTC on 24 December
    // 2026, and the name is made from that.
    EXPECT_EQ(name.toStdString(), "20261224-000000.zrec");
    // A second game in the same second gets a name of its own.
    EXPECT_EQ(records::Save(AGame(1798070400500), &error).toStdString(), "20261224-000000-2.zrec");

    auto back = records::Load(records::Folder() + u'/' + name, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(*back, AGame(1798070400000));
}

TEST_F(Records, AFailedWriteLeavesNothingAndSaysSo)
{
    // A file-size limit makes the write fail part way, as a full disk does.
    ASSERT_TRUE(QDir().mkpath(records::Folder()));
    QString error;
    QString name;
    // The folder already exists at this point, so what fails under the limit is writing the
    // record, not creating its folder. The macro ends the test if the helper itself fails fatally.
    ASSERT_NO_FATAL_FAILURE(OnAFullDisk(16, [&] { name = records::Save(AGame(1798070400000), &error); }));

    EXPECT_TRUE(name.isEmpty()) << name.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Unable to write to"))) << error.toStdString();
    // Hidden entries must be listed too: an unfinished save has a name starting with a dot, which
    // a plain listing would leave out.
    EXPECT_TRUE(QDir(records::Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(Records, AFullDiskLeavesNothing)
{
    // A real full file system: a small tmpfs, mounted where only a child
    // process of ours sees it. Needs the right to mount (root in a
    // container, say); skipped otherwise.
    const QString mountPoint = dir.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    const QByteArray where = QFile::encodeName(mountPoint);
    // The child leaves through _exit on every path, so it never returns into the test runner and
    // never runs the destructor that would delete the directory it shares with the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: first a mount namespace of its own, then all mounts in it made
        // private, and only then the tmpfs. Without the private step the new mount could propagate
        // back to the parent's namespace. The mount goes away with the child.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(77);
        const int fill = ::open((where + "/fill").constData(), O_WRONLY | O_CREAT, 0600);
        char block[4096] = {};
        // Writes blocks of 4096 bytes until one is refused, then halves the size: 2048, 1024 and
        // so on down to 1. When a single byte is refused, n becomes 0 and the loop ends.
        for (std::size_t n = sizeof block; n > 0;)
            if (::write(fill, block, n) < 0)
                n /= 2; // until not even one byte fits
        ::close(fill);
        records::SetFolder(mountPoint + QStringLiteral("/replays"));
        QString error;
        const QString name = records::Save(AGame(1798070400000), &error);
        // Listed inside the child, since the parent does not see this mount.
        const QStringList left = QDir(records::Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                   QDir::NoDotAndDotDot);
        ::_exit(!name.isEmpty() ? 1 : !error.contains(QStringLiteral("Unable to write to")) ? 2 : !left.isEmpty() ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, so this has to hold before WEXITSTATUS is
    // read below.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no right to mount a file system here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved, 2: no reason given, 3: something left in the folder";
}

TEST_F(Records, ANewRecordNeverTakesAnotherFilesName)
{
    // Every name of the game's start second taken: nothing is replaced.
    const QString folder = records::Folder();
    ASSERT_TRUE(QDir().mkpath(folder));
    // The lambda has to return void, because ASSERT_TRUE expands to a plain return. A failure
    // leaves only the lambda, not the test.
    const auto plant = [&](const QString& name) {
        QFile f(folder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    };
    plant(QStringLiteral("20261224-000000.zrec"));
    // Together with the name without a number this makes 9998 + 1 = 9999 files, up to the highest
    // number a save tries.
    for (int n = 2; n < 10000; ++n)
        plant(QStringLiteral("20261224-000000-%1.zrec").arg(n));
    QString error;
    EXPECT_TRUE(records::Save(AGame(1798070400000), &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("is taken"))) << error.toStdString();
    for (const QString& name : {QStringLiteral("20261224-000000.zrec"), QStringLiteral("20261224-000000-9999.zrec")}) {
        QFile f(folder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "kept") << name.toStdString();
    }
    // Still exactly the planted files, hidden ones counted, so the refused save left no unfinished
    // file either.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 9999);
    // The next second is free.
    EXPECT_EQ(records::Save(AGame(1798070401000), &error).toStdString(), "20261224-000001.zrec");
}

TEST_F(Records, PruningRemovesWhatAKilledSaveLeftAndNothingElse)
{
    const QString folder = records::Folder();
    ASSERT_TRUE(QDir().mkpath(folder));
    // Uses EXPECT_TRUE where the other test's helper asserts, since a lambda that returns a path
    // cannot contain an ASSERT.
    const auto plant = [&](const QString& name) {
        QFile f(folder + u'/' + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a record");
        return folder + u'/' + name;
    };
    plant(QStringLiteral(".20261224-000000.zrec.zarnok-a1B2c3"));       // killed
    const QString running = plant(QStringLiteral(".20261224-000001.zrec.zarnok-Zz9yY8"));
    const int held = ::open(QFile::encodeName(running).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    // A flock lock belongs to the open file, not the process, so it also stands against a second
    // open made by this same process. It must be held until Prune has returned; closing the
    // descriptor releases it.
    ASSERT_EQ(::flock(held, LOCK_EX), 0); // as a save in progress holds it
    plant(QStringLiteral(".notes.txt.zarnok-a1B2c3"));                  // not a record's
    plant(QStringLiteral(".20261224-000002.zrec.zarnok-ab"));           // not our mark
    records::Prune({});
    ::close(held);
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(left.join(u' ').toStdString(),
              ".20261224-000001.zrec.zarnok-Zz9yY8 .20261224-000002.zrec.zarnok-ab .notes.txt.zarnok-a1B2c3");
}

TEST_F(Records, OnlyARegularFileOfARecordsSizeIsRead)
{
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Nobody ever writes to this pipe, so an ordinary blocking open for reading would hang the
    // test instead of failing it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir.filePath(QStringLiteral("huge.zrec"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that must be refused.
        ASSERT_TRUE(f.resize(qint64(TGameRecord::MaxFileBytes) + 1));
    }
    const QString damaged = dir.filePath(QStringLiteral("damaged.zrec"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ZREC\x01\x00garbage");
    }
    // The two texts tell apart a file refused before its content counts and one that was read but
    // does not hold a record.
    struct Case {
        QString path;
        const char* says;
    } const cases[] = {
        {fifo, "Unable to read"},
        {QStringLiteral("/dev/zero"), "Unable to read"},
        {dir.path(), "Unable to read"},
        {huge, "Unable to read"},
        {dir.filePath(QStringLiteral("missing.zrec")), "Unable to read"},
        {damaged, "damaged"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(records::Load(c.path, &error)) << c.path.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.says))) << error.toStdString();
    }
}

// A translator that marks every text of the records' refusals it is asked
// for, so that a sentence shown in English can be told from one made of
// translated parts.
class TMarkingTranslator : public QTranslator {
public:
    // No catalogue is ever loaded here, and the base class would therefore report itself empty.
    bool isEmpty() const override { return false; }
    // The null string for other contexts means "no translation", so Qt goes on to the next
    // translator or the source text.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return QLatin1String(context) == QLatin1String("GameRecord") ? u'<' + QString::fromUtf8(source) + u'>'
                                                                       : QString();
    }
};

TEST_F(Records, ARefusedRecordIsSaidInThePlayersLanguage)
{
    const QByteArray good = [] {
        const std::vector<std::uint8_t> bytes = AGame(1798070400000).Serialize();
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }();
    QByteArray badCrc = good;
    // Flips the lowest bit of the last byte; the length and everything before it stay as they
    // were.
    badCrc[badCrc.size() - 1] = char(badCrc[badCrc.size() - 1] ^ 1);
    QByteArray later = good;
    // The format number is the byte right after the four letters ZREC.
    later[4] = char(TGameRecord::FormatVersion + 6);
    const std::string newer = "<This game record has format " + std::to_string(TGameRecord::FormatVersion + 6) +
                              ", which this version of Zarnok cannot read (it reads format " +
                              std::to_string(TGameRecord::FormatVersion) + ").>";
    struct Case {
        QByteArray bytes;
        std::string said;
    } const cases[] = {
        {"not a record at all", "<This file is not a Zarnok game record.>"},
        {good.left(5), "<This game record is damaged (%1).>"},
        {badCrc, "<This game record is damaged (%1).>"},
        {later, newer},
    };
    TMarkingTranslator marking;
    QCoreApplication::installTranslator(&marking);
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("refused.zrec"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        QString error;
        EXPECT_FALSE(records::Load(path, &error));
        // Drops everything up to the first ": " and keeps the rest, including any later ": ".
        const QString shown = error.section(QStringLiteral(": "), 1);
        const QString said = QString::fromStdString(c.said);
        // The reason is marked on its own inside the marked sentence, as in "<This game record is
        // damaged (<reason>).>". So a '<' must follow the text before %1 and a '>' must precede
        // the text after it; a reason left in English would have neither.
        if (said.contains(QLatin1String("%1"))) {
            // The frame and its reason, each translated.
            EXPECT_TRUE(shown.startsWith(said.section(QStringLiteral("%1"), 0, 0) + u'<')) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(u'>' + said.section(QStringLiteral("%1"), 1))) << shown.toStdString();
        } else {
            EXPECT_EQ(shown.toStdString(), c.said);
        }
    }
    QCoreApplication::removeTranslator(&marking);
}

TEST_F(Records, GalleryLinesFindTheirRecordsAndNothingElse)
{
    QString error;
    const QString name = records::Save(AGame(1798070400000), &error);
    // The slash and semicolons are deliberate input: a slash separates groups in a settings key,
    // and a semicolon starts a comment in an ini file.
    const QString line = QStringLiteral("999998799;1200;Bob / the ; Great;24.12.26");
    records::Link(line, name);
    EXPECT_EQ(records::RecordOf(line), records::Folder() + u'/' + name);
    EXPECT_TRUE(records::RecordOf(QStringLiteral("999998799;1200;Ann;24.12.26")).isEmpty());

    records::SetVerified(line, true);
    EXPECT_TRUE(records::Verified(line));

    // A settings file changed by hand cannot send the game elsewhere.
    for (const char* planted : {"../../../etc/passwd", "/etc/passwd", "20261224-000000.zrec/../x", ""}) {
        // The third planted value begins with a valid record name, so matching only the start of
        // the text would let it through.
        records::Link(line, QString::fromLatin1(planted));
        EXPECT_TRUE(records::RecordOf(line).isEmpty()) << planted;
    }
}

TEST_F(Records, OldRecordsGoUnlessTheGalleryNeedsThem)
{
    QString error;
    QStringList names;
    // One minute apart, so each game gets its own name and the names sort by age.
    for (int i = 0; i < records::KeptRecords + 5; ++i)
        names << records::Save(AGame(1798070400000 + std::int64_t(i) * 60000), &error);
    // The oldest one holds a place in the gallery.
    const QString line = QStringLiteral("999998799;1200;Ann;24.12.26");
    records::Link(line, names.first());
    records::SetVerified(line, true);
    const QString gone = QStringLiteral("999998899;1100;Bob;24.12.26");
    records::Link(gone, names[1]);
    records::SetVerified(gone, true);

    records::Prune({line});
    const QStringList left = QDir(records::Folder()).entryList(QDir::Files, QDir::Name);
    // With 100 kept, 105 are saved and the five oldest, 0 to 4, are beyond the limit. Number 0 is
    // spared for its gallery line, 1 to 4 go, and 101 remain: a needed record is kept on top of
    // the limit, not in place of a newer one.
    EXPECT_EQ(left.size(), records::KeptRecords + 1);
    EXPECT_TRUE(left.contains(names.first()));
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(left.contains(names[i])) << i;
    EXPECT_TRUE(left.contains(names.last()));
    // The line passed to Prune keeps its link, not just its file.
    EXPECT_FALSE(records::RecordOf(line).isEmpty());
    // The link to a removed record is forgotten with its mark.
    EXPECT_TRUE(records::RecordOf(gone).isEmpty());
    EXPECT_FALSE(records::Verified(gone));
}

} // namespace
