// TIniFile: a plain Windows-style settings file ("[Section]" headers,
// "Key=value" lines), read whole when the object is made and written back
// whole by UpdateFile.
//
// The file is kept as the old profile functions kept it: values are taken and
// written as they stand (no quoting, no escaping, a ';' inside a value is part
// of it), section and key names compare without regard to ASCII case, and
// every other section, key and comment survives a write in its place. A
// changed key keeps the spelling and place it had in the file.
//
// Text: the file is written as UTF-8. A file whose bytes are not valid UTF-8
// was written by the old program in a Western code page, and is read as
// Windows-1252 so that its names survive. Line ends follow the file read
// (CR LF stays CR LF); a new file gets LF.
//
// Ownership: a TIniFile is a plain object that owns its parsed copy of the
// file; nothing stays open between calls. Writes change only that copy until
// UpdateFile commits it, atomically: a write that the system refuses leaves
// the old file whole.
#pragma once

#include "platform/sysutils.h"
#include "platform/types.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TIniFile {
public:
    // Reads FileName. A missing file reads as empty; a file that exists but
    // cannot be read raises EFileError "Unable to read <file>", so that a
    // later write never replaces what could not be seen.
    explicit TIniFile(const QString& FileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    // The value as a decimal whole number; Default when the key is missing or
    // its value is not a number.
    Longint ReadInteger(const QString& Section, const QString& Ident, Longint Default) const;

    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, Longint Value);

    // Replaces the file on disk by the current contents, through a temporary
    // file renamed over the old one. A refusal (no permission, full disk, a
    // directory that cannot be made) raises EFileError "Unable to write to
    // <file>" and leaves the old file as it was.
    void UpdateFile();

private:
    struct Store;
    QString fileName_;
    std::unique_ptr<Store> store_;
    QByteArray trailer_; // comments after the last entry, which the parser drops
    bool crlf_ = false;
};

// Decodes bytes of the Windows Western code page (1252). The five bytes it
// leaves undefined map to the control characters of the same number, as the
// system's own conversion does.
QString DecodeWindows1252(const QByteArray& bytes);
