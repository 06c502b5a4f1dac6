// SPDX-License-Identifier: MIT
#include "shell/startup.h"

TProgramWindows::TProgramWindows(const QString& IniFileName)
{
    main = std::make_unique<TfrmMain>();
    palette = std::make_unique<TfrmPalette>();
    scores = std::make_unique<TfrmScores>(nullptr, IniFileName);
    main->SetWindows(palette.get(), scores.get());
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
}
