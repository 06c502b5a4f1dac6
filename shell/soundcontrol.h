// TSoundControl: what the player does to the sound from the main window.
// M mutes and unmutes (it is no player's key) and the choice is kept in the
// game's own settings; while the program is in the background every voice
// holds, and picks up again when it comes back; while a box is up over the
// window (the game stopped under it) the hums hold.
//
// Ownership: refers to the sound and the window, which must outlive it; it
// filters the application's events for as long as it lives.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class TSound;

class TSoundControl : public QObject {
public:
    TSoundControl(TSound& sound, QWidget* window);
    ~TSoundControl() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TSound& Sound;
    QPointer<QWidget> Window;
};
