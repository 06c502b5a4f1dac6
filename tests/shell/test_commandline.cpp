// The command line as a user types it: what ends the program at once (and
// with which status and text), and what starts the game.
#include "shell/commandline.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    QStringList args;  // after the program's name
    bool exits;
    int code;
    const char* out;   // found in standard output ("" for none)
    const char* err;   // found in standard error ("" for none)
};

TEST(CommandLine, EachLineExitsOrStartsAsAUserExpects)
{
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
        {{"--help"}, true, 0, "--replay <FILE>", ""},
        {{"--replay", "game.zrec"}, false, 0, "", ""},
        {{"--verify=game.zrec"}, false, 0, "", ""},
        {{"--verify"}, true, UsageExitCode, "", "Missing value after '--verify'."},
        {{"--replay", "a.zrec", "--verify", "a.zrec"}, true, UsageExitCode, "", "cannot be used together"},
    };
    for (const Case& c : cases) {
        const QStringList args = QStringList{QStringLiteral("/usr/bin/zarnok")} + c.args;
        const TCommandLine line = ParseCommandLine(args);
        const QString what = c.args.join(QLatin1Char(' '));
        EXPECT_EQ(line.Exit, c.exits) << what.toStdString();
        EXPECT_EQ(line.ExitCode, c.code) << what.toStdString();
        EXPECT_TRUE(line.Output.contains(QString::fromUtf8(c.out))) << what.toStdString() << "\n" << line.Output.toStdString();
        EXPECT_TRUE(line.Errors.contains(QString::fromUtf8(c.err))) << what.toStdString() << "\n" << line.Errors.toStdString();
        if (!*c.out) {
            EXPECT_TRUE(line.Output.isEmpty()) << what.toStdString();
        }
        if (!*c.err) {
            EXPECT_TRUE(line.Errors.isEmpty()) << what.toStdString();
        }
    }
    // The file names come through as typed, whatever they hold.
    EXPECT_EQ(ParseCommandLine({"zarnok", "--replay", "my game; rm -rf ~.zrec"}).Replay, "my game; rm -rf ~.zrec");
    EXPECT_EQ(ParseCommandLine({"zarnok", "--verify", "-odd.zrec"}).Verify, "-odd.zrec");
}

}  // namespace
