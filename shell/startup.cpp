// SPDX-License-Identifier: MIT
#include "shell/startup.h"

#include "audio/sound.h"
#include "platform/appexcept.h"
#include "platform/appsettings.h"
#include "platform/terminaltext.h"
#include "shell/abwing.h"
#include "shell/commandline.h"
#include "shell/onlineinvite.h"
#include "shell/quitsignal.h"
#include "shell/records.h"
#include "shell/soundcontrol.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <optional>

TProgramWindows::TProgramWindows(const QString& IniFileName, TGalleryFile GalleryUse)
{
    main = std::make_unique<TfrmMain>();
    palette = std::make_unique<TfrmPalette>();
    scores = std::make_unique<TfrmScores>(nullptr, IniFileName, GalleryUse);
    main->SetWindows(palette.get(), scores.get());
    scores->SetMainWindow(main.get());
}

TProgramWindows::~TProgramWindows()
{
    main.reset();
    scores.reset();
    palette.reset();
}

void TProgramWindows::ReplaceMain()
{
    main.reset();
    main = std::make_unique<TfrmMain>();
    main->SetWindows(palette.get(), scores.get());
    scores->SetMainWindow(main.get());
}

TPrivateSettings::TPrivateSettings() : previous_(AppSettingsFileName())
{
    // No folder for the copy: a name under a file, which no file can have,
    // so that nothing is read and every write fails. The player's settings
    // are missed, never written.
    const QString copy = folder_.isValid() ? folder_.filePath(QStringLiteral("zarnok.ini"))
                                           : QStringLiteral("/dev/null/zarnok.ini");
    {
        const auto from = OpenAppSettings();
        QSettings to(copy, QSettings::IniFormat);
        for (const QString& key : from->allKeys())
            to.setValue(key, from->value(key));
    }
    SetAppSettingsFileName(copy);
}

TPrivateSettings::~TPrivateSettings() { SetAppSettingsFileName(previous_); }

int RunProgram(const TCommandLine& CommandLine, const QString& ProgramPath)
{
    std::optional<TGameRecord> replay;
    if (!CommandLine.Replay.isEmpty()) {
        QString error;
        replay = records::Load(CommandLine.Replay, &error);
        if (!replay) {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Zarnok"), error, QMessageBox::Ok);
            box.setTextFormat(Qt::PlainText);
            box.exec();
            PrintToTerminal(stderr, error);
            return 1;
        }
    }
    // The sound outlives the windows, whose game it listens to; made before
    // the About box, where M already mutes.
    TSound sound;
    sound.LoadSettings();
    TAboutRequests about;
    if (!replay) {
        about = ShowAboutWinG(
            [&sound] {
                sound.ToggleMute();
                sound.SaveSettings();
            },
            ProgramPath);
    } else {
        // The X11 plug-in names every window's class (WM_CLASS, by which
        // panels find the menu entry) after the application as it is called
        // when the first window is made: the About box in a normal start. A
        // replay shows none, so a window is made here, never shown.
        QWindow first;
        first.create();
    }
    // A signal at the About box: no window has been made, nothing is in play.
    if (TerminationRequested())
        return 0;

    // The title goes in as the application's name, not its display name: on
    // X11 Qt adds a display name to the end of every window caption, which
    // would spoil the captions the game sets ("Zarnok", "Player 1", ...).
    // Message boxes still find it through applicationDisplayName().
    QApplication::setApplicationName(QStringLiteral("Zarnok - Velmora Edition"));

    TProgramWindows windows(TfrmScores::DefaultIniFileName(), replay ? TGalleryFile::OnlyRead : TGalleryFile::Kept);
    ConnectSound(sound, *windows.main);
    if (!windows.scores->LoadError().isEmpty() && !TerminationRequested())
        QMessageBox::warning(nullptr, QApplication::applicationDisplayName(), windows.scores->LoadError());

    windows.main->ProgramPath = ProgramPath;
    if (!CommandLine.PortMapping)
        TInvitationPanel::TurnOffPortMapping();
    if (replay)
        windows.main->StartReplay(std::move(*replay));
    if (CommandLine.HostPort > 0 || !CommandLine.JoinAddress.isEmpty()) {
        TOnlineRequest online;
        online.Host = CommandLine.HostPort > 0;
        online.Port = std::uint16_t(online.Host ? CommandLine.HostPort : net::DefaultPort);
        if (!online.Host)
            online.Address = CommandLine.JoinPort == 0 // an invitation
                                 ? CommandLine.JoinAddress
                                 : CommandLine.JoinAddress + QStringLiteral(":") + QString::number(CommandLine.JoinPort);
        online.StunServer = CommandLine.StunServer;
        online.TurnServer = CommandLine.TurnServer;
        online.TurnUser = CommandLine.TurnUser;
        online.TurnPasswordFile = CommandLine.TurnPasswordFile;
        online.Code = CommandLine.JoinCode;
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
    // A signal at a box before the loop (the gallery could not be read, say)
    // ends the program before anything is played.
    const int rc = TerminationRequested() ? 0 : QApplication::exec();
    if (TerminationRequested())
        windows.main->KeepGameAfterSignal();
    windows.main->KeepWindowSize();

    // Saved here rather than left to the destructor, so that a refused write
    // is shown to the player instead of passing unseen; after a signal,
    // where no box can be shown, on the terminal.
    try {
        windows.scores->FormDestroy();
    } catch (...) {
        if (TerminationRequested())
            PrintToTerminal(stderr, ExceptionMessage(std::current_exception()));
        else
            HandleApplicationException(windows.scores.get(), std::current_exception());
    }
    return rc;
}
