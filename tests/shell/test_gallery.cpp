// SPDX-License-Identifier: MIT
// The high score gallery: who is asked for a name, what lines it keeps and
// in which order, what reaches VORLAN.INI, how it treats a file written by
// the old program or damaged by hand, and what a refused write leaves.
#include "platform/inifile.h"
#include "shell/header.h"
#include "shell/score.h"
#include "tests/support/files.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Taken from the form's own constant, so comparisons follow it if its text changes.
// LinesWithMissingFieldsSurviveAStartAndAnExit spells its places out in full instead.
const QString kEmpty = QString::fromLatin1(TfrmScores::EmptyPlace);

// Expected lines are compared as whole text, so this must produce the same locale and short format
// that the gallery uses when it stamps a new line.
QString Today() { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat); }

// Answers the name boxes as they come up, in order: a text is typed and
// accepted, nullopt cancels. Every box it sees is recorded; a box beyond the
// answers given is cancelled, so a test never blocks.
class NameBoxes {
public:
    struct Box {
        QString title, label, preset;
    };

    // Create this before the call that may open a box and keep it alive until that call returns.
    // An answer belongs to the box that appears, not to the AddScore call: a refused score opens
    // no box and uses up no answer.
    explicit NameBoxes(std::vector<std::optional<QString>> answers) : answers_(std::move(answers))
    {
        // A modal box runs its own event loop inside AddScore, so the test's code is stuck there.
        // The timer still fires in that loop, which is how the box gets its answer.
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start(5);
    }

    std::vector<Box> asked;

private:
    void Answer()
    {
        // Most ticks may find no modal widget at all. The cast then gives null and the tick does
        // nothing. A box that is already hidden is skipped too, so it is not recorded a second
        // time.
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Recorded before the text is replaced, so preset holds what the player would have found
        // in the box.
        asked.push_back({box->windowTitle(), box->labelText(), box->textValue()});
        // The current box is already counted in asked, hence the minus one: the first box reads
        // answers_[0]. With two answers, a third box gives 3 <= 2, which is false, and gets
        // nullopt.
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
    // Declared last, so it is destroyed first and cannot fire once the answers it reads are gone.
    QTimer timer_;
};

// Reads the rows in the order the list shows them, so comparing the result checks the sorting as
// well as the texts.
QStringList Lines(const TfrmScores& f)
{
    QStringList lines;
    for (int i = 0; i < f.lbScore()->count(); ++i)
        lines << f.lbScore()->item(i)->text();
    return lines;
}

QString Line(Longint score, const QString& name, const QString& date)
{
    // The list sorts as text, so the line starts with a key that shrinks as the score grows: 900
    // gives 999999099 and 500 gives 999999499, which puts 900 first. Keys keep nine digits for
    // scores from 0 to 899999999, and there text order equals number order. Name and date go in
    // through one arg call, so a percent sign and digit inside a name is not taken for a
    // placeholder.
    return QStringLiteral("%1;%2;%3;%4").arg(999999999LL - score).arg(score).arg(name, date);
}

struct Gallery : ::testing::Test {
    QTemporaryDir dir;
    QString ini;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // This sets the path and creates nothing. A test that does not call Write starts without
        // an INI file.
        ini = dir.filePath(QStringLiteral("VORLAN.INI"));
    }

    void Write(const QByteArray& bytes) { WriteFile(ini, bytes); }
    QByteArray Read() { return ReadFile(ini); }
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
    // No answers are given, so a box that did come up would be cancelled and recorded, and the
    // check on asked below would fail instead of the test hanging.
    NameBoxes boxes({});
    // 40 does not beat the tenth score of 50, and the refusal shows as an empty string. An
    // accepted score returns its finished line.
    EXPECT_EQ(f.AddNamedScore(40, QStringLiteral("Player 2 (online)")), QString());
    EXPECT_EQ(f.AddNamedScore(650, QStringLiteral("Player 2 (online)")),
              QStringLiteral("999999349;650;Player 2 (online);") + Today());
    EXPECT_TRUE(boxes.asked.empty());
    // 650 falls between 700 and 600, so it takes the fourth place, index 3.
    EXPECT_EQ(f.TopScores[3], 650);
}

// Two games at once (two windows, one of them online, say) share the file:
// each save adds its own run's lines to what the file holds by then, so the
// one that ends last keeps the other's scores rather than writing its own
// ten over them; a run that added nothing leaves the file's ten as they are.
TEST_F(Gallery, TwoGamesAtOnceKeepEachOthersScores)
{
    WriteGallery({900, 800, 700, 600, 500, 400, 300, 200, 100, 50});
    {
        TfrmScores first(nullptr, ini), second(nullptr, ini), idle(nullptr, ini);
        NameBoxes boxes({});
        first.AddNamedScore(1500, QStringLiteral("Ann"));
        first.AddComputerScore(3000, 2);
        second.AddNamedScore(650, QStringLiteral("Bob"));
        second.AddNamedScore(120, QStringLiteral("Cy"));
        second.AddComputerScore(1000, 2);
        first.FormDestroy();
        second.FormDestroy();
        idle.FormDestroy();
    }
    const TfrmScores after(nullptr, ini);
    const QStringList lines = Lines(after);
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0].section(u';', 1, 1), QStringLiteral("3000"));
    EXPECT_EQ(lines[1].section(u';', 2, 2), QStringLiteral("Ann"));
    EXPECT_EQ(lines[5].section(u';', 2, 2), QStringLiteral("Bob"));
    EXPECT_FALSE(lines.join(u'|').contains(QStringLiteral(";Cy;")));  // eleventh of the two runs' places
    EXPECT_EQ(after.TopScores, (std::array<Longint, 10>{1500, 900, 800, 700, 650, 600, 500, 400, 300, 200}));
}

// The computer never takes a person's place: its lines stand beside the
// ten, one a level (its best), under its name, with no box, and come back
// from the file in a section of their own.
TEST_F(Gallery, TheComputersScoresStandBesideTheTenAndPushNoOneOut)
{
    WriteGallery({900, 800, 700, 600, 500, 400, 300, 200, 100, 50});
    {
        TfrmScores f(nullptr, ini);
        NameBoxes boxes({});
        const QString hard = f.AddComputerScore(5000, 2);
        EXPECT_EQ(hard, QStringLiteral("999994999;5000;Computer (hard);") + Today());
        EXPECT_EQ(f.AddComputerScore(650, 0), QStringLiteral("999999349;650;Computer (easy);") + Today());
        // Not its best, or nothing at all: no line.
        EXPECT_EQ(f.AddComputerScore(4000, 2), QString());
        EXPECT_EQ(f.AddComputerScore(0, 1), QString());
        EXPECT_TRUE(boxes.asked.empty());

        const QStringList lines = Lines(f);
        ASSERT_EQ(lines.size(), 12);
        EXPECT_EQ(lines[0], hard);
        EXPECT_EQ(lines[4].section(u';', 2, 2), QStringLiteral("Computer (easy)"));
        EXPECT_EQ(lines[11], Line(50, "P10", "1.1.95"));
        EXPECT_EQ(f.TopScores, (std::array<Longint, 10>{900, 800, 700, 600, 500, 400, 300, 200, 100, 50}));
        // A person's score still goes by the persons' ten only.
        EXPECT_EQ(f.AddNamedScore(60, QStringLiteral("Zed")).section(u';', 2, 2), QStringLiteral("Zed"));
        EXPECT_EQ(f.TopScores[9], 60);
        EXPECT_EQ(Lines(f).size(), 12);
        // A better game of its level takes the place of its line.
        EXPECT_FALSE(f.AddComputerScore(6000, 2).isEmpty());
        EXPECT_EQ(Lines(f).size(), 12);
        f.FormDestroy();
    }
    const TIniFile file(ini);
    EXPECT_EQ(file.ReadString("SKARNFEL", "Line1", ""), Line(900, "P1", "1.1.95"));
    EXPECT_EQ(file.ReadString("SKARNFEL", "Line10", ""), QStringLiteral("999999939;60;Zed;") + Today());
    EXPECT_EQ(file.ReadString("Zarnok computer", "Hard", ""), QStringLiteral("999993999;6000;Computer (hard);") + Today());
    EXPECT_EQ(file.ReadString("Zarnok computer", "Medium", "none"), "none");

    const TfrmScores again(nullptr, ini);
    EXPECT_EQ(Lines(again).size(), 12);
    EXPECT_EQ(Lines(again).first().section(u';', 1, 1), QStringLiteral("6000"));
    EXPECT_EQ(again.TopScores[0], 900);
}

TEST_F(Gallery, ADamagedComputersLineIsLeftOutAndLeftInTheFile)
{
    Write("[SKARNFEL]\nScore1=100\nLine1=999999899;100;Ann;1.1.95\n"
          "[Zarnok computer]\nHard=not a line\nEasy=999999799;200;Computer (easy);1.1.95\n");
    {
        TfrmScores f(nullptr, ini);
        const QStringList lines = Lines(f);
        ASSERT_EQ(lines.size(), 11);
        EXPECT_EQ(lines[0], QStringLiteral("999999799;200;Computer (easy);1.1.95"));
        EXPECT_EQ(f.TopScores[0], 100);
        f.FormDestroy();
    }
    const TIniFile file(ini);
    EXPECT_EQ(file.ReadString("Zarnok computer", "Hard", ""), QStringLiteral("not a line"));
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

        // Ten places: the line pushed past the tenth is gone.
        QStringList expected(9, kEmpty);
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
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[9], Line(101, "Tie", Today()));
    EXPECT_EQ(f.TopScores, (std::array<Longint, 10>{1000, 900, 800, 700, 600, 500, 400, 300, 200, 101}));

    f.FormDestroy();
    const TIniFile file(ini);
    EXPECT_EQ(file.ReadString("SKARNFEL", "Line10", ""), Line(101, "Tie", Today()));
    EXPECT_EQ(file.ReadInteger("SKARNFEL", "Score10", -1), 101);
}

// FormDestroy is not called here. Leaving the inner block destroys the form, and the second form
// can find both lines only if that destructor saved them.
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
        // 700 was entered second but has the smaller key, so it stands above 500.
        EXPECT_EQ(Lines(f).mid(0, 2), QStringList({Line(700, "Bob", Today()), Line(500, "Ann", Today())}));
        EXPECT_EQ(f.TopScores[0], 700);
        EXPECT_EQ(f.TopScores[1], 500);
    }
    const TfrmScores again(nullptr, ini);
    EXPECT_EQ(Lines(again).mid(0, 2), QStringList({Line(700, "Bob", Today()), Line(500, "Ann", Today())}));
}

// A cancelled name is the player's number, not the "???" of an empty place.
TEST_F(Gallery, CancelledNameIsThePlayersNumberAndTheKeyIsTheComplement)
{
    TfrmScores f(nullptr, ini);
    NameBoxes boxes({std::nullopt});
    QString name;
    f.AddScore(12345, QStringLiteral("2"), &name);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(name, QStringLiteral("Player 2"));
    EXPECT_EQ(Lines(f).first(), QStringLiteral("999987654;12345;Player 2;") + Today());
}

TEST_F(Gallery, LinesInScoreOrderWhateverTheKeyOrder)
{
    // The keys are out of order in the file, and their numbers do not follow the scores either:
    // place 1 holds the lowest score and place 2 the highest.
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
    // Awkward bytes that a save must carry over: a blank line ahead of the next section, a
    // repeated key, a section header without its closing bracket, and a last line with no line end
    // and a byte that is not valid UTF-8.
    const QByteArray tail = "\r\n"
                            "[Other]\r\n"
                            "Path=C:\\GAMES;D:\\\r\n"
                            "dup=first\r\n"
                            "dup=second\r\n"
                            "[Broken\r\n"
                            "x=1\r\n"
                            "; the end \xE9";
    // Byte 99 is the trade mark sign in Windows-1252 but a control character in Latin-1, so the
    // name loads correctly only if the right code page is used.
    Write(head + "score1=700\r\nLINE1=999999299;700;Ren\xE9\x99;12.3.1994\r\nVolume=7;loud\r\n" + tail);
    {
        TfrmScores f(nullptr, ini);
        EXPECT_EQ(Lines(f).first(), QStringLiteral("999999299;700;René™;12.3.1994"));
        EXPECT_EQ(f.TopScores[0], 700);
        NameBoxes boxes({QStringLiteral("Zoë")});
        f.AddScore(800, QStringLiteral("1"));
        f.FormDestroy();
    }
    // The existing keys keep their spelling and position and get the new best score. The 700 line
    // moves to place 2, whose keys are new and so go after Volume, before the blank line that
    // opens the tail. Gallery text is now written as UTF-8, while untouched lines keep their old
    // bytes.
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
    // All ten places are present, so a save has no missing key to add and the whole file can be
    // compared byte for byte.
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
    // The form has left its scope, so its destructor has already done the save.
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
    // Place 2 counts as 0 although Score2 says 800, because its line was rejected. Place 4 is 0
    // because "abc" is not a number.
    EXPECT_EQ(f.TopScores, (std::array<Longint, 10>{900, 0, 0, 0, 500, 400, 0, 0, 0, 0}));

    NameBoxes boxes({QStringLiteral("Eve")});
    EXPECT_NO_THROW(f.AddScore(1, QStringLiteral("1")));
    EXPECT_EQ(f.TopScores, (std::array<Longint, 10>{900, 600, 500, 400, 1, 0, 0, 0, 0, 0}));
}

TEST(GalleryLine, WhatCountsAsAGalleryLine)
{
    // Key, score and their separators take 14 characters, which leaves 241 for the name. The cut
    // therefore falls inside the name, and the line ends up with three fields.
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
    // The line is printed with a failure, since the loop would otherwise not show which case it
    // came from.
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
        // The limit applies to the whole line, not to the name. Key and score stand at the front
        // and survive the cut, which lets the next start read the score of 100 back.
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

// Joins the file helpers of Gallery with a parameter, so the same test body runs once for each way
// a write can be refused.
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
        ASSERT_NO_FATAL_FAILURE(OnAFullDisk(32, save));
    }

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Message(), QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(ini));
    EXPECT_EQ(Read(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"VORLAN.INI"});
}

INSTANTIATE_TEST_SUITE_P(Gallery, RefusedWrite,
                         ::testing::Values(Refusal::ReadOnlyDirectory, Refusal::FileSizeLimit),
                         [](const auto& info) {
                             // These texts become part of the test names, where GoogleTest wants
                             // unique names without spaces or punctuation.
                             return info.param == Refusal::ReadOnlyDirectory ? "ReadOnlyDirectory" : "FileSizeLimit";
                         });

// A file that cannot be read is never written over: its gallery is unknown.
TEST_F(Gallery, UnreadableFileIsNotWrittenOver)
{
    static constexpr char bytes[] = "[SKARNFEL]\nScore1=100\n\0\0binary";
    // The explicit length keeps the two zero bytes in the middle, where a plain C string would
    // end, and leaves out the terminator that the compiler adds.
    const QByteArray damaged(bytes, sizeof bytes - 1);
    Write(damaged);
    {
        TfrmScores f(nullptr, ini);
        EXPECT_EQ(f.LoadError(), QStringLiteral("Unable to read ") + QDir::toNativeSeparators(ini));
        // Score1=100 is readable at the start of the file, yet nothing from a file that failed to
        // load is used.
        EXPECT_EQ(Lines(f), QStringList(10, kEmpty));
        NameBoxes boxes({QStringLiteral("Max")});
        f.AddScore(5000, QStringLiteral("1"));
        // The refusal has to hold twice: for this call, and for the destructor that runs at the
        // end of the block. The bytes are compared after both.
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
    // Closing flushes the partial text to disk before the form looks at the directory.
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
    // The style puts this margin on both sides of a title, so a section must hold the text plus
    // twice the margin.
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
    // The list covers rows 24 to 264, so the button has to start at 265 or lower and still end
    // within the 305 rows of the form.
    EXPECT_GT(close->geometry().top(), f.lbScore()->geometry().bottom());

    const TOwnerDrawListBox* lb = f.lbScore();
    EXPECT_EQ(lb->geometry(), QRect(8, 24, 313, 241));
    EXPECT_TRUE(lb->isSortingEnabled());
    EXPECT_EQ(lb->ItemHeight(), 18);
    EXPECT_EQ(lb->FontColor(), QColor(0, 0, 128));
    EXPECT_EQ(lb->font().pointSize(), 10);
    EXPECT_TRUE(lb->font().bold());
}

// Where the dark ink (black titles, navy lines) of a strip of a picture
// starts: the first column of each run after a blank of six or more.
std::vector<int> InkStarts(const QImage& img, const QRect& strip)
{
    std::vector<int> starts;
    int blank = 1000;
    for (int x = strip.left(); x <= strip.right(); ++x) {
        bool ink = false;
        for (int y = strip.top(); y <= strip.bottom() && !ink; ++y)
            ink = qGray(img.pixel(x, y)) < 100;
        if (ink && blank >= 6)
            starts.push_back(x);
        blank = ink ? 0 : blank + 1;
    }
    return starts;
}

// What the player sees: each title over its own column, in navy on the
// list's colour, and white on navy when selected.
TEST_F(Gallery, EachColumnStandsUnderItsTitle)
{
    Write("[SKARNFEL]\nScore1=1500\nLine1=999998499;1500;W;24.12.2026\n");
    TfrmScores f(nullptr, ini);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    TOwnerDrawListBox* lb = f.lbScore();
    lb->item(1)->setSelected(true);
    lb->doItemsLayout();
    const QImage img = f.grab().toImage().convertToFormat(QImage::Format_RGB32);

    const QRect header(f.Header1()->mapTo(&f, QPoint(0, 0)), f.Header1()->size());
    const std::vector<int> titles = InkStarts(img, header.adjusted(0, 4, 0, -4));
    QRect row0 = lb->visualItemRect(lb->item(0));
    row0.moveTopLeft(lb->viewport()->mapTo(&f, row0.topLeft()));
    const std::vector<int> columns = InkStarts(img, row0);
    ASSERT_EQ(titles.size(), 3u);
    ASSERT_EQ(columns.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(columns[i], titles[i], 3) << "column " << i;
        const int section = header.left() + f.Header1()->sectionPosition(i);
        EXPECT_GE(titles[i], section);
        EXPECT_LT(titles[i], section + f.Header1()->sectionSize(i));
    }
    int navy = 0;
    for (int y = row0.top(); y <= row0.bottom(); ++y)
        for (int x = row0.left(); x <= row0.right(); ++x)
            navy += img.pixelColor(x, y) == QColor(0, 0, 128);
    EXPECT_GT(navy, 10);

    // An empty place, selected: "0", "???" and "???" in white on navy.
    QRect row1 = lb->visualItemRect(lb->item(1));
    row1.moveTopLeft(lb->viewport()->mapTo(&f, row1.topLeft()));
    EXPECT_EQ(img.pixelColor(row1.right() - 2, row1.center().y()), QColor(0, 0, 128));
    int white = 0;
    for (int y = row1.top(); y <= row1.bottom(); ++y)
        for (int x = row1.left(); x <= row1.right(); ++x)
            white += img.pixelColor(x, y) == Qt::white;
    EXPECT_GT(white, 10);
}

// A long name is shown whole under "Player": the window grows with its
// columns, the Close button keeps to its right edge, and the whole line is
// the line's tooltip (as text: a name is never markup). Past the screen's
// width the name gives way, cut with an ellipsis.
TEST_F(Gallery, LongNamesAreShownWholeAndTheWindowGrowsWithThem)
{
    const QString name = QStringLiteral("Lonnie <b>Longfellow</b> the Third");
    Write(("[SKARNFEL]\nScore1=1500\nLine1=999998499;1500;" + name + ";24.12.2026\n").toUtf8());
    TfrmScores f(nullptr, ini);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    TOwnerDrawListBox* lb = f.lbScore();
    const QFontMetrics metrics(lb->font());
    EXPECT_GT(f.width(), 325);
    EXPECT_EQ(f.minimumSize(), f.maximumSize()) << "still a fixed dialog";
    EXPECT_GE(f.Header1()->sectionSize(1), metrics.horizontalAdvance(name));
    EXPECT_LE(f.Header1()->geometry().right(), f.width() - 1);
    EXPECT_LE(lb->geometry().right(), f.width() - 1);
    const auto* close = f.findChild<QPushButton*>(QStringLiteral("btnClose"));
    EXPECT_EQ(f.width() - close->geometry().right(), 325 - 316);

    // The name's ink runs as wide as the whole name, and stops before the
    // date's column.
    const QImage img = f.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect row = lb->visualItemRect(lb->item(0));
    row.moveTopLeft(lb->viewport()->mapTo(&f, row.topLeft()));
    const int left = f.Header1()->x() + f.Header1()->sectionPosition(1);
    const int right = f.Header1()->x() + f.Header1()->sectionPosition(2);
    int first = right, last = left;
    for (int x = left; x < right; ++x)
        for (int y = row.top(); y <= row.bottom(); ++y)
            if (qGray(img.pixel(x, y)) < 100) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    EXPECT_GE(last - first + 3, metrics.horizontalAdvance(name));
    EXPECT_LE(last, right - 4);

    const QString tip = lb->item(0)->toolTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("Lonnie &lt;b&gt;Longfellow&lt;/b&gt; the Third"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("1500")));
    EXPECT_TRUE(tip.contains(QStringLiteral("24.12.2026")));
    EXPECT_TRUE(lb->item(1)->toolTip().isEmpty()) << "an empty place needs no tooltip";

    // A name longer than the screen is wide.
    f.AddNamedScore(2000, QString(240, u'W'));
    const int screen = f.screen()->availableGeometry().width();
    EXPECT_LT(f.width(), screen);
    EXPECT_GT(f.width(), screen / 2);
    EXPECT_TRUE(lb->item(0)->toolTip().contains(QString(200, u'W')));
}

// The gallery, and a name box asked while it is hidden, open over the
// game's window rather than wherever the system puts a box of no window;
// the gallery is marked as that window's dialog, so that a window manager
// or a Wayland compositor places it there too.
TEST_F(Gallery, TheGalleryAndItsNameBoxOpenOverTheMainWindow)
{
    QWidget main;
    main.setGeometry(QRect(QPoint(), QSize(400, 330)).translated(main.screen()->availableGeometry().center() / 2));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    TfrmScores f(nullptr, ini);
    f.SetMainWindow(&main);

    QWidget* parent = nullptr;
    QPoint centre;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        parent = box->parentWidget();
        centre = box->frameGeometry().center();
        box->reject();
    });
    answer.start(5);
    f.AddScore(100, QStringLiteral("1"));
    answer.stop();
    EXPECT_EQ(parent, &main);
    EXPECT_LE((centre - main.frameGeometry().center()).manhattanLength(), 4);

    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.windowHandle()->transientParent(), main.windowHandle());
    EXPECT_LE((f.frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 4);
}

} // namespace
