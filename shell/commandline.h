// SPDX-License-Identifier: MIT
// The program's command line, read before any window (or a connection to a
// display) exists, so that `zarnok --help` and `zarnok --version` answer on
// a terminal with no desktop, and a mistyped option is refused at once.
//
// To add an option: give TCommandLine a field for what it asks, add the
// option to the table in shell/commandline.cpp and read it back in
// ParseCommandLine. The help text and the manual page's OPTIONS and EXIT
// STATUS are both made from that table (the page at build time, by
// dist/manoptions.cpp), so the two never say different things.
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
    // JoinAddress may be an invitation instead (zarnok:...), read and
    // written back whole, with JoinPort 0 and JoinCode its code.
    int JoinPort = 0;
    QString JoinCode;
    // The STUN server to ask while hosting (--stun SERVER[:PORT]), as given.
    QString StunServer;
    // The TURN relay (--turn SERVER[:PORT]) and its user, as given, and the
    // file the password is read from (never the password itself).
    QString TurnServer;
    QString TurnUser;
    QString TurnPasswordFile;
    // False (--no-port-mapping): no router is asked to open a port in this
    // run, hosting from the command line or from the dialog.
    bool PortMapping = true;
};

// Exit status for a command line that cannot be used (as getopt programs do).
constexpr int UsageExitCode = 2;

// Arguments as in argv, the program's name first.
TCommandLine ParseCommandLine(const QStringList& Arguments);

// What --help shows, with Program as the program's name; no line is wider
// than 80 columns.
QString HelpText(const QString& Program);
// The manual page's sections made from the same tables, in roff: the body of
// OPTIONS and of EXIT STATUS, always in English.
QString ManualOptions();
QString ManualExitStatus();

// A host to join as a player writes it: "name", "192.0.2.7", perhaps with
// ":port" (else the usual port). False, with nothing set, for anything else:
// only letters, digits, dots and dashes ever reach the resolver.
bool ParseHostAndPort(const QString& Text, QString* Host, std::uint16_t* Port);

// argv as text, each argument decoded as the locale's encoding.
QStringList ArgumentsOf(int argc, char** argv);

// Around the construction of QApplication: where no window system can be
// reached, Qt ends the program with abort() and a hint to reinstall it. Between
// these two calls that ending becomes "zarnok: no display" and exit status 1.
void ExitOnNoDisplay();
void DisplayFound();
