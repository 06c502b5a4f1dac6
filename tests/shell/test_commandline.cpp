// SPDX-License-Identifier: MIT
// The command line as a user types it: what ends the program at once (and
// with which status and text), and what starts the game.
#include "shell/commandline.h"

#include <gtest/gtest.h>

namespace {

// One row of the table. The two texts are fragments to search for, so a row pins only the telling
// part of a message and the rest may be reworded freely. An empty text is stricter: that stream
// must then hold nothing at all.
struct Case {
    QStringList args;  // after the program's name
    bool exits;
    int code;
    const char* out;   // found in standard output ("" for none)
    const char* err;   // found in standard error ("" for none)
};

// ParseCommandLine hands back its decision, status and texts as a value, so lines that would end
// the program can be tried one after the other in a single process.
TEST(CommandLine, EachLineExitsOrStartsAsAUserExpects)
{
    // A row can look for one fragment per stream, which is why --help comes back several times. An
    // error outweighs a request for help: --help with --bogus expects the usage status, the usage
    // text among the errors and nothing on standard output. In the -display row the :9 must be
    // taken as that option's value, or it would be refused as a stray argument before --version
    // counted.
    const Case cases[] = {
        {{}, false, 0, "", ""},
        {{"--help"}, true, 0, "Usage: zarnok [options]", ""},
        {{"-h"}, true, 0, "--version", ""},
        {{"--version"}, true, 0, "zarnok 1.0\n", ""},
        {{"-v"}, true, 0, "zarnok 1.0\n", ""},
        {{"--bogus"}, true, UsageExitCode, "", "zarnok: Unknown option 'bogus'."},
        {{"--help", "--bogus"}, true, UsageExitCode, "", "Usage: zarnok"},
        {{"stray"}, true, UsageExitCode, "", "zarnok: Unexpected argument 'stray'."},
        {{"--version=3"}, true, UsageExitCode, "", "zarnok: "},
        // Qt's own options, one dash or two, with their values: left to Qt.
        {{"-platform", "offscreen", "--style=fusion", "-reverse"}, false, 0, "", ""},
        {{"-display", ":9", "--version"}, true, 0, "zarnok 1.0", ""},
        {{"-platform"}, true, UsageExitCode, "", "Missing value after '-platform'."},
        {{"--help"}, true, 0, "--replay FILE", ""},
        {{"--help"}, true, 0, "--host [PORT]", ""},
        {{"--replay", "game.zrec"}, false, 0, "", ""},
        {{"--verify=game.zrec"}, false, 0, "", ""},
        {{"--verify"}, true, UsageExitCode, "", "Missing value after '--verify'."},
        {{"--replay", "a.zrec", "--verify", "a.zrec"}, true, UsageExitCode, "", "cannot be used together"},
        // What was typed comes back with its escapes defused.
        {{"--\x1b]0;owned\x07"}, true, UsageExitCode, "", "Unknown option '?]0;owned?'."},
        {{"stray\x1b[2J"}, true, UsageExitCode, "", "Unexpected argument 'stray?[2J'."},
    };
    for (const Case& c : cases) {
        // The program's name stands first, as in argv, here with its directory. The row expecting
        // "Usage: zarnok [options]" would fail if the whole path were printed there.
        const QStringList args = QStringList{QStringLiteral("/usr/bin/zarnok")} + c.args;
        const TCommandLine line = ParseCommandLine(args);
        // The typed line labels each failure, since the expectations let the loop run on to the
        // later rows. It is blank for the row without arguments.
        const QString what = c.args.join(QLatin1Char(' '));
        EXPECT_EQ(line.Exit, c.exits) << what.toStdString();
        // Checked for lines that start the game too: their rows expect 0.
        EXPECT_EQ(line.ExitCode, c.code) << what.toStdString();
        // Every string contains the empty one, so this holds by itself where the row names no
        // text; the isEmpty checks below cover those rows.
        EXPECT_TRUE(line.Output.contains(QString::fromUtf8(c.out))) << what.toStdString() << "\n" << line.Output.toStdString();
        EXPECT_TRUE(line.Errors.contains(QString::fromUtf8(c.err))) << what.toStdString() << "\n" << line.Errors.toStdString();
        // A refused line such as --bogus must leave standard output empty, so that a script
        // reading it never takes an error for a result.
        if (!*c.out) {
            EXPECT_TRUE(line.Output.isEmpty()) << what.toStdString();
        }
        // The reverse for --help and --version: what was asked for is no error and must not show
        // up as one.
        if (!*c.err) {
            EXPECT_TRUE(line.Errors.isEmpty()) << what.toStdString();
        }
    }
    // The file names come through as typed, whatever they hold.
    EXPECT_EQ(ParseCommandLine({"zarnok", "--replay", "my game; rm -rf ~.zrec"}).Replay, "my game; rm -rf ~.zrec");
    // The word after --verify is its value even with a leading dash; read as options, -odd.zrec
    // would be refused.
    EXPECT_EQ(ParseCommandLine({"zarnok", "--verify", "-odd.zrec"}).Verify, "-odd.zrec");
}

// Hosting and joining: what each line asks for, and what is refused
// before anything reaches the network or the resolver.
TEST(CommandLine, OnlinePlayIsAskedForAsTyped)
{
    // What one line should ask for. In a row with a refused text the other columns are only
    // fillers and are not compared.
    struct Online {
        QStringList args;
        int hostPort;        // -1: not hosting
        const char* address; // "" when not joining
        // 0 when not joining, and also for an invitation, whose ports stay inside its address
        // text.
        int joinPort;
        // A code given with --code to a plain host or join comes back as typed, k7m-qx2 with its
        // hyphen and small letters; an invitation's comes back in capitals.
        const char* code;
        const char* refused; // "" when accepted
    } const cases[] = {
        {{"--host"}, 27960, "", 0, "", ""},
        {{"--host", "4000"}, 4000, "", 0, "", ""},
        {{"--host=4001"}, 4001, "", 0, "", ""},
        {{"--host", "--code", "k7m-qx2"}, 27960, "", 0, "k7m-qx2", ""},
        {{"--join", "127.0.0.1"}, -1, "127.0.0.1", 27960, "", ""},
        {{"--join", "game.example.org:5000", "--code", "K7MQX2"}, -1, "game.example.org", 5000, "K7MQX2", ""},
        {{"--host", "0"}, -1, "", 0, "", "--host takes a port"},
        {{"--host", "70000"}, -1, "", 0, "", "--host takes a port"},
        {{"--join"}, -1, "", 0, "", "Missing value after '--join'"},
        {{"--join", "host:0"}, -1, "", 0, "", "--join takes"},
        {{"--join", "a;b"}, -1, "", 0, "", "--join takes"},
        {{"--join", "-oProxyCommand=x"}, -1, "", 0, "", "--join takes"},
        {{"--join", "h", "--code", "ABC"}, -1, "", 0, "", "six letters and digits"},
        // A 1 is no code's, wherever the code comes from.
        {{"--join", "h", "--code", "BENCH1"}, -1, "", 0, "", "never 0, 1, I, L or O"},
        {{"--host", "--code", "BENCH1"}, -1, "", 0, "", "never 0, 1, I, L or O"},
        {{"zarnok:BENCH1@203.0.113.1:41656"}, -1, "", 0, "", "never 0, 1, I, L or O"},
        {{"zarnok:K7MQX2@203.0.113.1:41656", "--code", "BENCH1"}, -1, "", 0, "", "never 0, 1, I, L or O"},
        {{"--code", "K7MQX2"}, -1, "", 0, "", "--code goes with"},
        {{"--host", "--join", "h"}, -1, "", 0, "", "cannot be used together"},
        {{"--host", "--replay", "a.zrec"}, -1, "", 0, "", "cannot be a record's"},
        // An invitation, after --join or alone (a link opened), as its own
        // text written back; its code is the code.
        {{"--join", " zarnok://k7mqx2@203.0.113.1:41656 "}, -1, "zarnok:K7MQX2@203.0.113.1:41656", 0, "K7MQX2", ""},
        {{"ZARNOK:K7MQX2@203.0.113.1:41656,10.0.0.2:27960"}, -1, "zarnok:K7MQX2@203.0.113.1:41656,10.0.0.2:27960", 0,
         "K7MQX2", ""},
        {{"zarnok:K7MQX2@203.0.113.1:41656", "--code", "k7mqx2"}, -1, "zarnok:K7MQX2@203.0.113.1:41656", 0, "K7MQX2", ""},
        {{"zarnok:K7MQX2@203.0.113.1:41656", "--code", "AAAAAA"}, -1, "", 0, "", "differs from the invitation"},
        {{"--join", "zarnok:K7MQX2@game.example.org:41656"}, -1, "", 0, "", "invitation cannot be used"},
        {{"zarnok:K7MQX2@203.0.113.1:41656", "zarnok:K7MQX2@203.0.113.1:41656"}, -1, "", 0, "", "Unexpected argument"},
        {{"--host", "zarnok:K7MQX2@203.0.113.1:41656"}, -1, "", 0, "", "cannot be used together"},
        {{"--host", "--stun", "stun.example.org:3478"}, 27960, "", 0, "", ""},
        {{"--host", "--stun", "a;b"}, -1, "", 0, "", "--stun takes"},
        {{"--join", "h", "--stun", "stun.example.org"}, -1, "h", 27960, "", ""},
        {{"--stun", "stun.example.org"}, -1, "", 0, "", "--stun goes with --host or --join"},
        {{"--host", "--turn", "turn.example.org", "--turn-user", "1767225600:friend", "--turn-password-file", "/run/pw"}, 27960, "", 0, "", ""},
        {{"--join", "h", "--turn", "192.0.2.9:3478"}, -1, "h", 27960, "", ""},
        {{"--turn", "turn.example.org"}, -1, "", 0, "", "go with --host or --join"},
        {{"--turn-password-file", "/run/pw"}, -1, "", 0, "", "go with --host or --join"},
        {{"--host", "--turn", "a;b"}, -1, "", 0, "", "--turn takes"},
        {{"--host", "--turn-user", ""}, -1, "", 0, "", "--turn-user takes"},
        // The password itself never goes on a command line.
        {{"--host", "--turn-password", "s3cret"}, -1, "", 0, "", "Unknown option 'turn-password'"},
    };
    for (const Online& c : cases) {
        const TCommandLine line = ParseCommandLine(QStringList{QStringLiteral("zarnok")} + c.args);
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        // Each refusal must end the program with the usage status and give its reason among the
        // errors.
        if (*c.refused) {
            EXPECT_TRUE(line.Exit) << what;
            EXPECT_EQ(line.ExitCode, UsageExitCode) << what;
            EXPECT_TRUE(line.Errors.contains(QString::fromUtf8(c.refused))) << what << "\n" << line.Errors.toStdString();
            // After a refusal the remaining fields are left unchecked, as nothing may be started
            // from them.
            continue;
        }
        EXPECT_FALSE(line.Exit) << what << "\n" << line.Errors.toStdString();
        // The port after --host is optional: in "--host --code k7m-qx2" the next option must not
        // be swallowed as a port, so 27960 stands.
        EXPECT_EQ(line.HostPort, c.hostPort) << what;
        // A plain address loses its port here: game.example.org:5000 gives game.example.org, and
        // 5000 goes to JoinPort. An invitation stays whole but is tidied: the blanks round it and
        // the slashes go, and k7mqx2 becomes K7MQX2.
        EXPECT_EQ(line.JoinAddress, QString::fromUtf8(c.address)) << what;
        EXPECT_EQ(line.JoinPort, c.joinPort) << what;
        EXPECT_EQ(line.JoinCode, QString::fromUtf8(c.code)) << what;
    }
    // The table has no column for the servers, so their values are checked apart. Unlike a join
    // address, this one keeps host and port together in one text.
    EXPECT_EQ(ParseCommandLine({"zarnok", "--host", "--stun", "192.0.2.9:5000"}).StunServer, "192.0.2.9:5000");
    // All three relay options at once, to show that each value lands in its own field.
    const TCommandLine relayed = ParseCommandLine(
        {"zarnok", "--host", "--turn", "192.0.2.9", "--turn-user", "friend", "--turn-password-file", "/run/pw"});
    // No port was typed, and none is added to the text.
    EXPECT_EQ(relayed.TurnServer, "192.0.2.9");
    EXPECT_EQ(relayed.TurnUser, "friend");
    // The result carries the file's path, not the password in it.
    EXPECT_EQ(relayed.TurnPasswordFile, "/run/pw");
    // Port mapping is on unless turned off, with or without --host.
    EXPECT_TRUE(ParseCommandLine({"zarnok", "--host"}).PortMapping);
    EXPECT_FALSE(ParseCommandLine({"zarnok", "--host", "--no-port-mapping"}).PortMapping);
    // The switch must take effect without --host as well, so it cannot be read only while hosting
    // is being set up.
    EXPECT_FALSE(ParseCommandLine({"zarnok", "--no-port-mapping"}).PortMapping);
}

}  // namespace
