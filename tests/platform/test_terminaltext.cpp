// SPDX-License-Identifier: MIT
// What a terminal is given of a hostile name or value.
#include "platform/terminaltext.h"

#include <gtest/gtest.h>

namespace {

// Feeds ForTerminal a table of texts with limits and compares what comes back. Each refused
// character turns into one question mark while the printable rest of an escape sequence stays, so
// ESC [2J reads ?[2J.
TEST(TerminalText, ControlCharactersAreReplacedAndLongValuesCut)
{
    // Some literals are split after \x07 or \x80 because a hex escape takes in the hex digits that
    // follow: the E of Eve or the c of cd would join it.
    const struct {
        const char* what;
        QString text;
        // The dots come on top of the limit: 5 gives abcde..., eight characters.
        qsizetype max;
        QString shown;
    } cases[] = {
        {"plain text and letters of any script", QStringLiteral("Ann Émile Jürgen 名前"), 80, QStringLiteral("Ann Émile Jürgen 名前")},
        {"an emoji (two UTF-16 units) is kept whole", QString::fromUtf8("Eve \xF0\x9F\x9A\x80"), 80, QString::fromUtf8("Eve \xF0\x9F\x9A\x80")},
        {"the title escape", QStringLiteral("\x1b]0;owned\x07" "Eve"), 80, QStringLiteral("?]0;owned?Eve")},
        {"clearing the screen", QStringLiteral("\x1b[2J"), 80, QStringLiteral("?[2J")},
        {"C1 controls (CSI) and DEL", QStringLiteral("a\u009B2Jb\u007Fc"), 80, QStringLiteral("a?2Jb?c")},
        {"line breaks, tabs and NUL", QStringLiteral("a\nb\rc\td") + QChar(0) + u'e', 80, QStringLiteral("a?b?c?d?e")},
        {"a direction override", QStringLiteral("abc\u202Edef"), 80, QStringLiteral("abc?def")},
        {"a lone surrogate", QStringLiteral("a") + QChar(0xD800) + u'b', 80, QStringLiteral("a?b")},
        {"cut after the limit", QStringLiteral("abcdefgh"), 5, QStringLiteral("abcde...")},
        {"an emoji at the cut is not split", QString::fromUtf8("ab\xF0\x9F\x9A\x80" "cd"), 3, QString::fromUtf8("ab\xF0\x9F\x9A\x80...")},
        {"exactly the limit is not cut", QStringLiteral("abcde"), 5, QStringLiteral("abcde")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ForTerminal(c.text, c.max).toStdString(), c.shown.toStdString()) << c.what;
    // With no limit passed, 80 characters are kept and three dots added, hence 83.
    EXPECT_EQ(ForTerminal(QString(3'000'000, u'x')).size(), 83);
}

} // namespace
