// SPDX-License-Identifier: MIT
// The program: the About box first, then the three windows (shell/startup.h),
// then the message loop. The gallery is saved when play is over.
#include "audio/sound.h"
#include "platform/appexcept.h"
#include "platform/configdir.h"
#include "platform/terminaltext.h"
#include "shell/abwing.h"
#include "shell/commandline.h"
#include "shell/records.h"
#include "shell/verify.h"
#include "shell/quitsignal.h"
#include "shell/soundcontrol.h"
#include "shell/startup.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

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
        TPrivateSettings privateSettings;
        return VerifyRecordFile(commandLine.Verify, stdout, stderr);
    }
    ExitOnNoDisplay();
    QApplication app(argc, argv);
    DisplayFound();
    // Playing a record is only looking, as checking one is.
    std::optional<TPrivateSettings> privateSettings;
    if (!commandLine.Replay.isEmpty())
        privateSettings.emplace();
    std::optional<TGameRecord> replay;
    if (!commandLine.Replay.isEmpty()) {
        QString error;
        replay = records::Load(commandLine.Replay, &error);
        if (!replay) {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Zarnok"), error, QMessageBox::Ok);
            box.setTextFormat(Qt::PlainText);
            box.exec();
            PrintToTerminal(stderr, error);
            return 1;
        }
    }
    // A logout ends the program through the end of its loop, which saves the gallery.
    QuitOnTerminationSignals(app);
    QApplication::setApplicationName(QStringLiteral("Zarnok"));
    // The desktop ties the windows to the menu entry and its icon by the
    // desktop id (Wayland's app id); the icon comes from the installed theme
    // and is simply absent in a build tree.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZARNOK_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(ZARNOK_APP_ID)));

    // The sound outlives the windows, whose game it listens to; made before
    // the About box, where M already mutes.
    TSound sound;
    sound.LoadSettings();
    TAboutRequests about;
    if (!replay) {
        about = ShowAboutWinG([&sound] {
            sound.ToggleMute();
            sound.SaveSettings();
        });
    } else {
        // The X11 plug-in names every window's class (WM_CLASS, by which
        // panels find the menu entry) after the application as it is called
        // when the first window is made: the About box in a normal start. A
        // replay shows none, so a window is made here, never shown.
        QWindow first;
        first.create();
    }

    // The title goes in as the application's name, not its display name: on
    // X11 Qt adds a display name to the end of every window caption, which
    // would spoil the captions the game sets ("Zarnok", "Player 1", ...).
    // Message boxes still find it through applicationDisplayName().
    QApplication::setApplicationName(QStringLiteral("Zarnok - Velmora Edition"));

    TProgramWindows windows(TfrmScores::DefaultIniFileName(), replay ? TGalleryFile::OnlyRead : TGalleryFile::Kept);
    ConnectSound(sound, *windows.main);
    if (!windows.scores->LoadError().isEmpty())
        QMessageBox::warning(nullptr, QApplication::applicationDisplayName(), windows.scores->LoadError());

    windows.main->ProgramPath = QCoreApplication::applicationFilePath();
    if (replay)
        windows.main->StartReplay(std::move(*replay));
    if (commandLine.HostPort > 0 || !commandLine.JoinAddress.isEmpty()) {
        TOnlineRequest online;
        online.Host = commandLine.HostPort > 0;
        online.Port = std::uint16_t(online.Host ? commandLine.HostPort : net::DefaultPort);
        if (!online.Host)
            online.Address = commandLine.JoinAddress + QStringLiteral(":") + QString::number(commandLine.JoinPort);
        online.Code = commandLine.JoinCode;
        // Joining needs the code: without it the dialog asks first.
        online.StartAtOnce = online.Host || !online.Code.isEmpty();
        windows.main->RequestOnlineAtStart(online);
    }
    if (about.FullScreen)
        windows.main->showFullScreen();
    else
        windows.main->show();
    // Once the window is up, so that finding a device never holds it back.
    QTimer::singleShot(0, windows.main.get(), [&sound] { sound.Start(); });
    const int rc = QApplication::exec();
    windows.main->KeepWindowSize();

    // Saved here rather than left to the destructor, so that a refused write
    // is shown to the player instead of passing unseen.
    try {
        windows.scores->FormDestroy();
    } catch (...) {
        HandleApplicationException(windows.scores.get(), std::current_exception());
    }
    return rc;
}
