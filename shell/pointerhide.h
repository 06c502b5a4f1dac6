// SPDX-License-Identifier: MIT
// TPointerHider: the mouse pointer leaves the playfield once it has stood
// still for a while (IdleMs) while the game is being played, in a window or
// full screen, and is back at its next movement, or as soon as play stops
// (a pause, a box, the end of a game) so that it is there to click with.
//
// Ownership: a child of its window; it refers to the window and its native
// window, where the mouse's movements arrive whatever widget lies under the
// pointer, and watches the events of both.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

class TPointerHider : public QObject {
    Q_OBJECT
public:
    static constexpr int IdleMs = 1000;

    // Playing: whether the game is being played at this moment.
    TPointerHider(QWidget* Window, std::function<bool()> Playing, int Idle = IdleMs);

    bool Hidden() const { return hidden_; }
    // Looks again: hides the pointer or brings it back. Its own timer calls
    // it when the pointer is due to go, when a box blocks the window or it
    // loses the keyboard, and otherwise once a second; a test may call it
    // at once.
    void Check();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Watch();
    void SetHidden(bool Hidden);

    QWidget* window_;
    QPointer<QWindow> native_;
    std::function<bool()> playing_;
    int idle_;
    QElapsedTimer still_;
    QTimer look_;
    bool hidden_ = false;
};
