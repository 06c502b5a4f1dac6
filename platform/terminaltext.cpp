// SPDX-License-Identifier: MIT
#include "platform/terminaltext.h"

namespace {

// Long enough for any message of ours with its values cut; a line longer
// than this carries a value nobody cut.
constexpr qsizetype MaxLineChars = 1000;

bool Printable(char32_t c)
{
    return QChar::isPrint(c) && QChar::category(c) != QChar::Other_Format;
}

} // namespace

QString ForTerminal(const QString& text, qsizetype maxChars)
{
    QString shown;
    shown.reserve(std::min(text.size(), maxChars) + 3);
    qsizetype chars = 0;
    // i counts UTF-16 units and chars counts characters: a surrogate pair moves i by two but chars
    // by one, so the cut never splits a pair.
    for (qsizetype i = 0; i < text.size(); ++i, ++chars) {
        // Tested only while text remains, so with maxChars 80 a text of 80 characters comes back
        // without dots, and one of 81 as 80 and "...".
        if (chars == maxChars)
            return shown + QStringLiteral("...");
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text[i + 1]);
            // The pair is judged as one code point, and an unprintable one leaves a single '?'.
            if (Printable(code))
                shown.append(c).append(text[i + 1]);
            else
                shown.append(u'?');
            ++i;
        } else if (c.isSurrogate() || !Printable(c.unicode())) {
            shown.append(u'?');
        } else {
            shown.append(c);
        }
    }
    return shown;
}

void PrintToTerminal(std::FILE* stream, const QString& line)
{
    // The line is an argument, not the format, so a '%' in it is printed as it stands.
    std::fprintf(stream, "zarnok: %s\n", ForTerminal(line, MaxLineChars).toLocal8Bit().constData());
    std::fflush(stream);
}
