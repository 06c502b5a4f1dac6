// The program: the About box first, then the three windows in the order the
// game relies on (the picture window must exist before the main window is
// first shown, the gallery before the first game ends), then the message
// loop. The gallery is saved when its window goes at the end.
#include "platform/appexcept.h"
#include "shell/abwing.h"
#include "shell/commandline.h"
#include "shell/main.h"
#include "shell/palette.h"
#include "shell/score.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    // Before QApplication, which would need a display even for --help.
    const TCommandLine commandLine = ParseCommandLine(ArgumentsOf(argc, argv));
    if (commandLine.Exit) {
        std::fputs(commandLine.Output.toLocal8Bit().constData(), stdout);
        std::fputs(commandLine.Errors.toLocal8Bit().constData(), stderr);
        return commandLine.ExitCode;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zarnok"));

    ShowAboutWinG();

    // The title goes in as the application's name, not its display name: on
    // X11 Qt adds a display name to the end of every window caption, which
    // would spoil the captions the game sets ("Zarnok", "Player 1", ...).
    // Message boxes still find it through applicationDisplayName().
    QApplication::setApplicationName(QStringLiteral("Zarnok - Velmora Edition"));

    auto main = std::make_unique<TfrmMain>();
    auto palette = std::make_unique<TfrmPalette>();
    frmPalette = palette.get();
    auto scores = std::make_unique<TfrmScores>();
    frmScores = scores.get();
    if (!scores->LoadError().isEmpty())
        QMessageBox::warning(nullptr, QApplication::applicationDisplayName(), scores->LoadError());

    main->show();
    const int rc = QApplication::exec();

    // Saved here rather than left to the destructor, so that a refused write
    // is shown to the player instead of passing unseen.
    try {
        scores->FormDestroy();
    } catch (...) {
        HandleApplicationException(scores.get(), std::current_exception());
    }
    scores.reset();
    frmScores = nullptr;
    palette.reset();
    frmPalette = nullptr;
    main.reset();
    return rc;
}
