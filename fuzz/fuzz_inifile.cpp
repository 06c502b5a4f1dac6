// SPDX-License-Identifier: MIT
// The settings-file editor on arbitrary bytes. Whatever the file holds:
// - it reads back as the same bytes;
// - writing every key it holds with its own value changes no byte;
// - writing a key that is there changes bytes inside that key's line only,
//   and the key then reads as written, every other key as before;
// - writing a key that is not there only inserts (no byte of the file is
//   changed or lost), and adds that one key.
//
// Input: a byte with the number of writes (1 to 4, low two bits); for each
// write a choice byte (bit 0: an existing key, chosen by the other bits;
// otherwise a new name), a section name and a key name (a length byte, then
// that many bytes, mapped to letters, digits and a few others), a value (a
// length byte, then UTF-8 bytes); then the bytes of the file.
#include "fuzz/fuzzsupport.h"
#include "platform/inifile.h"

#include <QStringDecoder>

#include <map>
#include <string>
#include <utility>

namespace {

using fuzzsupport::TInput;

// A name the file can hold: no line break, '=', ']' or leading '[', ';',
// '#', no blanks at its ends. Both cases and a letter beyond ASCII, so that
// ASCII-only folding is tried too.
QString Name(const QByteArray& raw)
{
    static const QString alphabet = QStringLiteral("abcSKARNFELskarnfelcore12Line0 ._-\u00e9\u00c9");
    // '.' stands for nothing, so that names of any length come up.
    QString name;
    for (const char c : raw)
        name += alphabet[static_cast<unsigned char>(c) % alphabet.size()];
    name.remove(u'.');
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("k") : name;
}

// The value as it reads back: line breaks and NULs as blanks, no blanks at
// the ends.
QString AsRead(QString value)
{
    value.replace(u'\r', u' ').replace(u'\n', u' ').replace(QChar(u'\0'), u' ');
    qsizetype b = 0, e = value.size();
    while (b < e && (value[b] == u' ' || value[b] == u'\t'))
        ++b;
    while (e > b && (value[e - 1] == u' ' || value[e - 1] == u'\t'))
        --e;
    return value.mid(b, e - b);
}

bool SameName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
        if (up(x) != up(y))
            return false;
    }
    return true;
}

// A name's bytes as the editor reads them: UTF-8, or the old code page.
QString Decoded(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? DecodeWindows1252(bytes) : text;
}

QByteArray Blankless(QByteArray bytes)
{
    while (!bytes.isEmpty() && (bytes.front() == ' ' || bytes.front() == '\t'))
        bytes.remove(0, 1);
    while (!bytes.isEmpty() && (bytes.back() == ' ' || bytes.back() == '\t'))
        bytes.chop(1);
    return bytes;
}

using Entries = std::map<std::pair<QString, QString>, QString>;

// Keyed by names folded as the editor folds them.
Entries Map(const TIniText& text)
{
    auto fold = [](QString s) {
        for (QChar& c : s)
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - 32);
        return s;
    };
    Entries out;
    for (const auto& e : text.Entries()) {
        const bool fresh = out.emplace(std::make_pair(fold(e.section), fold(e.ident)), e.value).second;
        FUZZ_CHECK(fresh, "a key is listed twice: [%s] %s", qPrintable(e.section), qPrintable(e.ident));
    }
    return out;
}

std::string Show(const QByteArray& bytes) { return bytes.toPercentEncoding(" =[];#").toStdString(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TInput in(data, size);
    const int writes = 1 + (in.Byte() & 3);
    struct Write {
        std::uint8_t choice;
        QByteArray section, ident;
        QString value;
    };
    std::vector<Write> ops;
    for (int i = 0; i < writes; ++i) {
        Write w;
        w.choice = in.Byte();
        w.section = in.Bytes(in.Byte() % 12);
        w.ident = in.Bytes(in.Byte() % 12);
        w.value = QString::fromUtf8(in.Bytes(in.Byte()));
        ops.push_back(std::move(w));
    }
    const QByteArray file = in.Rest();

    TIniText text(file);
    FUZZ_CHECK(text.Bytes() == file, "reading changed the bytes");

    // Its own keys with their own values: nothing changes.
    {
        TIniText same(file);
        for (const auto& e : same.Entries())
            same.WriteString(e.section, e.ident, e.value);
        FUZZ_CHECK(same.Bytes() == file, "writing the file's own values changed it: %s -> %s", Show(file).c_str(),
                   Show(same.Bytes()).c_str());
    }

    for (const Write& w : ops) {
        const QByteArray before = text.Bytes();
        const Entries was = Map(text);
        const auto entries = text.Entries();
        QString section, ident;
        if ((w.choice & 1) && !entries.empty()) {
            const auto& e = entries[(w.choice >> 1) % entries.size()];
            section = e.section;
            ident = e.ident;
        } else {
            section = Name(w.section);
            ident = Name(w.ident);
        }
        // A key that already holds the value keeps it as it is, even where
        // it could not be written so (a NUL, a line break).
        const QString held = text.ReadString(section, ident, QStringLiteral("\x01missing"));
        const QString expect = held == w.value ? w.value : AsRead(w.value);
        text.WriteString(section, ident, w.value);
        const QByteArray after = text.Bytes();
        const TIniText reread(after);
        FUZZ_CHECK(reread.ReadString(section, ident, QStringLiteral("\x01missing")) == expect,
                   "[%s] %s reads back as \"%s\", written \"%s\"", qPrintable(section), qPrintable(ident),
                   qPrintable(reread.ReadString(section, ident, QStringLiteral("\x01missing"))),
                   qPrintable(w.value));

        // Every other key reads as before, and no key comes or goes but this one.
        Entries now = Map(reread);
        Entries expected = was;
        bool existed = false;
        for (auto& [key, value] : expected)
            if (SameName(key.first, section) && SameName(key.second, ident)) {
                value = expect;
                existed = true;
            }
        if (!existed) {
            FUZZ_CHECK(now.size() == was.size() + 1, "%zu keys before, %zu after a new one", was.size(), now.size());
            for (auto it = now.begin(); it != now.end();)
                it = SameName(it->first.first, section) && SameName(it->first.second, ident) ? now.erase(it)
                                                                                               : std::next(it);
        }
        FUZZ_CHECK(now == expected, "other keys changed: %s -> %s", Show(before).c_str(), Show(after).c_str());

        // Where the bytes differ.
        const qsizetype n = before.size(), m = after.size();
        qsizetype p = 0;
        while (p < n && p < m && before[p] == after[p])
            ++p;
        qsizetype q = 0;
        while (q < n - p && q < m - p && before[n - 1 - q] == after[m - 1 - q])
            ++q;
        const QByteArray removed = before.mid(p, n - p - q);
        if (!existed) {
            FUZZ_CHECK(removed.isEmpty(), "a new key changed bytes of the file: %s -> %s", Show(before).c_str(),
                       Show(after).c_str());
            continue;
        }
        // Inside one line, and that line is the key's.
        FUZZ_CHECK(!removed.contains('\n') && !removed.contains('\r') &&
                       !after.mid(p, m - p - q).contains('\n') && !after.mid(p, m - p - q).contains('\r'),
                   "a write reached beyond its line: %s -> %s", Show(before).c_str(), Show(after).c_str());
        if (before == after)
            continue;
        qsizetype start = p;
        while (start > 0 && before[start - 1] != '\n' && before[start - 1] != '\r')
            --start;
        qsizetype end = p;
        while (end < n && before[end] != '\n' && before[end] != '\r')
            ++end;
        const qsizetype nameStart = start == 0 && before.startsWith("\xEF\xBB\xBF") ? 3 : start;
        const qsizetype eq = before.indexOf('=', nameStart);
        FUZZ_CHECK(eq >= 0 && eq < p && SameName(Decoded(Blankless(before.mid(nameStart, eq - nameStart))), ident),
                   "the line changed is not the key's: \"%s\" for %s",
                   Show(before.mid(start, end - start)).c_str(), qPrintable(ident));
    }
    return 0;
}
