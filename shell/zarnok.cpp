// SPDX-License-Identifier: MIT
// The program: the command line, a record checked without a window, or the
// game with its windows (RunProgram, shell/startup.h).
#include "net/portmap.h"
#include "platform/configdir.h"
#include "shell/commandline.h"
#include "shell/quitsignal.h"
#include "shell/startup.h"
#include "shell/translations.h"
#include "shell/verify.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <optional>

int main(int argc, char** argv)
{
    // Before QApplication, which would need a display even for --help.
    const TCommandLine commandLine = ParseCommandLine(ArgumentsOf(argc, argv));
    if (commandLine.Exit) {
        std::fputs(commandLine.Output.toLocal8Bit().constData(), stdout);
        std::fputs(commandLine.Errors.toLocal8Bit().constData(), stderr);
        return commandLine.ExitCode;
    }

    DropUnusableTempFolder();
    // Checking a record needs no window, no display and no platform plug-in:
    // the game plays on a field of its own. It is only looking: the game's
    // own process may be running beside this one, and it keeps the files.
    if (!commandLine.Verify.isEmpty()) {
        QCoreApplication app(argc, argv);
        InstallTranslations();
        TPrivateSettings privateSettings;
        return VerifyRecordFile(commandLine.Verify, stdout, stderr);
    }
    ExitOnNoDisplay();
    QApplication app(argc, argv);
    DisplayFound();
    InstallTranslations();
    // Playing a record is only looking, as checking one is.
    std::optional<TPrivateSettings> privateSettings;
    if (!commandLine.Replay.isEmpty())
        privateSettings.emplace();
    // A logout ends the program through the end of its loop, which keeps the
    // game and saves the gallery.
    QuitOnTerminationSignals(app);
    QApplication::setApplicationName(QStringLiteral("Zarnok"));
    // The desktop ties the windows to the menu entry and its icon by the
    // desktop id (Wayland's app id); the icon comes from the installed theme
    // and is simply absent in a build tree.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZARNOK_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(ZARNOK_APP_ID)));
    const int rc = RunProgram(commandLine, QCoreApplication::applicationFilePath());
    // A port the router opened for a game hosted in this run is closed
    // again before the program goes, by a signal too: the windows are gone
    // by now, and with them the sessions that held the mappings.
    net::portmap::FinishRemovals();
    return rc;
}
