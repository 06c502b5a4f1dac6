// SPDX-License-Identifier: MIT
// The program's three windows as its start-up makes them (TProgramWindows),
// for tests that play the real game frame by frame, with the gallery on a
// settings file of the test's own, and what tells their boxes apart.
//
// Ownership: as TProgramWindows; the key-state table is cleared as they go.
#pragma once

#include "components/chronome.h"
#include "platform/keystate.h"
#include "platform/random.h"
#include "shell/score.h"
#include "shell/startup.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QString>

#include <cstdint>

class TGameWindows : public TProgramWindows {
public:
    explicit TGameWindows(const QString& IniFile) : TProgramWindows(IniFile) {}

    ~TGameWindows() { ClearKeyState(); }

    // A new main window in place of the old one, shown for the first time
    // with the generator seeded: its first game starts and announces wave 1.
    // Frames then come from the test alone: the frame timer is made so slow
    // that it never ticks in while a modal box pumps messages.
    void NewMain(std::uint32_t Seed)
    {
        ReplaceMain();
        main->Timer1->SetInterval(60000);
        ClearKeyState();
        SetRandSeed(Seed);
        main->FormShow();
    }
};

// Which box of the game this is, as a test's table names it: a message
// box by its text, a name box by its caption, "gallery", or else its class.
inline QString KindOf(QWidget* box)
{
    if (auto* m = qobject_cast<QMessageBox*>(box))
        return m->text();
    if (auto* i = qobject_cast<QInputDialog*>(box))
        return i->windowTitle();
    if (qobject_cast<TfrmScores*>(box))
        return QStringLiteral("gallery");
    return QString::fromLatin1(box->metaObject()->className());
}
