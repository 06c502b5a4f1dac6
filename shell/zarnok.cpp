// The program: the About box first, then the three windows (shell/startup.h),
// then the message loop. The gallery is saved when play is over.
#include "audio/sound.h"
#include "platform/appexcept.h"
#include "platform/configdir.h"
#include "shell/abwing.h"
#include "shell/commandline.h"
#include "shell/quitsignal.h"
#include "shell/soundcontrol.h"
#include "shell/startup.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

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
    QApplication app(argc, argv);
    // A logout ends the program through the end of its loop, which saves the gallery.
    QuitOnTerminationSignals(app);
    QApplication::setApplicationName(QStringLiteral("Zarnok"));
    // The desktop ties the windows to the menu entry and its icon by the
    // desktop id (Wayland's app id); the icon comes from the installed theme
    // and is simply absent in a build tree.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZARNOK_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(ZARNOK_APP_ID)));

    ShowAboutWinG();

    // The title goes in as the application's name, not its display name: on
    // X11 Qt adds a display name to the end of every window caption, which
    // would spoil the captions the game sets ("Zarnok", "Player 1", ...).
    // Message boxes still find it through applicationDisplayName().
    QApplication::setApplicationName(QStringLiteral("Zarnok - Velmora Edition"));

    // The sound outlives the windows, whose game it listens to.
    TSound sound;
    sound.LoadSettings();
    TProgramWindows windows;
    windows.main->Game.SetEvents(&sound);
    TSoundControl soundControl(sound, windows.main.get());
    if (!windows.scores->LoadError().isEmpty())
        QMessageBox::warning(nullptr, QApplication::applicationDisplayName(), windows.scores->LoadError());

    windows.main->show();
    // Once the window is up, so that finding a device never holds it back.
    QTimer::singleShot(0, windows.main.get(), [&sound] { sound.Start(); });
    const int rc = QApplication::exec();

    // Saved here rather than left to the destructor, so that a refused write
    // is shown to the player instead of passing unseen.
    try {
        windows.scores->FormDestroy();
    } catch (...) {
        HandleApplicationException(windows.scores.get(), std::current_exception());
    }
    return rc;
}
