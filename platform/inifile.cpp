#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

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
    return QStringLiteral("Unable to read %1").arg(QDir::toNativeSeparators(fileName));
}

QString writeError(const QString& fileName)
{
    return QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(fileName));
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

TIniText::TIniText(const QByteArray& bytes)
{
    // LF, CR LF and a CR alone each end a line, as in the files the old
    // system wrote and read.
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        Line line;
        line.text = bytes.mid(start, end - start);
        qsizetype next = end;
        if (end < n) {
            next = end + (bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n' ? 2 : 1);
            line.eol = bytes.mid(end, next - end);
        }
        Classify(line, lines_.empty());
        lines_.push_back(std::move(line));
        start = next;
    }
}

void TIniText::Classify(Line& line, bool first)
{
    const QByteArray& t = line.text;
    qsizetype i = first && t.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype n = t.size();
    while (i < n && IsBlank(t[i]))
        ++i;
    line.kind = Kind::Other;
    line.name.clear();
    if (i == n || t[i] == ';' || t[i] == '#')
        return;
    if (t[i] == '[') {
        // A header without its "]" still starts a section, so that the keys
        // after it are never taken for keys of the section above.
        qsizetype begin = i + 1, end = t.indexOf(']', begin);
        if (end < 0)
            end = n;
        TrimSpan(t, begin, end);
        line.kind = Kind::Header;
        line.name = Decode(t.mid(begin, end - begin));
        return;
    }
    const qsizetype eq = t.indexOf('=', i);
    if (eq < 0)
        return;
    qsizetype nameBegin = i, nameEnd = eq;
    TrimSpan(t, nameBegin, nameEnd);
    line.kind = Kind::Key;
    line.name = Decode(t.mid(nameBegin, nameEnd - nameBegin));
    line.valueBegin = eq + 1;
    line.valueEnd = n;
    TrimSpan(t, line.valueBegin, line.valueEnd);
}

qsizetype TIniText::FindSection(const QString& Section) const
{
    for (qsizetype i = 0; i < qsizetype(lines_.size()); ++i)
        if (lines_[size_t(i)].kind == Kind::Header && SameName(lines_[size_t(i)].name, Section))
            return i;
    return -1;
}

qsizetype TIniText::SectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < qsizetype(lines_.size()) && lines_[size_t(i)].kind != Kind::Header)
        ++i;
    return i;
}

qsizetype TIniText::FindKey(qsizetype header, const QString& Ident) const
{
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (lines_[size_t(i)].kind == Kind::Key && SameName(lines_[size_t(i)].name, Ident))
            return i;
    return -1;
}

QString TIniText::ReadString(const QString& Section, const QString& Ident, const QString& Default) const
{
    const qsizetype header = FindSection(Section);
    const qsizetype key = header < 0 ? -1 : FindKey(header, Ident);
    if (key < 0)
        return Default;
    const Line& line = lines_[size_t(key)];
    return Decode(line.text.mid(line.valueBegin, line.valueEnd - line.valueBegin));
}

Longint TIniText::ReadInteger(const QString& Section, const QString& Ident, Longint Default) const
{
    std::int32_t value = 0;
    return TryStrToInt(ReadString(Section, Ident, QString()), value) ? Longint(value) : Default;
}

QByteArray TIniText::NewLineEnd() const
{
    for (const Line& line : lines_)
        if (!line.eol.isEmpty())
            return line.eol;
    return QByteArrayLiteral("\n");
}

void TIniText::InsertLine(qsizetype at, const QByteArray& text)
{
    Line line;
    line.text = text;
    line.eol = NewLineEnd();
    // A file that ended without a line end still does.
    if (at == qsizetype(lines_.size()) && !lines_.empty() && lines_.back().eol.isEmpty()) {
        lines_.back().eol = line.eol;
        line.eol.clear();
    }
    Classify(line, at == 0);
    lines_.insert(lines_.begin() + at, std::move(line));
}

void TIniText::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    // Blanks at either end would not read back, and would pile up on the
    // line at every save.
    const QString value = Flattened(Value);
    const QByteArray bytes = value.toUtf8();
    const qsizetype header = FindSection(Section);
    if (header < 0) {
        if (!lines_.empty()) {
            const QByteArray last = lines_.back().text.trimmed();
            if (!last.isEmpty())
                InsertLine(qsizetype(lines_.size()), QByteArray());
        }
        InsertLine(qsizetype(lines_.size()), '[' + Section.toUtf8() + ']');
        InsertLine(qsizetype(lines_.size()), Ident.toUtf8() + '=' + bytes);
        return;
    }
    if (const qsizetype key = FindKey(header, Ident); key >= 0) {
        Line& line = lines_[size_t(key)];
        // The same value keeps its bytes (it may be in the old code page).
        if (Decode(line.text.mid(line.valueBegin, line.valueEnd - line.valueBegin)) == value)
            return;
        line.text = line.text.left(line.valueBegin) + bytes + line.text.mid(line.valueEnd);
        Classify(line, key == 0);
        return;
    }
    qsizetype at = header + 1;
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (lines_[size_t(i)].kind == Kind::Key)
            at = i + 1;
    InsertLine(at, Ident.toUtf8() + '=' + bytes);
}

void TIniText::WriteInteger(const QString& Section, const QString& Ident, Longint Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

QByteArray TIniText::Bytes() const
{
    QByteArray out;
    qsizetype size = 0;
    for (const Line& line : lines_)
        size += line.text.size() + line.eol.size();
    out.reserve(size);
    for (const Line& line : lines_)
        out += line.text + line.eol;
    return out;
}

std::vector<TIniText::Entry> TIniText::Entries() const
{
    std::vector<Entry> out;
    for (qsizetype h = 0; h < qsizetype(lines_.size()); ++h) {
        const Line& header = lines_[size_t(h)];
        if (header.kind != Kind::Header || FindSection(header.name) != h)
            continue;
        const qsizetype end = SectionEnd(h);
        for (qsizetype k = h + 1; k < end; ++k) {
            const Line& key = lines_[size_t(k)];
            if (key.kind == Kind::Key && FindKey(h, key.name) == k)
                out.push_back({header.name, key.name,
                               Decode(key.text.mid(key.valueBegin, key.valueEnd - key.valueBegin))});
        }
    }
    return out;
}

// --- TIniFile

TIniFile::TIniFile(const QString& FileName) : fileName_(FileName)
{
    const QFileInfo info(fileName_);
    if (!info.exists())
        return;
    QFile file(fileName_);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw EFileError(readError(fileName_));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFileError(readError(fileName_));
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

    const QFileInfo info(fileName_);
    if (!QDir().mkpath(info.absolutePath()))
        throw EFileError(writeError(fileName_));
    // No direct-write fallback: where the temporary file cannot be made, the
    // write fails rather than truncating the old file in place.
    QSaveFile file(fileName_);
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a write the disk cuts short shows in write()'s
    // count: through the buffer, a short final flush still lets commit()
    // succeed with the file cut off.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFileError(writeError(fileName_));
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        throw EFileError(writeError(fileName_));
    }
}
