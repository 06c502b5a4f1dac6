// SPDX-License-Identifier: MIT
#include "platform/inifile.h"

#include "platform/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringDecoder>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 0x80..0x9F of code page 1252; the rest of its upper half is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString readError(const QString& fileName)
{
    return QCoreApplication::translate("TIniFile", "Unable to read %1").arg(QDir::toNativeSeparators(fileName));
}

QString writeError(const QString& fileName)
{
    return QCoreApplication::translate("TIniFile", "Unable to write to %1").arg(QDir::toNativeSeparators(fileName));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

QString Decode(const QByteArray& bytes)
{
    // A byte-order mark inside a value is part of it: dropping it would make
    // a value differ from itself when written back.
    QStringDecoder fromUtf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = fromUtf8.decode(bytes);
    return fromUtf8.hasError() ? DecodeWindows1252(bytes) : text;
}

// Bytes [begin, end) of text without the blanks at either end.
void TrimSpan(const QByteArray& text, qsizetype& begin, qsizetype& end)
{
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
}

// The profile functions fold only ASCII letters.
bool SameName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'a' && x <= u'z')
            x = char16_t(x - u'a' + u'A');
        if (y >= u'a' && y <= u'z')
            y = char16_t(y - u'a' + u'A');
        if (x != y)
            return false;
    }
    return true;
}

QString Flattened(const QString& value)
{
    QString flat = value;
    flat.replace(u'\r', u' ').replace(u'\n', u' ').replace(QChar(u'\0'), u' ');
    qsizetype begin = 0, end = flat.size();
    while (begin < end && (flat[begin] == u' ' || flat[begin] == u'\t'))
        ++begin;
    while (end > begin && (flat[end - 1] == u' ' || flat[end - 1] == u'\t'))
        --end;
    return flat.mid(begin, end - begin);
}

} // namespace

QString DecodeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.resize(bytes.size());
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

// --- TIniText

TIniText::Line TIniText::LineAt(qsizetype begin) const
{
    // LF, CR LF and a CR alone each end a line, as in the files the old
    // system wrote and read.
    const char* b = bytes_.constData();
    const qsizetype n = bytes_.size();
    Line line;
    line.begin = begin;
    qsizetype end = begin;
    while (end < n && b[end] != '\n' && b[end] != '\r')
        ++end;
    line.end = end;
    line.next = end == n ? n : end + (b[end] == '\r' && end + 1 < n && b[end + 1] == '\n' ? 2 : 1);

    qsizetype i = begin == 0 && bytes_.startsWith("\xEF\xBB\xBF") ? 3 : begin;
    while (i < end && IsBlank(b[i]))
        ++i;
    if (i == end || b[i] == ';' || b[i] == '#')
        return line;
    if (b[i] == '[') {
        // A header without its "]" still starts a section, so that the keys
        // after it are never taken for keys of the section above.
        const char* close = static_cast<const char*>(std::memchr(b + i + 1, ']', size_t(end - i - 1)));
        line.kind = Line::Kind::Header;
        line.nameBegin = i + 1;
        line.nameEnd = close ? close - b : end;
        TrimSpan(bytes_, line.nameBegin, line.nameEnd);
        return line;
    }
    const char* eq = static_cast<const char*>(std::memchr(b + i, '=', size_t(end - i)));
    if (!eq)
        return line;
    line.kind = Line::Kind::Key;
    line.nameBegin = i;
    line.nameEnd = eq - b;
    TrimSpan(bytes_, line.nameBegin, line.nameEnd);
    line.valueBegin = eq - b + 1;
    line.valueEnd = end;
    TrimSpan(bytes_, line.valueBegin, line.valueEnd);
    return line;
}

bool TIniText::NameIs(const Line& line, const QByteArray& utf8, const QString& name) const
{
    const char* b = bytes_.constData() + line.nameBegin;
    const qsizetype size = line.nameEnd - line.nameBegin;
    if (size == utf8.size()) {
        bool same = true;
        for (qsizetype i = 0; i < size && same; ++i) {
            char x = b[i], y = utf8[i];
            if (x >= 'a' && x <= 'z')
                x = char(x - 'a' + 'A');
            if (y >= 'a' && y <= 'z')
                y = char(y - 'a' + 'A');
            same = x == y;
        }
        if (same)
            return true;
    }
    // Only a name in the old code page can still be the one asked for, and
    // only when both hold letters beyond ASCII.
    bool wantedAscii = true;
    for (const char c : utf8)
        wantedAscii = wantedAscii && static_cast<unsigned char>(c) < 0x80;
    if (wantedAscii)
        return false;
    return SameName(Decode(QByteArray::fromRawData(b, size)), name);
}

bool TIniText::FindSection(const QString& Section, Line& header) const
{
    const QByteArray utf8 = Section.toUtf8();
    for (qsizetype pos = 0; pos < bytes_.size();) {
        const Line line = LineAt(pos);
        if (line.kind == Line::Kind::Header && NameIs(line, utf8, Section)) {
            header = line;
            return true;
        }
        pos = line.next;
    }
    return false;
}

bool TIniText::FindKey(const Line& header, const QString& Ident, Line& key, Line& last) const
{
    const QByteArray utf8 = Ident.toUtf8();
    last = header;
    for (qsizetype pos = header.next; pos < bytes_.size();) {
        const Line line = LineAt(pos);
        if (line.kind == Line::Kind::Header)
            break;
        if (line.kind == Line::Kind::Key) {
            if (NameIs(line, utf8, Ident)) {
                key = line;
                return true;
            }
            last = line;
        }
        pos = line.next;
    }
    return false;
}

QString TIniText::Value(const Line& key) const
{
    return Decode(bytes_.mid(key.valueBegin, key.valueEnd - key.valueBegin));
}

QString TIniText::ReadString(const QString& Section, const QString& Ident, const QString& Default) const
{
    Line header, key, last;
    if (!FindSection(Section, header) || !FindKey(header, Ident, key, last))
        return Default;
    return Value(key);
}

Longint TIniText::ReadInteger(const QString& Section, const QString& Ident, Longint Default) const
{
    std::int32_t value = 0;
    return TryStrToInt(ReadString(Section, Ident, QString()), value) ? Longint(value) : Default;
}

QByteArray TIniText::NewLineEnd() const
{
    const char* b = bytes_.constData();
    const qsizetype n = bytes_.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (b[i] == '\n')
            return QByteArrayLiteral("\n");
        if (b[i] == '\r')
            return i + 1 < n && b[i + 1] == '\n' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
    }
    return QByteArrayLiteral("\n");
}

void TIniText::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    const QByteArray eol = NewLineEnd();
    Line header;
    if (!FindSection(Section, header)) {
        const QByteArray entry = Ident.toUtf8() + '=' + Flattened(Value).toUtf8();
        if (bytes_.isEmpty()) {
            bytes_ = '[' + Section.toUtf8() + ']' + eol + entry + eol;
            return;
        }
        // A file that ended without a line end still does; one blank line
        // before the new section, as people write them.
        qsizetype lastBegin = bytes_.size();
        const bool ended = bytes_.endsWith('\n') || bytes_.endsWith('\r');
        if (ended)
            --lastBegin;
        if (bytes_.endsWith("\r\n"))
            --lastBegin;
        while (lastBegin > 0 && bytes_[lastBegin - 1] != '\n' && bytes_[lastBegin - 1] != '\r')
            --lastBegin;
        const Line last = LineAt(lastBegin);
        bool blank = true;
        for (qsizetype i = last.begin; i < last.end && blank; ++i)
            blank = IsBlank(bytes_[i]);
        QByteArray added = ended ? QByteArray() : eol;
        if (!blank)
            added += eol;
        added += '[' + Section.toUtf8() + ']' + eol + entry;
        if (ended)
            added += eol;
        bytes_ += added;
        return;
    }
    Line key, last;
    if (FindKey(header, Ident, key, last)) {
        // The same value keeps its bytes (it may be in the old code page).
        const QString current = TIniText::Value(key);
        if (current == Value)
            return;
        const QString flat = Flattened(Value);
        if (current == flat)
            return;
        bytes_.replace(key.valueBegin, key.valueEnd - key.valueBegin, flat.toUtf8());
        return;
    }
    const QByteArray entry = Ident.toUtf8() + '=' + Flattened(Value).toUtf8();
    if (last.next > last.end)
        bytes_.insert(last.next, entry + eol);
    else
        bytes_.insert(last.end, eol + entry); // the file's last line, without a line end
}

void TIniText::WriteInteger(const QString& Section, const QString& Ident, Longint Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

std::vector<TIniText::Entry> TIniText::Entries() const
{
    auto folded = [](QString s) {
        for (QChar& c : s)
            if (c >= u'a' && c <= u'z')
                c = QChar(char16_t(c.unicode() - u'a' + u'A'));
        return s;
    };
    std::vector<Entry> out;
    QSet<QString> sections, keys;
    bool wanted = false;
    QString section;
    for (qsizetype pos = 0; pos < bytes_.size();) {
        const Line line = LineAt(pos);
        pos = line.next;
        const QString name = line.kind == Line::Kind::Other
                                 ? QString()
                                 : Decode(bytes_.mid(line.nameBegin, line.nameEnd - line.nameBegin));
        if (line.kind == Line::Kind::Header) {
            section = name;
            wanted = !sections.contains(folded(name));
            sections.insert(folded(name));
            keys.clear();
        } else if (line.kind == Line::Kind::Key && wanted && !keys.contains(folded(name))) {
            keys.insert(folded(name));
            out.push_back({section, name, Value(line)});
        }
    }
    return out;
}

// --- TIniFile

namespace {

QByteArray NativePath(const QString& fileName) { return QFile::encodeName(fileName); }

// Where a save goes: the file a link names (so that the link stays and its
// target is replaced in the target's own folder), or the path itself. Empty
// when the path is a link that leads nowhere.
QByteArray SaveTarget(const QByteArray& path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* real = ::realpath(path.constData(), nullptr);
    if (!real)
        return {};
    QByteArray target(real);
    std::free(real);
    return target;
}

void SplitPath(const QByteArray& path, QByteArray& dir, QByteArray& base)
{
    const qsizetype slash = path.lastIndexOf('/');
    dir = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    base = path.mid(slash + 1);
}

struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

TIniFile::TIniFile(const QString& FileName) : fileName_(FileName)
{
    QByteArray bytes;
    switch (ReadRegularFile(fileName_, kMaxFileSize, &bytes)) {
    case TFileRead::Missing:
        return;
    case TFileRead::Refused:
        throw EFileError(readError(fileName_));
    case TFileRead::Read:
        break;
    }
    if (bytes.contains('\0'))
        throw EFileError(readError(fileName_));
    text_ = TIniText(bytes);
    read_ = std::move(bytes);
    existed_ = true;
}

void TIniFile::UpdateFile()
{
    const QByteArray bytes = text_.Bytes();
    if (existed_ && bytes == read_)
        return;

    const QByteArray target = SaveTarget(NativePath(fileName_));
    if (target.isEmpty())
        throw EFileError(writeError(fileName_));
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    // Only a regular file is replaced: a device or a FIFO the path has come
    // to name is left alone (as root, a link to /dev/null would otherwise
    // replace the system's /dev/null by a settings file).
    if (exists ? !S_ISREG(old.st_mode) : errno != ENOENT)
        throw EFileError(writeError(fileName_));
    QByteArray dir, base;
    SplitPath(target, dir, base);
    if (!exists && !QDir().mkpath(QFile::decodeName(dir)))
        throw EFileError(writeError(fileName_));

    // The new contents go to a temporary file beside the file and are
    // renamed over it, so that a refused or cut-off write leaves the old file
    // whole (see RemoveLeftovers for saves that were killed).
    if (!SaveFileAtomically(target, bytes, TSaveOver::Replace))
        throw EFileError(writeError(fileName_));
}

void TIniFile::RemoveLeftovers(const QString& FileName)
{
    const QByteArray target = SaveTarget(NativePath(FileName));
    if (target.isEmpty())
        return;
    QByteArray dir, base;
    SplitPath(target, dir, base);
    RemoveKilledSaves(dir, [&base](const QByteArray& saved) { return saved == base; });
}
