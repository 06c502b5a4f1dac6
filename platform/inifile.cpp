#include "platform/inifile.h"

// Debian's SimpleIni is built against ICU and ships no ConvertUTF.h.
#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <string>

namespace {

// 0x80..0x9F of code page 1252; the rest of its upper half is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::string utf8(const QString& s) { return s.toStdString(); }

QString readError(const QString& fileName)
{
    return QStringLiteral("Unable to read %1").arg(QDir::toNativeSeparators(fileName));
}

QString writeError(const QString& fileName)
{
    return QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(fileName));
}

bool IsCommentLine(const QByteArray& trimmed) { return trimmed.startsWith(';') || trimmed.startsWith('#'); }

// The comment lines after the last section or key, each ending in LF. The
// parser attaches a comment to the entry that follows it, so these have
// none and would be dropped; they are written back at the end.
QByteArray TrailingComments(const QByteArray& data)
{
    const QList<QByteArray> lines = data.split('\n');
    qsizetype last = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray t = lines[i].trimmed();
        if (!t.isEmpty() && !IsCommentLine(t) && (t.startsWith('[') || t.contains('=')))
            last = i;
    }
    if (last < 0)
        return {};
    QByteArray trailer;
    for (qsizetype i = last + 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (IsCommentLine(line.trimmed()))
            trailer += line + '\n';
    }
    return trailer;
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

struct TIniFile::Store {
    // Case-insensitive names, one value per key, values taken as they stand.
    CSimpleIniA ini{/*utf8*/ true, /*multikey*/ false, /*multiline*/ false};
};

TIniFile::TIniFile(const QString& FileName) : fileName_(FileName), store_(std::make_unique<Store>())
{
    store_->ini.SetSpaces(false);
    store_->ini.SetQuotes(false);
    store_->ini.SetAllowKeyOnly(false);

    const QFileInfo info(fileName_);
    if (!info.exists())
        return;
    QFile file(fileName_);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw EFileError(readError(fileName_));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFileError(readError(fileName_));
    // A NUL would end the parse early and the rest of the file would be lost
    // at the next write: such a file is not a settings file we may rewrite.
    if (bytes.contains('\0'))
        throw EFileError(readError(fileName_));

    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder fromUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = fromUtf8.decode(bytes);
    if (fromUtf8.hasError())
        text = DecodeWindows1252(bytes);
    crlf_ = bytes.contains("\r\n");

    const QByteArray data = text.toUtf8();
    if (store_->ini.LoadData(data.constData(), size_t(data.size())) < 0)
        throw EFileError(readError(fileName_));
    trailer_ = TrailingComments(data);
}

TIniFile::~TIniFile() = default;

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const
{
    const char* value = store_->ini.GetValue(utf8(Section).c_str(), utf8(Ident).c_str(), nullptr);
    return value ? QString::fromUtf8(value) : Default;
}

Longint TIniFile::ReadInteger(const QString& Section, const QString& Ident, Longint Default) const
{
    const QString text = ReadString(Section, Ident, QString());
    std::int32_t value = 0;
    return TryStrToInt(text, value) ? Longint(value) : Default;
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    // A line break inside a value would start a new line of the file, and
    // the rest of the value would be read back as a key of its own; a NUL
    // would end the value there (a gallery line would lose its date and
    // with it its place).
    QString flat = Value;
    flat.replace(u'\r', u' ').replace(u'\n', u' ').replace(QChar(u'\0'), u' ');
    if (store_->ini.SetValue(utf8(Section).c_str(), utf8(Ident).c_str(), utf8(flat).c_str()) < 0)
        throw EFileError(writeError(fileName_));
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, Longint Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

void TIniFile::UpdateFile()
{
    std::string text;
    if (store_->ini.Save(text, /*signature*/ false) < 0)
        throw EFileError(writeError(fileName_));
    QByteArray bytes = QByteArray::fromStdString(text);
    if (!trailer_.isEmpty())
        bytes += (bytes.isEmpty() ? "" : "\n") + trailer_;
    // The writer puts two blank lines between sections; one is what people
    // write by hand, and it keeps the file from looking rewritten.
    while (bytes.contains("\n\n\n"))
        bytes.replace("\n\n\n", "\n\n");
    if (crlf_)
        bytes.replace("\n", "\r\n");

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
