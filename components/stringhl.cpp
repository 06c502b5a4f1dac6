// SPDX-License-Identifier: MIT
#include "components/stringhl.h"

namespace {
// Splits text at a delimiter, and holds lines of at most 255 characters from which a bracketed
// section can be read. GetSection cuts its header to the same length as SetStrings cuts the lines,
// so an overlong section name still matches.
constexpr qsizetype kMaxShortString = 255;

bool sameAsciiNoCase(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'a' && x <= u'z')
            x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z')
            y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

QString SplitOff(QString& S, const QString& Delimiter)
{
    // Only the delimiter's first character counts: splitting "a::b" at "::" returns "a" and leaves
    // ":b". An empty delimiter takes the whole string.
    const qsizetype p = Delimiter.isEmpty() ? -1 : S.indexOf(Delimiter.at(0));
    if (p < 0) {
        QString all = S;
        S.clear();
        return all;
    }
    QString head = S.left(p);
    S.remove(0, p + 1);
    return head;
}

TStringHolder::TStringHolder(QObject* owner) : QObject(owner) {}

void TStringHolder::SetStrings(const QStringList& lines)
{
    strings_.clear();
    strings_.reserve(lines.size());
    for (const QString& line : lines)
        strings_.append(line.left(kMaxShortString));
}

void TStringHolder::GetSection(const QString& Name, QStringList& Dest) const
{
    Dest.clear();
    const QString header = (u'[' + Name + u']').left(kMaxShortString);
    qsizetype i = 0;
    while (i < strings_.size() && !sameAsciiNoCase(strings_[i], header))
        ++i;
    if (i == strings_.size())
        return;
    for (++i; i < strings_.size(); ++i) {
        // The next line starting with '[' ends the section, whether or not it has a closing
        // bracket.
        if (strings_[i].startsWith(u'['))
            break;
        Dest.append(strings_[i]);
    }
}
