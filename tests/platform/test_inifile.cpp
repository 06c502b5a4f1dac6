// The settings-file editor: what it reads from a shared file, and that a
// write changes the bytes of the written keys' lines and nothing else.
#include "platform/inifile.h"

#include <gtest/gtest.h>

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
