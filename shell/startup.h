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

#include <memory>

class TProgramWindows {
public:
    // The gallery keeps its scores in IniFileName.
    explicit TProgramWindows(const QString& IniFileName = TfrmScores::DefaultIniFileName());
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
