// SPDX-License-Identifier: MIT
// TStringHolder: lines of text carried inside the program, grouped into
// sections in the manner of a settings file ("[Name]" header lines).
//
// The holder owns its list for its whole life; Strings assigns by content and
// never keeps the caller's list. GetSection fills a list the caller owns.
#pragma once

#include <QObject>
#include <QStringList>

// Returns the text of S before the first Delimiter and leaves S holding the
// text after it (the delimiter itself is dropped). Without a delimiter the
// whole of S is returned and S becomes empty.
QString SplitOff(QString& S, const QString& Delimiter);

class TStringHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList Strings READ Strings WRITE SetStrings)

public:
    explicit TStringHolder(QObject* owner = nullptr);

    const QStringList& Strings() const { return strings_; }
    // Lines longer than 255 characters are cut, as the held lines are short
    // strings.
    void SetStrings(const QStringList& lines);

    // Clears Dest, then appends every line of the named section: the lines
    // after the first line equal to "[" + Name + "]" (ASCII letters compared
    // without case), up to the next line that begins with "[". A missing
    // section leaves Dest empty.
    void GetSection(const QString& Name, QStringList& Dest) const;

private:
    QStringList strings_;
};
