// SPDX-License-Identifier: MIT
#include "shell/commandline.h"

#include "net/invitation.h"
#include "net/netmessages.h"
#include "net/session.h"
#include "platform/terminaltext.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#ifndef ZARNOK_VERSION
// Has to be a string literal, because the version text is built by joining adjacent literals at
// compile time.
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
// These stand alone. Listed among the options with a value, -sync would swallow the word after it.
const char* const QtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The one table of our options, in the order the help and the manual page
// list them. A description is plain text; the manual page sets every word
// that is an option's name or a value's name in its own face.
struct TOption {
    const char* Short;  // nullptr: none
    const char* Long;
    const char* Value;  // nullptr: the option takes none
    bool ValueOptional;
    const char* Description;
};
const TOption Options[] = {
    {"h", "help", nullptr, false, QT_TRANSLATE_NOOP("CommandLine", "Show this help and exit.")},
    {"v", "version", nullptr, false, QT_TRANSLATE_NOOP("CommandLine", "Show the version and exit.")},
    {nullptr, "replay", "FILE", false,
     QT_TRANSLATE_NOOP("CommandLine", "Play the game recorded in FILE in the window: 1, 2 and 4 set the speed, "
                                      "Space pauses, the full stop steps one frame, H or F1 shows these keys on "
                                      "the board. Nothing is written to the gallery.")},
    {nullptr, "verify", "FILE", false,
     QT_TRANSLATE_NOOP("CommandLine", "Play the game recorded in FILE without a window, print its scores and "
                                      "whether every checksum matched; exit status 0 only when the record "
                                      "reproduces its own scores.")},
    {nullptr, "host", "PORT", true,
     QT_TRANSLATE_NOOP("CommandLine", "Host a game with another machine on the UDP port PORT (27960 when left "
                                      "out) and show the code to give the other player; you are player 1. The "
                                      "router is asked to open the port (UPnP, NAT-PMP or PCP) unless "
                                      "--no-port-mapping is given.")},
    {nullptr, "join", "HOST[:PORT]", false,
     QT_TRANSLATE_NOOP("CommandLine", "Join the game hosted at HOST (a name or an address, perhaps with :PORT), "
                                      "or the one the host's invitation (zarnok:...) names, which is also taken "
                                      "alone as an argument; you are player 2.")},
    {nullptr, "code", "CODE", false,
     QT_TRANSLATE_NOOP("CommandLine", "The join code the host shows (asked for when left out); with --host, the "
                                      "code to use instead of a fresh one.")},
    {nullptr, "stun", "SERVER[:PORT]", false,
     QT_TRANSLATE_NOOP("CommandLine", "With --host or --join, ask the STUN server SERVER (port 3478 when left out) how "
                                      "this machine is seen from the internet, to tell the other player; instead "
                                      "of StunServer in [Online] of zarnok.ini. No server is asked unless one "
                                      "is given.")},
    {nullptr, "turn", "SERVER[:PORT]", false,
     QT_TRANSLATE_NOOP("CommandLine", "With --host or --join, relay the game through the TURN server SERVER (port "
                                      "3478 when left out) where nothing else gets through; both players name the "
                                      "same one. Instead of TurnServer in [Online] of zarnok.ini.")},
    {nullptr, "turn-user", "USER", false,
     QT_TRANSLATE_NOOP("CommandLine", "The user name on the TURN server, instead of TurnUser in [Online].")},
    {nullptr, "turn-password-file", "FILE", false,
     QT_TRANSLATE_NOOP("CommandLine", "Read the TURN server's password from the first line of FILE, instead of "
                                      "TurnPassword in [Online] (a password on the command line would be seen by "
                                      "every user of the machine).")},
    {nullptr, "no-port-mapping", nullptr, false,
     QT_TRANSLATE_NOOP("CommandLine", "Never ask the router to open the hosting game's port (UPnP, NAT-PMP, "
                                      "PCP) in this run, whatever PortMapping in [Online] of zarnok.ini says.")},
};

struct TExitStatus {
    int Code;
    const char* Meaning;
};
const TExitStatus ExitStatuses[] = {
    {0, QT_TRANSLATE_NOOP("CommandLine", "The game was closed, the help or the version was shown, or the record "
                                         "checked with --verify reproduced its own scores.")},
    {1, QT_TRANSLATE_NOOP("CommandLine", "No display could be opened, a record could not be read, or the record "
                                         "checked with --verify did not reproduce its own scores.")},
    {UsageExitCode, QT_TRANSLATE_NOOP("CommandLine", "The command line could not be used (an unknown option, a "
                                                     "missing value, an argument or options that do not go "
                                                     "together).")},
};

// The command line is read, and "no display" said, before the program has a
// QApplication to install its translators in: these texts are looked up in
// the game's translation (built into the program) here.
// The command line's own texts, and those of net/ it passes on (their
// context given).
QString Tr(const char* Text, const char* Context = "CommandLine")
{
    static const QTranslator* const translation = [] {
        auto* t = new QTranslator;
        if (t->load(QLocale(), QStringLiteral("zarnok"), QStringLiteral("_"), QStringLiteral(":/i18n")))
            return static_cast<const QTranslator*>(t);
        delete t;
        return static_cast<const QTranslator*>(nullptr);
    }();
    const QString translated = translation ? translation->translate(Context, Text) : QString();
    return translated.isEmpty() ? QString::fromUtf8(Text) : translated;
}

// "--host [PORT]", "-h, --help": an option's names as the help writes them.
QString Synopsis(const TOption& o)
{
    QString s = o.Short ? QStringLiteral("-%1, ").arg(QLatin1String(o.Short)) : QString();
    s += QStringLiteral("--") + QLatin1String(o.Long);
    if (o.Value)
        s += QString::fromLatin1(o.ValueOptional ? " [%1]" : " %1").arg(QLatin1String(o.Value));
    return s;
}

// Text filled into lines of at most Width columns, the first going on from
// column Column of a line already begun, the others begun with Indent spaces.
QString Fill(const QString& Text, qsizetype Column, qsizetype Indent, qsizetype Width = 80)
{
    QString out;
    qsizetype column = Column;
    bool lineEmpty = true;
    for (const QString& word : Text.split(u' ', Qt::SkipEmptyParts)) {
        if (!lineEmpty && column + 1 + word.size() > Width) {
            out += u'\n' + QString(Indent, u' ');
            column = Indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += u' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
    }
    return out + u'\n';
}

// Roff of plain text: hyphens as minus signs (options are typed with them),
// backslashes kept, no line that roff would read as a request.
QString Roff(const QString& Text)
{
    QString out = Text;
    out.replace(u'\\', QStringLiteral("\\e"));
    out.replace(u'-', QStringLiteral("\\-"));
    return out;
}

QString RoffParagraph(const QString& Text)
{
    QString out;
    for (const QString& line : Fill(Text, 0, 0, 78).split(u'\n', Qt::SkipEmptyParts)) {
        const QString r = Roff(line);
        out += (r.startsWith(u'.') || r.startsWith(u'\'') ? QStringLiteral("\\&") : QString()) + r + u'\n';
    }
    return out;
}

}  // namespace

QString HelpText(const QString& Program)
{
    QString text = Tr(QT_TRANSLATE_NOOP("CommandLine", "Usage: %1 [options]")).arg(Program) + u'\n' +
                   Tr(QT_TRANSLATE_NOOP("CommandLine", "Zarnok, a two-player arcade game for one keyboard.")) +
                   QStringLiteral("\n\n") + Tr(QT_TRANSLATE_NOOP("CommandLine", "Options:")) + u'\n';
    qsizetype width = 0;
    for (const TOption& o : Options)
        width = std::max(width, Synopsis(o).size());
    const qsizetype column = 2 + width + 2;
    for (const TOption& o : Options) {
        const QString left = QStringLiteral("  ") + Synopsis(o).leftJustified(width + 2);
        text += left + Fill(Tr(o.Description), column, column);
    }
    text += u'\n' + Tr(QT_TRANSLATE_NOOP("CommandLine", "Exit status:")) + u'\n';
    for (const TExitStatus& e : ExitStatuses)
        text += QStringLiteral("  %1   ").arg(e.Code) + Fill(Tr(e.Meaning), 6, 6);
    text += u'\n' + Fill(Tr(QT_TRANSLATE_NOOP("CommandLine", "Qt's standard options (-platform, -display, -style, "
                                                             "...) are accepted too. The keys, the files and the "
                                                             "game pads are described in zarnok(6).")),
                         0, 0);
    return text;
}

QString ManualOptions()
{
    QString out;
    for (const TOption& o : Options) {
        out += QStringLiteral(".TP\n.B ");
        if (o.Short)
            out += QStringLiteral("\\-%1\\fR, \\fB").arg(QLatin1String(o.Short));
        out += QStringLiteral("\\-\\-") + QLatin1String(o.Long);
        if (o.Value)
            out += QString::fromLatin1(o.ValueOptional ? "\\fR [\\fI%1\\fR]" : " \\fI%1\\fR").arg(Roff(QLatin1String(o.Value)));
        out += u'\n' + RoffParagraph(QString::fromUtf8(o.Description));
    }
    return out;
}

QString ManualExitStatus()
{
    QString out;
    for (const TExitStatus& e : ExitStatuses)
        out += QStringLiteral(".TP\n.B %1\n").arg(e.Code) + RoffParagraph(QString::fromUtf8(e.Meaning));
    return out;
}


namespace {
QtMessageHandler QtsHandler = nullptr;

// Qt's messages until the window system is reached: said after all where it
// is, left out where "no display" says it better.
struct THeldMessage {
    QtMsgType Type;
    QByteArray Category;
    QString Text;
};
std::vector<THeldMessage> HeldMessages;

void NoDisplayHandler(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
    if (Type != QtFatalMsg) {
        HeldMessages.push_back({Type, QByteArray(Context.category), Message});
        return;
    }
    const QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
    const QString where = display.isEmpty() && wayland.isEmpty()
                              ? Tr(QT_TRANSLATE_NOOP("CommandLine", "neither DISPLAY nor WAYLAND_DISPLAY is set"))
                              : Tr(QT_TRANSLATE_NOOP("CommandLine", "none could be reached (DISPLAY=%1, "
                                                                    "WAYLAND_DISPLAY=%2)"))
                                    .arg(QString::fromLocal8Bit(display), QString::fromLocal8Bit(wayland));
    std::fprintf(stderr, "zarnok: %s: %s\n", qPrintable(Tr(QT_TRANSLATE_NOOP("CommandLine", "no display"))),
                 qPrintable(where));
    std::fflush(stderr);
    std::_Exit(1);
}
}  // namespace

void ExitOnNoDisplay()
{
    QtsHandler = qInstallMessageHandler(NoDisplayHandler);
}

void DisplayFound()
{
    qInstallMessageHandler(QtsHandler);
    for (const THeldMessage& m : HeldMessages)
        QtsHandler(m.Type, QMessageLogContext(nullptr, 0, nullptr, m.Category.constData()), m.Text);
    HeldMessages.clear();
}

// Entry 0, normally the program's name, is kept: QCommandLineParser expects it there and
// ParseCommandLine takes the name for its messages from it.
QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Accepts a host of up to 253 letters, digits, dots and dashes that begins with a letter or digit.
// "pc-7:5000" gives "pc-7" and 5000, and "pc-7" alone gives the default port. An IPv6 address
// fails on its colons. Host and Port are written only on success, so a caller's values survive a
// refusal.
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
        // The pattern lets through at most five digits, so the conversion cannot overflow; 0 and
        // 65536 to 99999 still match it and are turned away here.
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
    // What was typed goes back to a terminal: escapes in it are not obeyed.
    const QString program = Arguments.isEmpty() ? QStringLiteral("zarnok")
                                                : ForTerminal(QFileInfo(Arguments.constFirst()).fileName());

    // The parser's options, from the table; each is found again by its name.
    std::vector<QCommandLineOption> ours;
    for (const TOption& o : Options) {
        QStringList names;
        if (o.Short)
            names << QLatin1String(o.Short);
        names << QLatin1String(o.Long);
        ours.emplace_back(names, QString(), o.Value ? QLatin1String(o.Value) : QString());
    }
    auto option = [&](const char* name) -> const QCommandLineOption& {
        for (const QCommandLineOption& o : ours)
            if (o.names().constLast() == QLatin1String(name))
                return o;
        Q_UNREACHABLE();
    };
    const QCommandLineOption& help = option("help");
    const QCommandLineOption& version = option("version");
    const QCommandLineOption& replay = option("replay");
    const QCommandLineOption& verify = option("verify");
    const QCommandLineOption& host = option("host");
    const QCommandLineOption& join = option("join");
    const QCommandLineOption& code = option("code");
    const QCommandLineOption& stun = option("stun");
    const QCommandLineOption& turn = option("turn");
    const QCommandLineOption& turnUser = option("turn-user");
    const QCommandLineOption& turnPasswordFile = option("turn-password-file");
    const QCommandLineOption& noPortMapping = option("no-port-mapping");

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
        result.Errors = QStringLiteral("%1: %2\n\n").arg(program, ForTerminal(why, 300)) + HelpText(program);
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
    // A link to an invitation opens the program with it alone.
    QString invitationArgument;
    if (parser.positionalArguments().size() == 1 && !parser.isSet(join) &&
        net::LooksLikeInvitation(parser.positionalArguments().constFirst().toStdString()))
        invitationArgument = parser.positionalArguments().constFirst();
    else if (!parser.positionalArguments().isEmpty())
        return refuse(Tr(QT_TRANSLATE_NOOP("CommandLine", "Unexpected argument '%1'.")).arg(parser.positionalArguments().constFirst()));

    if (parser.isSet(help)) {
        result.Exit = true;
        result.Output = HelpText(program);
    } else if (parser.isSet(version)) {
        result.Exit = true;
        result.Output = QStringLiteral("zarnok " ZARNOK_VERSION "\n");
    } else if (parser.isSet(replay) && parser.isSet(verify)) {
        return refuse(Tr(QT_TRANSLATE_NOOP("CommandLine", "--replay and --verify cannot be used together.")));
    } else if ((parser.isSet(host) || parser.isSet(join) || !invitationArgument.isEmpty()) &&
               (parser.isSet(replay) || parser.isSet(verify))) {
        return refuse(Tr(QT_TRANSLATE_NOOP("CommandLine", "A game with another machine cannot be a record's too (--host, --join with "
                                     "--replay, --verify).")));
    } else if (parser.isSet(host) && (parser.isSet(join) || !invitationArgument.isEmpty())) {
        return refuse(Tr(QT_TRANSLATE_NOOP("CommandLine", "--host and --join cannot be used together.")));
    } else {
        result.Replay = parser.value(replay);
        result.Verify = parser.value(verify);
        if (parser.isSet(host)) {
            bool ok = false;
            const int port = parser.value(host).toInt(&ok);
            if (!ok || port < 1 || port > 65535)
                return refuse(Tr(QT_TRANSLATE_NOOP("CommandLine", "--host takes a port from 1 to 65535.")));
            result.HostPort = port;
        }
        // A code that is none is told as such, before it is compared with
        // anything.
        const char* codeWhy = nullptr;
        const auto givenCode =
            parser.isSet(code) ? net::JoinCodeFromText(parser.value(code).toStdString(), &codeWhy) : std::nullopt;
        if (parser.isSet(code) && !givenCode)
            return refuse(Tr(QT_TRANSLATE_NOOP("CommandLine", "--code cannot be used: %1"))
                              .arg(Tr(codeWhy, "TNetSession")));
        const QString joinText = invitationArgument.isEmpty() ? parser.value(join) : invitationArgument;
        if (net::LooksLikeInvitation(joinText.toStdString())) {
            std::string why;
            const auto invitation = net::ParseInvitation(joinText.toStdString(), &why);
            if (!invitation)
                return refuse(Tr(QT_TRANSLATE_NOOP("CommandLine", "The invitation cannot be used: %1"))
                                  .arg(Tr(why.c_str(), "TInvitation")));
            if (givenCode && *givenCode != invitation->Code)
                return refuse(Tr(QT_TRANSLATE_NOOP("CommandLine", "--code differs from the invitation's code.")));
            // The port stays 0: the invitation carries its own.
            result.JoinAddress = QString::fromStdString(net::ToText(*invitation));
            result.JoinCode = QString::fromStdString(net::ToString(invitation->Code));
        } else if (parser.isSet(join)) {
            QString address;
            std::uint16_t port = 0;
            if (!ParseHostAndPort(parser.value(join), &address, &port))
                return refuse(Tr(QT_TRANSLATE_NOOP("CommandLine", "--join takes a host name or address, perhaps with :PORT (1 to 65535).")));
            result.JoinAddress = address;
            result.JoinPort = port;
        }
        if (parser.isSet(code)) {
            if (!parser.isSet(host) && !parser.isSet(join) && invitationArgument.isEmpty())
                return refuse(Tr(QT_TRANSLATE_NOOP("CommandLine", "--code goes with --host or --join.")));
            if (result.JoinCode.isEmpty())
                result.JoinCode = parser.value(code);
        }
        if (parser.isSet(stun)) {
            QString server;
            std::uint16_t port = 0;
            if (!parser.isSet(host) && result.JoinAddress.isEmpty())
                return refuse(Tr(QT_TRANSLATE_NOOP("CommandLine", "--stun goes with --host or --join.")));
            if (!ParseHostAndPort(parser.value(stun), &server, &port))
                return refuse(Tr(QT_TRANSLATE_NOOP("CommandLine", "--stun takes a server's name or address, perhaps with :PORT (1 to 65535).")));
            result.StunServer = parser.value(stun);
        }
        for (const QCommandLineOption* o : {&turn, &turnUser, &turnPasswordFile})
            if (parser.isSet(*o) && !parser.isSet(host) && result.JoinAddress.isEmpty())
                return refuse(Tr(QT_TRANSLATE_NOOP("CommandLine", "--turn, --turn-user and --turn-password-file go with --host or --join.")));
        if (parser.isSet(turn)) {
            QString server;
            std::uint16_t port = 0;
            if (!ParseHostAndPort(parser.value(turn), &server, &port))
                return refuse(Tr(QT_TRANSLATE_NOOP("CommandLine", "--turn takes a server's name or address, perhaps with :PORT (1 to 65535).")));
            result.TurnServer = parser.value(turn);
        }
        if (parser.isSet(turnUser)) {
            if (parser.value(turnUser).isEmpty())
                return refuse(Tr(QT_TRANSLATE_NOOP("CommandLine", "--turn-user takes the user name on the TURN server.")));
            result.TurnUser = parser.value(turnUser);
        }
        if (parser.isSet(turnPasswordFile)) {
            if (parser.value(turnPasswordFile).isEmpty())
                return refuse(Tr(QT_TRANSLATE_NOOP("CommandLine", "--turn-password-file takes the name of a file.")));
            result.TurnPasswordFile = parser.value(turnPasswordFile);
        }
        result.PortMapping = !parser.isSet(noPortMapping);
    }
    return result;
}
