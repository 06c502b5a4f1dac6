// The high score gallery on an arbitrary VORLAN.INI: the gallery loads (ten
// places, each a usable line), takes both players' scores with the names
// they type (or cancel), and saves. The saved file must read back as the
// gallery that was saved: the same ten lines (as the file can hold them:
// line breaks and NULs become blanks, trailing blanks are not kept) and the same
// scores, with every other section and key of the file unchanged. A file the
// gallery refuses to read is never written over.
//
// Input: a flags byte (bit 0: player 1 cancels the name box, bit 1: player 2
// does), player 1's and player 2's score (32-bit), each player's name (a
// length byte, then that many bytes of UTF-8, pasted into the box), then the
// bytes of the file.
#include "fuzz/fuzzsupport.h"
#include "platform/sysutils.h"
#include "shell/score.h"

#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <string>

namespace {

using fuzzsupport::TInput;

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Lines(const TfrmScores& form, int count)
{
    QStringList lines;
    for (int i = 0; i < count && i < form.lbScore()->count(); ++i)
        lines << form.lbScore()->item(i)->text();
    return lines;
}

// A line as the file holds it: line breaks and NULs cannot be held.
QString Flattened(QString line)
{
    return line.replace(u'\r', u' ').replace(u'\n', u' ').replace(QChar(u'\0'), u' ');
}

// A line as the file gives it back.
QString AsStored(QString line)
{
    line = Flattened(line);
    while (!line.isEmpty() && (line.back() == u' ' || line.back() == u'\t'))
        line.chop(1);
    return line;
}


// Answers the name box while it is open: pastes Name into it and presses OK,
// or cancels it. Asked tells whether a box came at all.
class TNameAnswer {
public:
    TNameAnswer(const QString& name, bool cancel)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, name, cancel] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!box)
                return;
            timer_.stop();
            asked_ = true;
            FUZZ_CHECK(box->windowTitle().startsWith(QLatin1String("Player ")) &&
                           box->labelText() == QLatin1String("Enter your Name:") &&
                           box->textValue() == QLatin1String("???"),
                       "the name box is not as designed");
            if (cancel) {
                box->reject();
                return;
            }
            if (auto* edit = box->findChild<QLineEdit*>()) {
                edit->selectAll();
                edit->insert(name);
            }
            answered_ = box->textValue();
            box->accept();
        });
        timer_.start(0);
    }
    bool Asked() const { return asked_; }
    const QString& Answered() const { return answered_; }

private:
    QTimer timer_;
    bool asked_ = false;
    QString answered_;
};

void Offer(TfrmScores& form, Longint score, const QString& player, const QString& name, bool cancel)
{
    const bool qualifies = std::any_of(form.TopScores.begin(), form.TopScores.end(),
                                       [score](Longint kept) { return kept < score; });
    const int before = form.lbScore()->count();
    TNameAnswer answer(name, cancel);
    form.AddScore(score, player);
    FUZZ_CHECK(answer.Asked() == qualifies, "score %d: asked %d, qualifies %d", int(score), answer.Asked(),
               qualifies);
    FUZZ_CHECK(form.lbScore()->count() == before + (qualifies ? 1 : 0), "the gallery did not grow by the line");
    if (!qualifies)
        return;
    const QString expectStart = IntToStr(999999999LL - score) + u';' + IntToStr(score) + u';' +
                                (cancel ? QStringLiteral("???") : answer.Answered());
    bool found = false;
    for (const QString& line : Lines(form, form.lbScore()->count()))
        found = found || expectStart.startsWith(line) || line.startsWith(expectStart);
    FUZZ_CHECK(found, "the new line for %d is not in the gallery", int(score));
}

// A section header whose "]" is missing from its line, or a CR that ends no
// line: the parser then runs a header on into the following lines, so what
// it reads there is not what the file says (left alone rather than checked).
bool HasOpenHeader(const QByteArray& bytes)
{
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.contains('\r'))
            return true;
        if (const QByteArray t = line.trimmed(); t.startsWith('[') && !t.contains(']'))
            return true;
    }
    return false;
}

// Every section and key of the file but the gallery's own places, as
// SimpleIni reads them. Readable is false when the parser refuses the bytes,
// or, for a Plain file, when they are not plainly laid out UTF-8 (what the
// file says and what is read from it could then differ).
std::map<std::string, std::string> OtherEntries(const QByteArray& bytes, bool plain, bool& readable)
{
    std::map<std::string, std::string> out;
    readable = false;
    // A byte-order mark is dropped at the start of a file: one inside the
    // file, at the start of a key that the save then writes first, would be
    // dropped at the next read.
    if (plain && (bytes.contains("\xEF\xBB\xBF") || bytes.contains('\0') ||
                  QString::fromUtf8(bytes).toUtf8() != bytes || HasOpenHeader(bytes)))
        return out;
    CSimpleIniA ini(true, false, false);
    ini.SetSpaces(false);
    ini.SetQuotes(false);
    ini.SetAllowKeyOnly(false);
    if (ini.LoadData(bytes.constData(), std::size_t(bytes.size())) < 0)
        return out;
    readable = true;
    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    for (const auto& s : sections) {
        const QString section = QString::fromUtf8(s.pItem);
        CSimpleIniA::TNamesDepend keys;
        ini.GetAllKeys(s.pItem, keys);
        for (const auto& k : keys) {
            const QString key = QString::fromUtf8(k.pItem).toLower();
            if (section.compare(QLatin1String("SKARNFEL"), Qt::CaseInsensitive) == 0) {
                bool own = false;
                for (int place = 1; place <= 10; ++place)
                    own = own || key == QStringLiteral("score%1").arg(place) || key == QStringLiteral("line%1").arg(place);
                if (own)
                    continue;
            }
            out[section.toLower().toStdString() + "\n" + key.toStdString()] = ini.GetValue(s.pItem, k.pItem, "");
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::EnsureApplication();
    TInput in(data, size);
    const std::uint8_t flags = in.Byte();
    const Longint score1 = Longint(in.Long());
    const Longint score2 = Longint(in.Long());
    const QString name1 = QString::fromUtf8(in.Bytes(in.Byte()));
    const QString name2 = QString::fromUtf8(in.Bytes(in.Byte()));
    const QByteArray file = in.Rest();
    const QString path = fuzzsupport::WriteScratchFile(QStringLiteral("VORLAN.INI"),
                                                       reinterpret_cast<const std::uint8_t*>(file.constData()),
                                                       std::size_t(file.size()));

    QStringList saved;
    std::array<Longint, 10> savedScores{};
    {
        TfrmScores form(nullptr, path);
        FUZZ_CHECK(form.lbScore()->count() == 10, "%d places after loading", form.lbScore()->count());
        for (const QString& line : Lines(form, 10))
            FUZZ_CHECK(IsGalleryLine(line), "a place loaded as an unusable line");

        Offer(form, score1, QStringLiteral("1"), name1, flags & 1);
        Offer(form, score2, QStringLiteral("2"), name2, flags & 2);

        if (!form.LoadError().isEmpty()) {
            // Refused at start: the save is refused too, and the file stays.
            bool refused = false;
            try {
                form.FormDestroy();
            } catch (const EFileError& e) {
                refused = e.Message().contains(QLatin1String("VORLAN.INI"));
            }
            FUZZ_CHECK(refused, "a gallery that could not be read was saved, or refused without naming the file");
            FUZZ_CHECK(ReadAll(path) == file, "a file the gallery could not read was changed");
            return 0;
        }
        saved = Lines(form, 10);
        savedScores = form.TopScores;
        try {
            form.FormDestroy();
        } catch (const Exception& e) {
            FUZZ_CHECK(false, "the gallery could not be saved: %s", e.what());
        }
    }

    const QByteArray written = ReadAll(path);
    TfrmScores reloaded(nullptr, path);
    FUZZ_CHECK(reloaded.LoadError().isEmpty(), "the saved file cannot be read: %s",
               qPrintable(reloaded.LoadError()));
    for (int i = 0; i < 10; ++i)
        FUZZ_CHECK(reloaded.TopScores[std::size_t(i)] == savedScores[std::size_t(i)],
                   "place %d's score read back as %d, saved as %d (line \"%s\")", i + 1,
                   int(reloaded.TopScores[std::size_t(i)]), int(savedScores[std::size_t(i)]),
                   qPrintable(reloaded.lbScore()->item(i)->text()));
    QStringList expect, got = Lines(reloaded, 10);
    for (const QString& line : saved)
        expect << AsStored(line);
    std::sort(expect.begin(), expect.end());
    std::sort(got.begin(), got.end());
    for (int i = 0; i < 10; ++i)
        FUZZ_CHECK(got.value(i) == expect.value(i), "place line read back as \"%s\", saved as \"%s\"",
                   qPrintable(got.value(i)), qPrintable(expect.value(i)));

    bool before = false, after = false;
    const auto others = OtherEntries(file, true, before);
    const auto othersAfter = OtherEntries(written, false, after);
    if (before) {
        FUZZ_CHECK(after, "the saved file cannot be parsed");
        for (const auto& [key, value] : others) {
            const auto it = othersAfter.find(key);
            FUZZ_CHECK(it != othersAfter.end() && it->second == value, "\"%s\" was \"%s\", is %s%s%s",
                       key.c_str(), value.c_str(), it == othersAfter.end() ? "gone" : "\"",
                       it == othersAfter.end() ? "" : it->second.c_str(), it == othersAfter.end() ? "" : "\"");
        }
        FUZZ_CHECK(others.size() == othersAfter.size(), "the save added keys (%zu entries before, %zu after)",
                   others.size(), othersAfter.size());
    }
    return 0;
}
