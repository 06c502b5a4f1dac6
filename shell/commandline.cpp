// SPDX-License-Identifier: MIT
#include "shell/commandline.h"

#include "net/netmessages.h"
#include "net/session.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <vector>

#ifndef ZARNOK_VERSION
#define ZARNOK_VERSION "0"
#endif

namespace {

// Qt's own options, as QGuiApplication, QApplication and the X11 plug-in take
// them out of argv. Declared so that they are not refused here; hidden from
// the help. Those followed by a value take it, as Qt reads them.
const char* const QtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "display", "geometry", "name", "title", "icon", "visual",
    "style", "stylesheet", "qmljsdebugger"};
const char* const QtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

QString HelpText(const QString& Program, const std::vector<QCommandLineOption>& Options)
{
    QString text = QStringLiteral("Usage: %1 [options]\n"
                                  "Zarnok, a two-player arcade game for one keyboard.\n\n"
                                  "Options:\n").arg(Program);
    std::vector<QString> left;
    qsizetype width = 0;
    for (const QCommandLineOption& o : Options) {
        QStringList names;
        for (const QString& n : o.names())
            names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
        QString l = names.join(QStringLiteral(", "));
        if (!o.valueName().isEmpty())
            l += QStringLiteral(" <%1>").arg(o.valueName());
        width = std::max(width, l.size());
        left.push_back(l);
    }
    for (std::size_t i = 0; i < Options.size(); ++i)
        text += QStringLiteral("  %1  %2\n").arg(left[i], -int(width)).arg(Options[i].description());
    text += QStringLiteral("\nQt's standard options (-platform, -display, -style, ...) are accepted too.\n");
    return text;
}

}  // namespace

QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

bool ParseHostAndPort(const QString& Text, QString* Host, std::uint16_t* Port)
{
    // A name or a dotted address, and perhaps a port: nothing else reaches
    // the resolver.
    static const QRegularExpression form(QStringLiteral("^([A-Za-z0-9](?:[A-Za-z0-9.-]{0,252}))(?::([0-9]{1,5}))?$"));
    const auto m = form.match(Text.trimmed());
    if (!m.hasMatch())
        return false;
    std::uint16_t port = net::DefaultPort;
    if (m.hasCaptured(2)) {
        const int p = m.captured(2).toInt();
        if (p < 1 || p > 65535)
            return false;
        port = std::uint16_t(p);
    }
    *Host = m.captured(1);
    *Port = port;
    return true;
}

TCommandLine ParseCommandLine(const QStringList& Arguments)
{
    TCommandLine result;
    const QString program =
        Arguments.isEmpty() ? QStringLiteral("zarnok") : QFileInfo(Arguments.constFirst()).fileName();

    // Our options, in the order the help lists them.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption replay(QStringLiteral("replay"),
                                    QStringLiteral("Play the game recorded in FILE in the window."), QStringLiteral("FILE"));
    const QCommandLineOption verify(QStringLiteral("verify"),
                                    QStringLiteral("Play the game recorded in FILE without a window, print its scores "
                                                   "and whether every checksum matched; exit status 0 only when the "
                                                   "record reproduces its own scores."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption host(QStringLiteral("host"),
                                  QStringLiteral("Host a game with another machine on PORT (27960 when left out); "
                                                 "you are player 1."),
                                  QStringLiteral("PORT"));
    const QCommandLineOption join(QStringLiteral("join"),
                                  QStringLiteral("Join the game hosted at HOST (a name or an address, perhaps with "
                                                 ":PORT); you are player 2."),
                                  QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption code(QStringLiteral("code"),
                                  QStringLiteral("The join code the host shows (asked for when left out); with "
                                                 "--host, the code to use instead of a fresh one."),
                                  QStringLiteral("CODE"));
    const std::vector<QCommandLineOption> ours{help, version, replay, verify, host, join, code};

    QCommandLineParser parser;
    // Qt's options are spelt with one dash (-platform xcb), so a word after
    // one dash is an option's name, as Qt itself reads it.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const QCommandLineOption& o : ours)
        parser.addOption(o);
    for (const char* name : QtOptionsWithValue) {
        QCommandLineOption o(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    for (const char* name : QtFlags) {
        QCommandLineOption o(QString::fromLatin1(name));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }

    auto refuse = [&](const QString& why) {
        result.Exit = true;
        result.ExitCode = UsageExitCode;
        result.Errors = QStringLiteral("%1: %2\n\n").arg(program, why) + HelpText(program, ours);
        return result;
    };
    // --host takes its port only when one follows: a bare --host hosts on
    // the usual port.
    QStringList arguments = Arguments;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] != QStringLiteral("--host") && arguments[i] != QStringLiteral("-host"))
            continue;
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        if (i + 1 < arguments.size() && digits.match(arguments[i + 1]).hasMatch()) {
            arguments[i] += QStringLiteral("=") + arguments[i + 1];
            arguments.removeAt(i + 1);
        } else {
            arguments[i] += QStringLiteral("=") + QString::number(net::DefaultPort);
        }
    }
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));

    if (parser.isSet(help)) {
        result.Exit = true;
        result.Output = HelpText(program, ours);
    } else if (parser.isSet(version)) {
        result.Exit = true;
        result.Output = QStringLiteral("zarnok " ZARNOK_VERSION "\n");
    } else if (parser.isSet(replay) && parser.isSet(verify)) {
        return refuse(QStringLiteral("--replay and --verify cannot be used together."));
    } else if ((parser.isSet(host) || parser.isSet(join)) && (parser.isSet(replay) || parser.isSet(verify))) {
        return refuse(QStringLiteral("A game with another machine cannot be a record's too (--host, --join with "
                                     "--replay, --verify)."));
    } else if (parser.isSet(host) && parser.isSet(join)) {
        return refuse(QStringLiteral("--host and --join cannot be used together."));
    } else {
        result.Replay = parser.value(replay);
        result.Verify = parser.value(verify);
        if (parser.isSet(host)) {
            bool ok = false;
            const int port = parser.value(host).toInt(&ok);
            if (!ok || port < 1 || port > 65535)
                return refuse(QStringLiteral("--host takes a port from 1 to 65535."));
            result.HostPort = port;
        }
        if (parser.isSet(join)) {
            QString address;
            std::uint16_t port = 0;
            if (!ParseHostAndPort(parser.value(join), &address, &port))
                return refuse(QStringLiteral("--join takes a host name or address, perhaps with :PORT (1 to 65535)."));
            result.JoinAddress = address;
            result.JoinPort = port;
        }
        if (parser.isSet(code)) {
            if (!net::JoinCodeFromText(parser.value(code).toStdString()))
                return refuse(QStringLiteral("--code takes the six letters and digits the host shows."));
            if (!parser.isSet(host) && !parser.isSet(join))
                return refuse(QStringLiteral("--code goes with --host or --join."));
            result.JoinCode = parser.value(code);
        }
    }
    return result;
}
