// The program's three windows as its start-up makes them, for tests that play
// the real game frame by frame: the picture window, the gallery on a settings
// file of the test's own, and the main window.
//
// Ownership: this object owns the three windows and sets the globals
// frmPalette and frmScores while they live. The windows go in the reverse
// order, main window first (its sprites and modal boxes may still reach the
// other two), and the globals are cleared with them.
#pragma once

#include "components/chronome.h"
#include "platform/keystate.h"
#include "platform/random.h"
#include "shell/main.h"
#include "shell/palette.h"
#include "shell/score.h"

#include <QString>

#include <cstdint>
#include <memory>

class TGameWindows {
public:
    explicit TGameWindows(const QString& IniFile)
        : palette(std::make_unique<TfrmPalette>()), scores(std::make_unique<TfrmScores>(nullptr, IniFile))
    {
        frmPalette = palette.get();
        frmScores = scores.get();
    }

    ~TGameWindows()
    {
        main.reset();
        scores.reset();
        frmScores = nullptr;
        palette.reset();
        frmPalette = nullptr;
        ClearKeyState();
    }

    TGameWindows(const TGameWindows&) = delete;
    TGameWindows& operator=(const TGameWindows&) = delete;

    // A new main window in place of the old one, shown for the first time
    // with the generator seeded: its first game starts and announces wave 1.
    // Frames then come from the test alone: the frame timer is made so slow
    // that it never ticks in while a modal box pumps messages.
    void NewMain(std::uint32_t Seed)
    {
        main.reset();
        main = std::make_unique<TfrmMain>();
        main->Timer1->SetInterval(60000);
        ClearKeyState();
        SetRandSeed(Seed);
        main->FormShow();
    }

    std::unique_ptr<TfrmPalette> palette;
    std::unique_ptr<TfrmScores> scores;
    std::unique_ptr<TfrmMain> main;
};
