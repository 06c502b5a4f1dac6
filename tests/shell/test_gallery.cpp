// SPDX-License-Identifier: MIT
// The high score gallery: who is asked for a name, what lines it keeps and
// in which order, what reaches VORLAN.INI, how it treats a file written by
// the old program or damaged by hand, and what a refused write leaves.
#include "platform/inifile.h"
#include "shell/header.h"
#include "shell/score.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <vector>

namespace {

const QString kEmpty = QString::fromLatin1(TfrmScores::EmptyPlace);

QString Today() { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat); }

// Answers the name boxes as they come up, in order: a text is typed and
// accepted, nullopt cancels. Every box it sees is recorded; a box beyond the
// answers given is cancelled, so a test never blocks.
class NameBoxes {
public:
    struct Box {
        QString title, label, preset;
    };

    explicit NameBoxes(std::vector<std::optional<QString>> answers) : answers_(std::move(answers))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start(5);
    }

    std::vector<Box> asked;

private:
    void Answer()
    {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        asked.push_back({box->windowTitle(), box->labelText(), box->textValue()});
        const std::optional<QString> answer =
            asked.size() <= answers_.size() ? answers_[asked.size() - 1] : std::nullopt;
        if (answer) {
            box->setTextValue(*answer);
            box->accept();
        } else {
            box->reject();
        }
    }

    std::vector<std::optional<QString>> answers_;
    QTimer timer_;
};

QStringList Lines(const TfrmScores& f)
{
    QStringList lines;
    for (int i = 0; i < f.lbScore()->count(); ++i)
        lines << f.lbScore()->item(i)->text();
    return lines;
}

QString Line(Longint score, const QString& name, const QString& date)
{
    return QStringLiteral("%1;%2;%3;%4").arg(999999999LL - score).arg(score).arg(name, date);
}

struct Gallery : ::testing::Test {
    QTemporaryDir dir;
    QString ini;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ini = dir.filePath(QStringLiteral("VORLAN.INI"));
    }

    void Write(const QByteArray& bytes)
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Read()
    {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A gallery section with the given places, best first.
    void WriteGallery(const std::vector<Longint>& scores)
    {
        QByteArray text = "[SKARNFEL]\n";
        for (size_t i = 0; i < scores.size(); ++i) {
            const QByteArray place = QByteArray::number(qulonglong(i + 1));
            text += "Score" + place + "=" + QByteArray::number(scores[i]) + "\n";
            text += "Line" + place + "=" + Line(scores[i], "P" + place, "1.1.95").toUtf8() + "\n";
        }
        Write(text);
    }
};

TEST_F(Gallery, APlayerOnAnotherMachineGoesInWithTheirNameAndNoBox)
{
    WriteGallery({900, 800, 700, 600, 500, 400, 300, 200, 100, 50});
    TfrmScores f(nullptr, ini);
    NameBoxes boxes({});
    EXPECT_EQ(f.AddNamedScore(40, QStringLiteral("Player 2 (online)")), QString());
    EXPECT_EQ(f.AddNamedScore(650, QStringLiteral("Player 2 (online)")),
              QStringLiteral("999999349;650;Player 2 (online);") + Today());
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(f.TopScores[3], 650);
}

TEST_F(Gallery, EmptyGalleryGameOf1500To0)
{
    {
        TfrmScores f(nullptr, ini);
        EXPECT_EQ(Lines(f), QStringList(10, kEmpty));
        NameBoxes boxes({QStringLiteral("Alice")});
        f.AddScore(1500, QStringLiteral("1"));
        f.AddScore(0, QStringLiteral("2"));

        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].title, QStringLiteral("Player 1"));
        EXPECT_EQ(boxes.asked[0].label, QStringLiteral("Enter your Name:"));
        EXPECT_EQ(boxes.asked[0].preset, QStringLiteral("???"));

        QStringList expected(10, kEmpty);
        expected.prepend(QStringLiteral("999998499;1500;Alice;") + Today());
        EXPECT_EQ(Lines(f), expected);
        EXPECT_EQ(f.TopScores, (std::array<Longint, 10>{1500, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        f.FormDestroy();
    }

    const QByteArray raw = Read();
    EXPECT_TRUE(raw.contains("\nScore1=1500\n")) << raw.constData();
    EXPECT_TRUE(raw.contains(("\nLine1=999998499;1500;Alice;" + Today() + "\n").toUtf8())) << raw.constData();
    const TIniFile file(ini);
    for (int place = 2; place <= 10; ++place) {
        EXPECT_EQ(file.ReadString("SKARNFEL", "Line" + QString::number(place), "missing"), kEmpty);
        EXPECT_EQ(file.ReadString("SKARNFEL", "Score" + QString::number(place), "missing"), "0");
    }
    EXPECT_EQ(file.ReadString("SKARNFEL", "Line11", "missing"), "missing");

    const TfrmScores again(nullptr, ini);
    EXPECT_EQ(Lines(again).size(), 10);
    EXPECT_EQ(Lines(again).first(), QStringLiteral("999998499;1500;Alice;") + Today());
    EXPECT_EQ(again.TopScores[0], 1500);
}

TEST_F(Gallery, TieWithTenthIsRefusedOneMorePointIsNot)
{
    WriteGallery({1000, 900, 800, 700, 600, 500, 400, 300, 200, 100});
    TfrmScores f(nullptr, ini);
    NameBoxes boxes({QStringLiteral("Tie"), QStringLiteral("Beat")});

    f.AddScore(100, QStringLiteral("1"));
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(Lines(f).size(), 10);

    f.AddScore(101, QStringLiteral("2"));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].title, QStringLiteral("Player 2"));
    const QStringList lines = Lines(f);
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[9], Line(101, "Tie", Today()));
    EXPECT_EQ(lines[10], Line(100, "P10", "1.1.95")); // shown until the program ends, never saved
    EXPECT_EQ(f.TopScores, (std::array<Longint, 10>{1000, 900, 800, 700, 600, 500, 400, 300, 200, 101}));

    f.FormDestroy();
    const TIniFile file(ini);
    EXPECT_EQ(file.ReadString("SKARNFEL", "Line10", ""), Line(101, "Tie", Today()));
    EXPECT_EQ(file.ReadInteger("SKARNFEL", "Score10", -1), 101);
}

TEST_F(Gallery, BothPlayersAreAskedInTurnAndTheDestructorSaves)
{
    {
        TfrmScores f(nullptr, ini);
        NameBoxes boxes({QStringLiteral("Ann"), QStringLiteral("Bob")});
        f.AddScore(500, QStringLiteral("1"));
        f.AddScore(700, QStringLiteral("2"));
        ASSERT_EQ(boxes.asked.size(), 2u);
        EXPECT_EQ(boxes.asked[0].title, QStringLiteral("Player 1"));
        EXPECT_EQ(boxes.asked[1].title, QStringLiteral("Player 2"));
        EXPECT_EQ(Lines(f).mid(0, 2), QStringList({Line(700, "Bob", Today()), Line(500, "Ann", Today())}));
        EXPECT_EQ(f.TopScores[0], 700);
        EXPECT_EQ(f.TopScores[1], 500);
    }
    const TfrmScores again(nullptr, ini);
    EXPECT_EQ(Lines(again).mid(0, 2), QStringList({Line(700, "Bob", Today()), Line(500, "Ann", Today())}));
}

TEST_F(Gallery, CancelledNameIsQuestionMarksAndTheKeyIsTheComplement)
{
    TfrmScores f(nullptr, ini);
    NameBoxes boxes({std::nullopt});
    f.AddScore(12345, QStringLiteral("1"));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(Lines(f).first(), QStringLiteral("999987654;12345;???;") + Today());
}

TEST_F(Gallery, LinesInScoreOrderWhateverTheKeyOrder)
{
    Write("[SKARNFEL]\n"
          "Line3=999999499;500;Cem;1.1.95\nLine2=999999099;900;Bea;1.1.95\nLine1=999999899;100;Abe;1.1.95\n"
          "Score3=500\nScore1=100\nScore2=900\n");
    TfrmScores f(nullptr, ini);
    const QStringList lines = Lines(f);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.mid(0, 3), QStringList({Line(900, "Bea", "1.1.95"), Line(500, "Cem", "1.1.95"),
                                            Line(100, "Abe", "1.1.95")}));
    // Loading keeps the order of the Score keys; a new score recomputes
    // them from the lines.
    EXPECT_EQ(f.TopScores, (std::array<Longint, 10>{100, 900, 500, 0, 0, 0, 0, 0, 0, 0}));
    NameBoxes boxes({QStringLiteral("Dee")});
    f.AddScore(50, QStringLiteral("1"));
    EXPECT_EQ(f.TopScores, (std::array<Longint, 10>{900, 500, 100, 50, 0, 0, 0, 0, 0, 0}));
}

// A file the old program wrote and other programs share: CR LF line ends,
// Windows-1252 text, names in another case, other sections, comments, and
// values holding ';'. A save changes the gallery's own lines and adds the
// missing places after its last key; every other byte stays.
TEST_F(Gallery, LegacyFileSurvivesASaveWithOnlyTheGalleryKeysChanged)
{
    const QByteArray head = "; written by hand\r\n"
                            "[Window]\r\n"
                            "Left=10\r\n"
                            "  Top = 20\r\n"
                            "\r\n"
                            "[Skarnfel]\r\n"
                            "; best of all\r\n";
    const QByteArray tail = "\r\n"
                            "[Other]\r\n"
                            "Path=C:\\GAMES;D:\\\r\n"
                            "dup=first\r\n"
                            "dup=second\r\n"
                            "[Broken\r\n"
                            "x=1\r\n"
                            "; the end \xE9";
    Write(head + "score1=700\r\nLINE1=999999299;700;Ren\xE9\x99;12.3.1994\r\nVolume=7;loud\r\n" + tail);
    {
        TfrmScores f(nullptr, ini);
        EXPECT_EQ(Lines(f).first(), QStringLiteral("999999299;700;René™;12.3.1994"));
        EXPECT_EQ(f.TopScores[0], 700);
        NameBoxes boxes({QStringLiteral("Zoë")});
        f.AddScore(800, QStringLiteral("1"));
        f.FormDestroy();
    }
    QByteArray places = "score1=800\r\nLINE1=" + Line(800, "Zoë", Today()).toUtf8() +
                        "\r\nVolume=7;loud\r\nScore2=700\r\nLine2=" + QStringLiteral("999999299;700;René™;12.3.1994").toUtf8() +
                        "\r\n";
    for (int place = 3; place <= 10; ++place)
        places += "Score" + QByteArray::number(place) + "=0\r\nLine" + QByteArray::number(place) + "=" +
                  TfrmScores::EmptyPlace + "\r\n";
    EXPECT_EQ(Read(), head + places + tail);
}

// A place that holds its score alone (or its score and name) is kept as it
// is: it shows, keeps its place and goes back to the file unchanged.
TEST_F(Gallery, LinesWithMissingFieldsSurviveAStartAndAnExit)
{
    const QByteArray file = "[SKARNFEL]\n"
                            "Score1=1500\nLine1=999998499;1500\n"
                            "Score2=700\nLine2=999999299;700;\n"
                            "Score3=500\nLine3=999999499;500;Bo\n"
                            "Score4=300\nLine4=999999699;300;Cy;1.1.95\n"
                            "Score5=0\nLine5=999999999;0;???;???\n"
                            "Score6=0\nLine6=999999999;0;???;???\n"
                            "Score7=0\nLine7=999999999;0;???;???\n"
                            "Score8=0\nLine8=999999999;0;???;???\n"
                            "Score9=0\nLine9=999999999;0;???;???\n"
                            "Score10=0\nLine10=999999999;0;???;???\n";
    Write(file);
    {
        TfrmScores f(nullptr, ini);
        EXPECT_EQ(Lines(f).mid(0, 4),
                  QStringList({"999998499;1500", "999999299;700;", "999999499;500;Bo", "999999699;300;Cy;1.1.95"}));
        EXPECT_EQ(f.TopScores, (std::array<Longint, 10>{1500, 700, 500, 300, 0, 0, 0, 0, 0, 0}));
    }
    EXPECT_EQ(Read(), file);
}

TEST_F(Gallery, DamagedLinesBecomeEmptyPlacesAndAddScoreStillWorks)
{
    Write("[SKARNFEL]\n"
          "Score1=900\nLine1=999999099;900;Ann;d\n"
          "Score2=800\nLine2=999999199;eight hundred;Bob;d\n"
          "Score3=700\nLine3=just text\n"
          "Score4=abc\nLine4=999999399;600;Cy;d\n"
          "Score5=500\nLine5=999999499;500;Na;me;d\n"
          "Score6=400\nLine6=999999599;400\n");
    TfrmScores f(nullptr, ini);
    QStringList expected = {"999999099;900;Ann;d", "999999399;600;Cy;d", "999999499;500;Na;me;d",
                            "999999599;400"};
    expected += QStringList(6, kEmpty);
    EXPECT_EQ(Lines(f), expected);
    EXPECT_EQ(f.TopScores, (std::array<Longint, 10>{900, 0, 0, 0, 500, 400, 0, 0, 0, 0}));

    NameBoxes boxes({QStringLiteral("Eve")});
    EXPECT_NO_THROW(f.AddScore(1, QStringLiteral("1")));
    EXPECT_EQ(f.TopScores, (std::array<Longint, 10>{900, 600, 500, 400, 1, 0, 0, 0, 0, 0}));
}

TEST(GalleryLine, WhatCountsAsAGalleryLine)
{
    const QString cut = (QStringLiteral("999999899;100;") + QString(300, u'x')).left(255);
    const struct {
        QString line;
        bool good;
    } cases[] = {
        {kEmpty, true},
        {"999987654;12345;Al;1/2/95", true},
        {"999999999;0;;", true},             // an empty name and date
        {"999999499;500;Na;me;1/2/95", true}, // a ';' inside the name
        {cut, true},                          // cut at the limit, date lost
        {cut.left(254), true},                // ... and a blank at the cut dropped by the file
        {"999999999;0;???", true},
        {"999998499;1500", true}, // the score alone
        {"999998499; 1500", true},
        {"999999999;", false},
        {"999999999", false},
        {"999999999;x;???;???", false},
        {"999999999;;???;???", false},
        {"999999999;99999999999;???;???", false}, // beyond 32 bits
        {"just text", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsGalleryLine(c.line), c.good) << c.line.toStdString();
}

TEST_F(Gallery, LongNameIsCutAfter255CharactersAndKeepsItsPlace)
{
    {
        TfrmScores f(nullptr, ini);
        NameBoxes boxes({QString(300, u'x')});
        f.AddScore(100, QStringLiteral("1"));
        const QString line = Lines(f).first();
        EXPECT_EQ(line, (QStringLiteral("999999899;100;") + QString(300, u'x')).left(255));
        f.FormDestroy();
    }
    const TfrmScores again(nullptr, ini);
    EXPECT_EQ(Lines(again).first().size(), 255);
    EXPECT_EQ(again.TopScores[0], 100);
}

// A write the system refuses raises an error naming the file, and the old
// file is left byte for byte, with no temporary file beside it.
enum class Refusal { ReadOnlyDirectory, FileSizeLimit };

struct RefusedWrite : Gallery, ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedWrite, LeavesTheOldFileWhole)
{
    WriteGallery({300, 200});
    Write(Read() + "[Other]\nKeep=me\n");
    const QByteArray before = Read();

    TfrmScores f(nullptr, ini);
    NameBoxes boxes({QStringLiteral("Max")});
    f.AddScore(5000, QStringLiteral("1"));

    std::optional<EFileError> error;
    auto save = [&] {
        try {
            f.FormDestroy();
        } catch (const EFileError& e) {
            error = e;
        }
    };
    if (GetParam() == Refusal::ReadOnlyDirectory) {
        const auto perms = QFile::permissions(dir.path());
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile probe(dir.filePath(QStringLiteral("probe")));
        const bool stillWritable = probe.open(QIODevice::WriteOnly);
        if (stillWritable) {
            probe.remove();
            QFile::setPermissions(dir.path(), perms);
            GTEST_SKIP() << "this user may write into a read-only directory";
        }
        save();
        QFile::setPermissions(dir.path(), perms);
    } else {
        // A full disk: the new file cannot grow past a few bytes.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = 32;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        save();
        setrlimit(RLIMIT_FSIZE, &old);
    }

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Message(), QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(ini));
    EXPECT_EQ(Read(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"VORLAN.INI"});
}

INSTANTIATE_TEST_SUITE_P(Gallery, RefusedWrite,
                         ::testing::Values(Refusal::ReadOnlyDirectory, Refusal::FileSizeLimit),
                         [](const auto& info) {
                             return info.param == Refusal::ReadOnlyDirectory ? "ReadOnlyDirectory" : "FileSizeLimit";
                         });

// A file that cannot be read is never written over: its gallery is unknown.
TEST_F(Gallery, UnreadableFileIsNotWrittenOver)
{
    static constexpr char bytes[] = "[SKARNFEL]\nScore1=100\n\0\0binary";
    const QByteArray damaged(bytes, sizeof bytes - 1);
    Write(damaged);
    {
        TfrmScores f(nullptr, ini);
        EXPECT_EQ(f.LoadError(), QStringLiteral("Unable to read ") + QDir::toNativeSeparators(ini));
        EXPECT_EQ(Lines(f), QStringList(10, kEmpty));
        NameBoxes boxes({QStringLiteral("Max")});
        f.AddScore(5000, QStringLiteral("1"));
        EXPECT_THROW(f.FormDestroy(), EFileError);
    }
    EXPECT_EQ(Read(), damaged);
}

// The start removes what a save killed half-way left beside the file; what
// the file holds is loaded as usual.
TEST_F(Gallery, AStartRemovesTheLeftoverOfAKilledSave)
{
    WriteGallery({300});
    const QString leftover = dir.filePath(QStringLiteral(".VORLAN.INI.zarnok-Q1w2E3"));
    QFile f(leftover);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[SKARNFEL]\nScore1=");
    f.close();
    const TfrmScores scores(nullptr, ini);
    EXPECT_EQ(scores.TopScores[0], 300);
    EXPECT_FALSE(QFile::exists(leftover));
}

TEST_F(Gallery, FormAsDesigned)
{
    const TfrmScores f(nullptr, ini);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Skarnfel High Score Gallery"));
    // The designed 325 x 276, and room below the list for the Close button.
    EXPECT_EQ(f.minimumSize(), QSize(325, 305));
    EXPECT_EQ(f.maximumSize(), QSize(325, 305));
    EXPECT_EQ(f.font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(f.font().pointSize(), 8);
    EXPECT_TRUE(f.font().bold());

    const THeader* h = f.Header1();
    EXPECT_EQ(h->geometry(), QRect(8, 0, 313, 25));
    EXPECT_EQ(h->Sections(), QStringList({"Score", "Player", "Date"}));
    // "Date" takes the rest of the header instead of its designed 36, which
    // cut it off; every title fits its section.
    EXPECT_EQ(h->SectionWidths(), QStringList({"106", "124", "83"}));
    const QFontMetrics titles(h->font());
    const int margins = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h->sectionResizeMode(i), QHeaderView::Fixed);
        EXPECT_LE(titles.horizontalAdvance(h->Sections()[i]) + margins, h->sectionSize(i)) << i;
    }
    EXPECT_EQ(h->font().pointSize(), 10);

    // A Close button, the default, so that Return closes the gallery.
    const auto* close = f.findChild<QPushButton*>(QStringLiteral("btnClose"));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
    EXPECT_TRUE(close->isDefault());
    EXPECT_LE(close->geometry().bottom(), f.height() - 1);
    EXPECT_GT(close->geometry().top(), f.lbScore()->geometry().bottom());

    const TOwnerDrawListBox* lb = f.lbScore();
    EXPECT_EQ(lb->geometry(), QRect(8, 24, 313, 241));
    EXPECT_TRUE(lb->isSortingEnabled());
    EXPECT_EQ(lb->ItemHeight(), 18);
    EXPECT_EQ(lb->FontColor(), QColor(0, 0, 128));
    EXPECT_EQ(lb->font().pointSize(), 10);
    EXPECT_TRUE(lb->font().bold());
}

// What the player sees: three columns at 0, 120 and 170 from the item's left
// edge, in navy on the list's colour, and white on navy when selected.
TEST_F(Gallery, LinesAreDrawnInThreeColumns)
{
    WriteGallery({});
    Write("[SKARNFEL]\nScore1=1500\nLine1=999998499;1500;W;D\n");
    TfrmScores f(nullptr, ini);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    TOwnerDrawListBox* lb = f.lbScore();
    lb->item(1)->setSelected(true);
    lb->doItemsLayout();
    const QImage img = lb->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor base = lb->Color(), navy(0, 0, 128);

    // Starts of the runs of inked pixel columns in a row.
    auto runs = [&](const QRect& row, const QColor& background) {
        std::vector<int> starts;
        int blank = 1000;
        for (int x = row.left(); x <= row.right(); ++x) {
            bool ink = false;
            for (int y = row.top(); y <= row.bottom() && !ink; ++y)
                ink = img.pixelColor(x, y) != background;
            if (ink && blank >= 6)
                starts.push_back(x - row.left());
            blank = ink ? 0 : blank + 1;
        }
        return starts;
    };
    auto count = [&](const QRect& row, const QColor& c) {
        int n = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                n += img.pixelColor(x, y) == c;
        return n;
    };

    const QRect row0 = lb->visualItemRect(lb->item(0));
    const std::vector<int> columns = runs(row0, base);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_LE(columns[0], 2);
    EXPECT_GE(columns[1], 120);
    EXPECT_LE(columns[1], 122);
    EXPECT_GE(columns[2], 170);
    EXPECT_LE(columns[2], 172);
    EXPECT_GT(count(row0, navy), 10);

    // An empty place, selected: "0", "???" and "???" in white on navy.
    const QRect row1 = lb->visualItemRect(lb->item(1));
    EXPECT_EQ(img.pixelColor(row1.right() - 2, row1.center().y()), navy);
    const std::vector<int> selected = runs(row1, navy);
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_GE(selected[1], 120);
    EXPECT_GE(selected[2], 170);
    EXPECT_GT(count(row1, Qt::white), 10);
}

// A long name is cut at its own column with an ellipsis instead of running
// over the date, and lines past the tenth (shown, never kept) are grey.
TEST_F(Gallery, LongNameStaysInItsColumnAndLinesPastTheTenthAreGrey)
{
    Write("[SKARNFEL]\nScore1=1500\nLine1=999998499;1500;Bob the Magnificent;24.12.26\n");
    TfrmScores f(nullptr, ini);
    f.lbScore()->addItem(QStringLiteral("999999998;1;Eleventh;D"));
    ASSERT_EQ(f.lbScore()->count(), 11);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    TOwnerDrawListBox* lb = f.lbScore();
    lb->doItemsLayout();
    const QImage img = lb->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor base = lb->Color();

    auto inkAt = [&](const QRect& row, int x) {
        for (int y = row.top(); y <= row.bottom(); ++y)
            if (img.pixelColor(row.left() + x, y) != base)
                return true;
        return false;
    };
    const QRect first = lb->visualItemRect(lb->item(0));
    ASSERT_EQ(lb->item(0)->text().section(u';', 2, 2), QStringLiteral("Bob the Magnificent"));
    int nameInk = 0;
    for (int x = 120; x < 166; ++x)
        nameInk += inkAt(first, x);
    EXPECT_GT(nameInk, 20);
    for (int x = 166; x < 170; ++x)
        EXPECT_FALSE(inkAt(first, x)) << "the name runs into the date column at " << x;
    EXPECT_TRUE(inkAt(first, 170) || inkAt(first, 171) || inkAt(first, 172));

    auto colours = [&](int index) {
        const QRect row = lb->visualItemRect(lb->item(index));
        QSet<QRgb> seen;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                if (img.pixelColor(x, y) != base)
                    seen.insert(img.pixel(x, y));
        return seen;
    };
    const QRgb navy = qRgb(0, 0, 128), grey = qRgb(128, 128, 128);
    EXPECT_TRUE(colours(9).contains(navy));
    EXPECT_FALSE(colours(9).contains(grey));
    EXPECT_TRUE(colours(10).contains(grey));
    EXPECT_FALSE(colours(10).contains(navy));
}

} // namespace
