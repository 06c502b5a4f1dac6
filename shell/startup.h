// SPDX-License-Identifier: MIT
// TProgramWindows: the program's three windows, made once, in the order the
// game relies on: the main window, the picture window (which must exist
// before the main window is first shown) and the gallery (before the first
// game ends). The main window is handed the other two; nothing reaches a
// window through a global.
//
// Ownership: this object owns the three windows. They go in the reverse of
// the order they came, the main window first (its sprites and modal boxes
// may still reach the other two), then the gallery, then the picture window.
// The gallery is not saved here: the program saves it first (FormDestroy),
// where a refused write can still be shown.
#pragma once

#include "shell/main.h"
#include "shell/palette.h"
#include "shell/score.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

struct TCommandLine;

class TProgramWindows {
public:
    // The gallery keeps its scores in IniFileName (OnlyRead: shows them).
    explicit TProgramWindows(const QString& IniFileName = TfrmScores::DefaultIniFileName(),
                             TGalleryFile GalleryUse = TGalleryFile::Kept);
    ~TProgramWindows();

    TProgramWindows(const TProgramWindows&) = delete;
    TProgramWindows& operator=(const TProgramWindows&) = delete;

    // A new main window in place of the old one (which goes first), handed
    // the same picture window and gallery. Not shown.
    void ReplaceMain();

    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<TfrmPalette> palette;
    std::unique_ptr<TfrmScores> scores;
};

// A process that plays a record or checks one leaves our settings file as it
// is: while this object lives, the settings are a private copy of the
// player's, so that such a process starts with the player's view, volume and
// keys, and whatever it changes (F11, M, Controls, a record's mark) goes with
// it. The game's own process, running beside it, keeps the real file.
//
// Ownership: owns the copy and its temporary folder; puts back the settings
// file name it found when it goes. Made before anything reads the settings.
class TPrivateSettings {
public:
    TPrivateSettings();
    ~TPrivateSettings();

    TPrivateSettings(const TPrivateSettings&) = delete;
    TPrivateSettings& operator=(const TPrivateSettings&) = delete;

private:
    QTemporaryDir folder_;
    QString previous_;
};

// The game as the program runs it, once the command line is read and the
// application object made: the About box (not for a record played), the
// windows, the message loop; after it, the game in play kept should a
// termination signal have ended the loop, and the gallery saved. Signals
// (shell/quitsignal.h) end it at any box. ProgramPath is the program, for
// the replays and record checks it starts (empty: none). The exit code.
int RunProgram(const TCommandLine& CommandLine, const QString& ProgramPath);
