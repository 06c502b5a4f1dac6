// SPDX-License-Identifier: MIT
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

#include <cstdint>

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
    // Play with another machine: host on HostPort (--host [PORT]), or join
    // JoinAddress at JoinPort (--join HOST[:PORT]); JoinCode (--code) is the
    // host's code, asked for in the dialog when not given.
    int HostPort = -1;
    QString JoinAddress;
    int JoinPort = 0;
    QString JoinCode;
};

// Exit status for a command line that cannot be used (as getopt programs do).
constexpr int UsageExitCode = 2;

// Arguments as in argv, the program's name first.
TCommandLine ParseCommandLine(const QStringList& Arguments);

// A host to join as a player writes it: "name", "192.0.2.7", perhaps with
// ":port" (else the usual port). False, with nothing set, for anything else:
// only letters, digits, dots and dashes ever reach the resolver.
bool ParseHostAndPort(const QString& Text, QString* Host, std::uint16_t* Port);

// argv as text, each argument decoded as the locale's encoding.
QStringList ArgumentsOf(int argc, char** argv);
