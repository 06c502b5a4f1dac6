// SPDX-License-Identifier: MIT
// The settings-file editor: what it reads from a shared file, and that a
// write changes the bytes of the written keys' lines and nothing else.
#include "platform/inifile.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Show(const QByteArray& bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (b < 0x20 || b >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else
            out += c;
    }
    return out;
}

struct Write {
    const char* section;
    const char* ident;
    QString value;
};

// What the gallery does to a place: its score and its line.
const std::vector<Write> kPlace1 = {{"SKARNFEL", "Score1", "5"}, {"SKARNFEL", "Line1", "L"}};

struct EditCase {
    const char* name;
    QByteArray before;
    std::vector<Write> writes;
    QByteArray after;
};

TEST(IniText, WritesChangeOnlyTheirOwnLines)
{
    const EditCase cases[] = {
        {"other sections, comments and blank lines stay",
         "; top\n[Window]\nLeft=10\n\n[SKARNFEL]\n; best\nScore1=1\nLine1=x\n\n[Other]\nA=1\n; end\n", kPlace1,
         "; top\n[Window]\nLeft=10\n\n[SKARNFEL]\n; best\nScore1=5\nLine1=L\n\n[Other]\nA=1\n; end\n"},
        {"another program's odd lines: duplicates, blanks round '=', a header without ']'",
         "[Tool]\ndup=first\ndup=second\n  k = v  \n[Broken\nx=1\n[SKARNFEL]\nScore1=1\nLine1=x\n", kPlace1,
         "[Tool]\ndup=first\ndup=second\n  k = v  \n[Broken\nx=1\n[SKARNFEL]\nScore1=5\nLine1=L\n"},
        {"our own keys keep their spelling, indentation and blanks",
         "[skarnfel]\n  score1 = 1  \n\tLINE1\t=\tx\n", kPlace1, "[skarnfel]\n  score1 = 5  \n\tLINE1\t=\tL\n"},
        {"only the first of a duplicated key is written",
         "[SKARNFEL]\nScore1=1\nscore1=2\nLine1=x\n", kPlace1, "[SKARNFEL]\nScore1=5\nscore1=2\nLine1=L\n"},
        {"only the first of a duplicated section is written; a new key goes after its last key",
         "[SKARNFEL]\nScore1=1\n\n[x]\n[skarnfel]\nScore1=2\nLine1=y\n", kPlace1,
         "[SKARNFEL]\nScore1=5\nLine1=L\n\n[x]\n[skarnfel]\nScore1=2\nLine1=y\n"},
        {"keys of the section that are not ours stay, new keys follow the last key",
         "[SKARNFEL]\nScore1=1\nVolume=7;loud\nstray words\nLine2=z\n\n; next\n[B]\n", kPlace1,
         "[SKARNFEL]\nScore1=5\nVolume=7;loud\nstray words\nLine2=z\nLine1=L\n\n; next\n[B]\n"},
        {"a section without keys gets them right after its header",
         "Score1=9\n[SKARNFEL]\n\n[Next]\nScore1=3\n", kPlace1,
         "Score1=9\n[SKARNFEL]\nScore1=5\nLine1=L\n\n[Next]\nScore1=3\n"},
        {"CR LF line ends, for changed and for new lines", "[A]\r\nk=v\r\n[SKARNFEL]\r\nScore1=1\r\n", kPlace1,
         "[A]\r\nk=v\r\n[SKARNFEL]\r\nScore1=5\r\nLine1=L\r\n"},
        {"bare CR line ends, and a CR alone inside another section", "[A]\rk=v\ra\rb\n", kPlace1,
         "[A]\rk=v\ra\rb\n\r[SKARNFEL]\rScore1=5\rLine1=L\r"},
        {"no final newline after another section", "[A]\nk=v", kPlace1,
         "[A]\nk=v\n\n[SKARNFEL]\nScore1=5\nLine1=L"},
        {"no final newline after our own key", "[SKARNFEL]\nScore1=1", kPlace1,
         "[SKARNFEL]\nScore1=5\nLine1=L"},
        {"Windows-1252 bytes elsewhere stay, an unchanged old value keeps its bytes, a new one is UTF-8",
         "[A]\nName=Ren\xE9\n[SKARNFEL]\nLine1=Ren\xE9\nLine2=Ren\xE9\n",
         {{"SKARNFEL", "Line1", QStringLiteral("René")}, {"SKARNFEL", "Line2", QStringLiteral("Zoë")}},
         "[A]\nName=Ren\xE9\n[SKARNFEL]\nLine1=Ren\xE9\nLine2=Zo\xC3\xAB\n"},
        {"a byte-order mark and a header on the first line", "\xEF\xBB\xBF[SKARNFEL]\r\nScore1=1\r\n", kPlace1,
         "\xEF\xBB\xBF[SKARNFEL]\r\nScore1=5\r\nLine1=L\r\n"},
        {"an empty file", "", kPlace1, "[SKARNFEL]\nScore1=5\nLine1=L\n"},
        {"a file with only the gallery", "[SKARNFEL]\nScore1=1\nLine1=x\n", kPlace1,
         "[SKARNFEL]\nScore1=5\nLine1=L\n"},
        {"the same values written again change nothing", "[SKARNFEL]\n Score1 = 5 \nLine1=L", kPlace1,
         "[SKARNFEL]\n Score1 = 5 \nLine1=L"},
        {"line breaks and NULs in a value become blanks, blanks at its ends go", "[SKARNFEL]\nLine1=x\n",
         {{"SKARNFEL", "Line1", QStringLiteral("  a\r\nb") + QChar(0) + QStringLiteral("c\t ")}},
         "[SKARNFEL]\nLine1=a  b c\n"},
    };
    for (const EditCase& c : cases) {
        TIniText text(c.before);
        EXPECT_EQ(text.Bytes(), c.before) << c.name << ": read and not written";
        for (const Write& w : c.writes)
            text.WriteString(w.section, w.ident, w.value);
        EXPECT_EQ(Show(text.Bytes()), Show(c.after)) << c.name;
        // What was written is what a new reader finds.
        const TIniText again(text.Bytes());
        for (const Write& w : c.writes)
            EXPECT_EQ(again.ReadString(w.section, w.ident, "missing"),
                      w.value.trimmed().replace(u'\n', u' ').replace(u'\r', u' ').replace(QChar(0), u' '))
                << c.name << ": " << w.ident;
    }
}

TEST(IniText, ReadsAsTheProfileFunctionsDid)
{
    const struct {
        QByteArray file;
        const char* section;
        const char* ident;
        QString expected; // "-" for the default
    } cases[] = {
        {"[S]\ndup=first\ndup=second\n", "S", "dup", "first"},
        {"[S]\nk=1\n[s]\nk=2\nj=3\n", "S", "k", "1"},
        {"[S]\nk=1\n[s]\nk=2\nj=3\n", "S", "j", "-"}, // only the first section of a name is read
        {"[ S ]\n\t Key \t=  a value ; with more  \n", "s", "KEY", "a value ; with more"},
        {"k=1\n[S]\n", "S", "k", "-"},           // before the first header
        {"[S]\n;k=1\n#k=2\n", "S", "k", "-"},     // comments
        {"[S]\nk\nk=\n", "S", "k", ""},           // a bare word is no key; an empty value is one
        {"[S]\n[Broken\nk=1\n", "S", "k", "-"},   // a header without "]" still ends the section
        {"[Broken\nk=1\n", "Broken", "k", "1"},
        {"[S]\nk=a=b\n", "S", "k", "a=b"},
        {"[S]\nk=Ren\xE9\x99\n", "S", "k", QStringLiteral("René™")},
        {"[S]\nk=Ren\xC3\xA9\n", "S", "k", QStringLiteral("René")},
        {"[S]\r\nk=v\r\n", "S", "k", "v"},
        {"[S]\rk=v\rj=w", "S", "j", "w"},
        {"\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},
        {"[\xC3\xA9]\nk=v\n", "\xC3\xA9", "k", "v"},
        {"[\xC3\xA9]\nk=v\n", "\xC3\x89", "k", "-"}, // only ASCII letters fold
    };
    for (const auto& c : cases) {
        const TIniText text(c.file);
        EXPECT_EQ(text.ReadString(QString::fromUtf8(c.section), c.ident, "-"), c.expected)
            << Show(c.file) << " [" << c.section << "] " << c.ident;
    }

    const TIniText numbers("[S]\na= 12 \nb=abc\nc=-2147483648\nd=2147483648\n");
    EXPECT_EQ(numbers.ReadInteger("S", "a", -1), 12);
    EXPECT_EQ(numbers.ReadInteger("S", "b", -1), -1);
    EXPECT_EQ(numbers.ReadInteger("S", "c", -1), -2147483647 - 1);
    EXPECT_EQ(numbers.ReadInteger("S", "d", -1), -1);
    EXPECT_EQ(numbers.ReadInteger("S", "e", -1), -1);
}

} // namespace

// --- the file on disk

namespace {

struct IniFileTest : ::testing::Test {
    QTemporaryDir dir;
    QString ini;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ini = dir.filePath(QStringLiteral("VORLAN.INI"));
    }
    QString ReadError() const { return QStringLiteral("Unable to read ") + ini; }
    QString WriteError() const { return QStringLiteral("Unable to write to ") + ini; }
};

std::optional<QString> ReadRefusal(const QString& path)
{
    try {
        TIniFile file(path);
    } catch (const EFileError& e) {
        return e.Message();
    }
    return std::nullopt;
}

} // namespace

// What could hang the game, exhaust its memory or be destroyed by a save is
// refused at once and left as it was.
TEST_F(IniFileTest, OnlyARegularFileOfSaneSizeIsRead)
{
    struct Hostile {
        const char* name;
        std::function<void()> make;
        mode_t type; // what the path must still be afterwards
    };
    const Hostile cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(ini), 0600), 0); }, S_IFIFO},
        {"a link to a FIFO",
         [&] {
             ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")), 0600), 0);
             ASSERT_TRUE(QFile::link(dir.filePath("fifo"), ini));
         },
         S_IFIFO},
        {"a link to /dev/zero", [&] { ASSERT_TRUE(QFile::link("/dev/zero", ini)); }, S_IFCHR},
        {"a link to /dev/null", [&] { ASSERT_TRUE(QFile::link("/dev/null", ini)); }, S_IFCHR},
        {"a directory", [&] { ASSERT_TRUE(QDir(dir.path()).mkdir("VORLAN.INI")); }, S_IFDIR},
        {"a link to nothing", [&] { ASSERT_TRUE(QFile::link(dir.filePath("gone"), ini)); }, S_IFLNK},
        {"a file of 100 MB",
         [&] {
             QFile f(ini);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("[SKARNFEL]\nScore1=1\n");
             ASSERT_TRUE(f.resize(100'000'000)); // sparse: nothing is written
         },
         S_IFREG},
        {"a file just over the limit",
         [&] { WriteFile(ini, "[A]\n" + QByteArray(TIniFile::kMaxFileSize, 'x')); }, S_IFREG},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ini);
        QDir(dir.path()).rmdir("VORLAN.INI");
        QFile::remove(dir.filePath("fifo"));
        c.make();
        // A blocking open or read would hang here; the alarm ends the test.
        ::alarm(10);
        EXPECT_EQ(ReadRefusal(ini), ReadError());
        ::alarm(0);
        struct stat st {};
        ASSERT_EQ(c.type == S_IFLNK ? ::lstat(QFile::encodeName(ini), &st) : ::stat(QFile::encodeName(ini), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
    }

    // At the limit, a file still reads.
    QFile::remove(ini);
    WriteFile(ini, "[S]\nk=v\n;" + QByteArray(TIniFile::kMaxFileSize - 9, 'x'));
    EXPECT_EQ(ReadRefusal(ini), std::nullopt);
    EXPECT_EQ(TIniFile(ini).ReadString("S", "k", ""), "v");
}

// A path that comes to name something else between the read and the save is
// not written through.
TEST_F(IniFileTest, ASaveNeverReplacesWhatIsNotARegularFile)
{
    TIniFile file(ini);
    file.WriteString("SKARNFEL", "Score1", "5");
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")), 0600), 0);
    ASSERT_TRUE(QFile::link(dir.filePath("fifo"), ini));
    try {
        file.UpdateFile();
        ADD_FAILURE() << "saved through a link to a FIFO";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Message(), WriteError());
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ini), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList({"fifo", "VORLAN.INI"}));
}

// A link to the file stays a link; the file it names is replaced in its own
// folder, and keeps its mode (and, where the process may, its owner).
TEST_F(IniFileTest, ASaveFollowsALinkAndKeepsOwnerAndMode)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    const QString real = dir.filePath("real/VORLAN.INI");
    WriteFile(real, "[A]\nk=v\n");
    ASSERT_EQ(::chmod(QFile::encodeName(real), 0640), 0);
    const bool root = ::geteuid() == 0;
    constexpr uid_t kOther = 65534;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(real), kOther, kOther), 0);
    }
    ASSERT_TRUE(QFile::link(real, ini));

    TIniFile file(ini);
    file.WriteString("SKARNFEL", "Score1", "5");
    file.UpdateFile();

    EXPECT_TRUE(QFileInfo(ini).isSymLink());
    EXPECT_EQ(ReadFile(real), "[A]\nk=v\n\n[SKARNFEL]\nScore1=5\n");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(real), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, kOther);
        EXPECT_EQ(st.st_gid, kOther);
    }
    EXPECT_EQ(QDir(dir.filePath("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"VORLAN.INI"});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"VORLAN.INI"});
}

// The temporary file of a save killed half-way is removed at the next start;
// one that a running save holds, other people's files, and anything that is
// not a plain file of our own stay.
TEST_F(IniFileTest, LeftoversOfKilledSavesAreRemoved)
{
    WriteFile(ini, "[A]\n");
    const QString killed = dir.filePath(".VORLAN.INI.zarnok-Ab12Cd");
    const QString running = dir.filePath(".VORLAN.INI.zarnok-Zz9900");
    const QStringList others = {"VORLAN.INI.backup", ".VORLAN.INI.zarnok-short", ".OTHER.INI.zarnok-Ab12Cd",
                                ".VORLAN.INI.zarnok-Ab12Cd.keep"};
    WriteFile(killed, "[A]\npartial");
    WriteFile(running, "[A]\n");
    for (const QString& name : others)
        WriteFile(dir.filePath(name), "theirs");
    ASSERT_TRUE(QFile::link(dir.filePath("VORLAN.INI.backup"), dir.filePath(".VORLAN.INI.zarnok-Link00")));
    QFile held(running);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(held.handle(), LOCK_EX), 0);

    TIniFile::RemoveLeftovers(ini);

    QStringList expected = others;
    expected << "VORLAN.INI" << ".VORLAN.INI.zarnok-Zz9900" << ".VORLAN.INI.zarnok-Link00";
    expected.sort();
    QStringList found = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    found.sort();
    EXPECT_EQ(found, expected);
}

// A save killed at any moment leaves the old file or the new one, whole, and
// the next start clears what it left.
TEST_F(IniFileTest, ASaveKilledAtAnyMomentLeavesAWholeFile)
{
    // A value of some size, so that a kill often lands inside a save.
    const QString x(1 << 20, u'x'), y(1 << 20, u'y');
    const QByteArray asX = "[S]\nv=" + x.toLatin1() + "\n", asY = "[S]\nv=" + y.toLatin1() + "\n";
    WriteFile(ini, asX);
    for (int round = 0; round < 6; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves for ever, each time the other value.
            for (;;) {
                TIniFile file(ini);
                file.WriteString("S", "v", file.ReadString("S", "v", "").startsWith(u'x') ? y : x);
                file.UpdateFile();
            }
        }
        ::usleep(useconds_t(20000 + 7000 * round));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        const QByteArray left = ReadFile(ini);
        EXPECT_TRUE(left == asX || left == asY) << "round " << round << ": " << left.size() << " bytes";
        TIniFile::RemoveLeftovers(ini);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"VORLAN.INI"});
    }
}
