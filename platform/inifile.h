// SPDX-License-Identifier: MIT
// The settings file "VORLAN.INI" and its like: plain Windows-style settings
// files ("[Section]" headers, "Key=value" lines) that several programs may
// share, read and written the way the old profile functions did.
//
// TIniText edits the bytes of such a file line by line; it does not parse
// the file into a model and print it again. Writing a key changes only the
// value on that key's line, a new key becomes one new line after the last
// key of its section, and a missing section is added at the end. Every other
// byte stays as it was: other sections, comments, blank lines, duplicate
// keys, damaged headers, bare CRs, bytes that are not UTF-8, the line ends
// and a missing final newline. Another program's data in the same file is
// none of our business, so nothing of it may change when we save ours.
//
// Reading follows the profile functions: names of sections and keys compare
// without regard to ASCII case, blanks round a name and round a value do not
// count, the first section of a name and the first key of a name in it win,
// lines before the first header belong to no section, and a line that is not
// "key=value" (a comment, a stray word) is kept and skipped. Values are taken
// as they stand: no quotes, no escapes, a ';' inside a value is part of it.
// A value is read as UTF-8 when its bytes are valid UTF-8 and as the Western
// code page (1252) otherwise, so that names written by the old program
// survive; values are written as UTF-8.
//
// TIniFile is that text bound to a file on disk. It reads only a regular file
// of sane size (never a FIFO, a device or a link to one, which could hang the
// game or exhaust its memory), and commits a save atomically through a
// temporary file of its own beside the file, keeping the file's owner and
// mode where the process may.
//
// Ownership: both are plain values owning their copy of the bytes; nothing
// stays open between calls.
#pragma once

#include "platform/sysutils.h"
#include "platform/types.h"

#include <QByteArray>
#include <QString>

#include <vector>

class TIniText {
public:
    TIniText() = default;
    explicit TIniText(const QByteArray& bytes) : bytes_(bytes) {}

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    // The value as a decimal whole number; Default when the key is missing or
    // its value is not a number.
    Longint ReadInteger(const QString& Section, const QString& Ident, Longint Default) const;

    // Section and Ident must be names a file can hold: not empty, no blanks
    // at their ends, no line break, "=" or "]", not starting with "[", ";"
    // or "#". Writing the value a key already holds changes nothing. Line
    // breaks and NULs in Value become blanks (a line break would start a key
    // of its own), and blanks at its ends go (they would not read back).
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, Longint Value);

    const QByteArray& Bytes() const { return bytes_; }

    // Every key that reads, as the first of its name in the first section of
    // its name, with its value; in file order. For checks that a file saved
    // with its own keys comes back unchanged.
    struct Entry {
        QString section, ident, value;
    };
    std::vector<Entry> Entries() const;

private:
    // One line of bytes_, found by scanning: the file is held as its bytes
    // alone, so that a file of millions of short lines costs no more memory
    // than its size.
    struct Line {
        enum class Kind : quint8 { Other, Header, Key };
        qsizetype begin = 0, end = 0, next = 0; // text [begin, end), line end [end, next)
        Kind kind = Kind::Other;
        qsizetype nameBegin = 0, nameEnd = 0;   // blanks removed
        qsizetype valueBegin = 0, valueEnd = 0; // blanks removed
    };

    Line LineAt(qsizetype begin) const;
    bool NameIs(const Line& line, const QByteArray& utf8, const QString& name) const;
    // The header of the first section named Section; false when there is none.
    bool FindSection(const QString& Section, Line& header) const;
    // The first key named Ident in the section after header; false when there
    // is none. last is then the section's last key line, or the header.
    bool FindKey(const Line& header, const QString& Ident, Line& key, Line& last) const;
    QString Value(const Line& key) const;
    QByteArray NewLineEnd() const;

    QByteArray bytes_;
};

class TIniFile {
public:
    // Largest file read: a gallery is a few hundred bytes, and a file of
    // gigabytes must not be read whole before anything is shown.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

    // Reads FileName. A missing file reads as empty. A file that exists but
    // is not a regular file (a FIFO, a device, a directory, a link to one of
    // these or to nothing), is larger than kMaxFileSize, cannot be read, or
    // holds a NUL byte (a binary or UTF-16 file, which a line of ours would
    // corrupt) raises EFileError "Unable to read <file>" at once, so that a
    // later write never replaces what could not be seen.
    explicit TIniFile(const QString& FileName);

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const
    {
        return text_.ReadString(Section, Ident, Default);
    }
    Longint ReadInteger(const QString& Section, const QString& Ident, Longint Default) const
    {
        return text_.ReadInteger(Section, Ident, Default);
    }
    void WriteString(const QString& Section, const QString& Ident, const QString& Value)
    {
        text_.WriteString(Section, Ident, Value);
    }
    void WriteInteger(const QString& Section, const QString& Ident, Longint Value)
    {
        text_.WriteInteger(Section, Ident, Value);
    }

    // Replaces the file on disk by the current contents (nothing happens when
    // they are the bytes read). A link is followed and its target replaced
    // in the target's folder; the file keeps its owner, group and mode where
    // this process may set them. A refusal (no permission, full disk, a
    // folder that cannot be made, a path that now names something other
    // than a regular file, a link to nothing) raises
    // EFileError "Unable to write to <file>" and leaves the old file as it
    // was.
    void UpdateFile();

    // Removes the temporary files that saves of FileName cut off by a crash
    // or a kill left beside it; a save in progress is left alone.
    static void RemoveLeftovers(const QString& FileName);

private:
    QString fileName_;
    TIniText text_;
    QByteArray read_;
    bool existed_ = false;
};

// Decodes bytes of the Windows Western code page (1252). The five bytes it
// leaves undefined map to the control characters of the same number, as the
// system's own conversion does.
QString DecodeWindows1252(const QByteArray& bytes);
