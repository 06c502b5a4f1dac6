// SPDX-License-Identifier: MIT
// TSoundControl: what the player does to the sound from the main window.
// M mutes and unmutes (it is no player's key) and the choice is kept in the
// game's own settings; while the program is in the background every voice
// holds, and picks up again when it comes back; while a box is up over the
// window (the game stopped under it) the hums hold.
//
// Ownership: refers to the sound and the window; the sound must outlive it.
// It filters the application's events for as long as it lives. ConnectSound
// makes one owned by the main window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class TSound;
class TfrmMain;

class TSoundControl : public QObject {
public:
    TSoundControl(TSound& sound, QWidget* window, QObject* parent = nullptr);
    ~TSoundControl() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TSound& Sound;
    QPointer<QWidget> Window;
};

// Everything between the sound and the main window in one place: the game's
// events, the pause, M and the focus, and the hums holding under a box. The
// sound must outlive the window.
void ConnectSound(TSound& sound, TfrmMain& main);
