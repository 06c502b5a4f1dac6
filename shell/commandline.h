// The program's command line, read before any window (or a connection to a
// display) exists, so that `zarnok --help` and `zarnok --version` answer on
// a terminal with no desktop, and a mistyped option is refused at once.
//
// To add an option: give TCommandLine a field for what it asks, declare the
// option in ParseCommandLine's table (shell/commandline.cpp) and read it back
// below the table; the help text and the man page (dist/zarnok.6) list it.
//
// Qt's own options (-platform, -display, -style, ...) are accepted and left
// in argv for QApplication, which takes them out itself.
#pragma once

#include <QString>
#include <QStringList>

struct TCommandLine {
    // Exit at once with ExitCode, after writing Output to standard output and
    // Errors to standard error; otherwise start the game.
    bool Exit = false;
    int ExitCode = 0;
    QString Output;
    QString Errors;
    // Play this record in the window (--replay FILE), or play it headless
    // and say whether it reproduces its own scores (--verify FILE).
    QString Replay;
    QString Verify;
};

// Exit status for a command line that cannot be used (as getopt programs do).
constexpr int UsageExitCode = 2;

// Arguments as in argv, the program's name first.
TCommandLine ParseCommandLine(const QStringList& Arguments);

// argv as text, each argument decoded as the locale's encoding.
QStringList ArgumentsOf(int argc, char** argv);
