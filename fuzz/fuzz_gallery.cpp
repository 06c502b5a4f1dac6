// SPDX-License-Identifier: MIT
// The high score gallery on an arbitrary VORLAN.INI: the gallery loads (ten
// places, each a usable line), takes both players' scores with the names
// they type (or cancel), and saves. The saved file must read back as the
// gallery that was saved: the same ten lines (as the file can hold them:
// line breaks and NULs become blanks, trailing blanks are not kept) and the same
// scores, with every other line of the file kept, in its order (the editor's
// own fuzzer checks the bytes of single writes). A file the gallery refuses
// to read is never written over.
//
// Input: a flags byte (bit 0: player 1 cancels the name box, bit 1: player 2
// does), player 1's and player 2's score (32-bit), each player's name (a
// length byte, then that many bytes of UTF-8, pasted into the box), then the
// bytes of the file.
#include "fuzz/fuzzsupport.h"
#include "platform/sysutils.h"
#include "shell/score.h"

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
    // Ten places are kept: the line pushed past the tenth goes.
    FUZZ_CHECK(form.lbScore()->count() == std::min(before + (qualifies ? 1 : 0), 10),
               "the gallery did not take the line in its ten places");
    if (!qualifies)
        return;
    const QString expectStart = IntToStr(999999999LL - score) + u';' + IntToStr(score) + u';' +
                                (cancel ? QStringLiteral("Player ") + player : answer.Answered());
    bool found = false;
    for (const QString& line : Lines(form, form.lbScore()->count()))
        found = found || expectStart.startsWith(line) || line.startsWith(expectStart);
    FUZZ_CHECK(found, "the new line for %d is not in the gallery", int(score));
}

// The lines of a file, without their line ends (LF, CR LF or a CR alone).
QList<QByteArray> TextLines(const QByteArray& bytes)
{
    QByteArray unified = bytes;
    unified.replace("\r\n", "\n").replace('\r', '\n');
    QList<QByteArray> lines = unified.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

// A line that sets one of the gallery's places, in any section (a wider net
// than the gallery's own, so the check below never blames it for a line it
// may change).
bool IsPlaceLine(const QByteArray& line)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    const QByteArray key = line.left(eq).trimmed().toLower();
    for (int place = 1; place <= 10; ++place)
        if (key == "score" + QByteArray::number(place) || key == "line" + QByteArray::number(place))
            return true;
    return false;
}

// Every line of Before that is not a place line is in After, in the same
// order; what After adds is place lines, a header for the gallery and blank
// lines.
bool KeepsOtherLines(const QByteArray& before, const QByteArray& after, std::string& why)
{
    const QList<QByteArray> from = TextLines(before), to = TextLines(after);
    qsizetype j = 0;
    for (const QByteArray& line : from) {
        if (IsPlaceLine(line))
            continue;
        while (j < to.size() && to[j] != line) {
            const QByteArray t = to[j].trimmed();
            if (!IsPlaceLine(to[j]) && !t.isEmpty() && t.toUpper() != "[SKARNFEL]") {
                why = "a line was added: \"" + to[j].toStdString() + "\"";
                return false;
            }
            ++j;
        }
        if (j == to.size()) {
            why = "a line was lost or moved: \"" + line.toStdString() + "\"";
            return false;
        }
        ++j;
    }
    return true;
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

    std::string why;
    FUZZ_CHECK(KeepsOtherLines(file, written, why), "the save changed another line of the file: %s", why.c_str());
    return 0;
}
