// SPDX-License-Identifier: MIT
// Text bound for a terminal. What comes from a file, a file's name, a
// player's name or a settings value may hold escape sequences, which a
// terminal obeys (ESC ] 0 ; sets its title, ESC [ 2 J clears it), and may be
// megabytes long: such a value is printed only through ForTerminal.
#pragma once

#include <QString>

#include <cstdio>

// The text with every control character (C0, DEL, C1, and the invisible
// format characters, such as direction overrides, that reorder what
// follows) and every lone surrogate replaced by '?', cut after maxChars
// characters with "..." at the cut.
QString ForTerminal(const QString& text, qsizetype maxChars = 80);

// Prints "zarnok: <line>" and a line end to the stream, the line passed
// through ForTerminal with room for a whole message: the values in it
// should have been cut shorter already.
void PrintToTerminal(std::FILE* stream, const QString& line);
