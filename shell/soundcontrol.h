// SPDX-License-Identifier: MIT
// TSoundControl: what the player does to the sound from the main window.
// M mutes and unmutes (it is no player's key), and so does the Sound entry
// of the window's context menu, which also sets the volume; both choices
// are kept in the game's own settings, and a small mark in the board's
// corner says the game is muted. While the program is in the background
// every voice holds, and picks up again when it comes back; while a box is
// up over the window (the game stopped under it) the hums hold.
//
// Ownership: refers to the sound and the window; the sound must outlive it.
// It takes M from the key router and watches the window and the board for
// as long as it lives. The menu
// belongs to the window and the mark to the board (or the window); both go
// with this control. ConnectSound makes one owned by the main window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;
class TSound;
class TfrmMain;

class TSoundControl : public QObject {
public:
    // Board: where the mute mark goes (its top right corner); none: the window.
    TSoundControl(TSound& sound, QWidget* window, QObject* parent = nullptr, QWidget* board = nullptr);
    ~TSoundControl() override;

    // The volumes the menu offers, in percent.
    static constexpr int Volumes[] = {100, 80, 60, 40, 20};

    void ToggleMute();
    // Unmutes as well: a player who picks a volume means to hear it.
    void SetVolume(int percent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The menu's ticks and the mark, as the sound has it now.
    void ShowState();
    void PlaceMark();
    // The key router's look at a key: M, where it is the program's.
    bool MuteKey(QObject* watched, QEvent* event);

    TSound& Sound;
    QPointer<QWidget> Window;
    QPointer<QWidget> Board;
    QPointer<QMenu> Menu;
    QPointer<QAction> MuteEntry;
    QPointer<QWidget> Mark;
};

// Everything between the sound and the main window in one place: the game's
// events, the pause, M and the focus, the hums holding under a box, the
// Sound menu and the mute mark. The sound must outlive the window.
void ConnectSound(TSound& sound, TfrmMain& main);
