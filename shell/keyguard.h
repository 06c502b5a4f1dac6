// SPDX-License-Identifier: MIT
// TKeyGuard: keeps keys meant for the game from answering a box that opens
// while the players' hands are still on the keyboard.
//
// The player keys include Escape, Shift and Control, and a box that pops up
// as the last ship dies gets whatever is still held: auto-repeats of
// Escape would cancel a name box, close the gallery and answer "Play
// Again?" with No. Once installed on a box, the guard lets a key through
// only when it is pressed afresh:
// - an auto-repeat is never let through, and a key seen repeating (held
//   down since before the box opened) stays shut out until it is let go.
//   A release and a press of one key at the same moment are an auto-repeat
//   too, flagged or not: the X server sends repeats as such pairs, and Qt
//   now and then delivers one unflagged, which would look like the key let
//   go and pressed afresh;
// - for a short while after the box is shown (GuardMs) every press is
//   shut out, and a press in that while starts the while again, so a key
//   hammered through the end of a game does not answer the box either.
//   The while is measured by the key events' own times (the window
//   system's), not by when the program gets round to them: after a stall
//   (the machine busy, the process stopped) the presses of a hammered key
//   arrive all at once but still lie a few milliseconds apart. A press
//   anywhere in the program starts it again, not only one that reaches the
//   box, and so does the box getting the keyboard back: presses made while
//   another window had it were never seen.
// Releases always pass, and nothing but keys is touched: mouse clicks, texts,
// buttons and defaults stay as the box has them. Each showing of the box
// starts the guard again, so one guard serves a window shown many times.
//
// Ownership: the guard is a child of its box and dies with it. It is the key
// router's first consumer (input/keyrouter.h), for as long as it lives, and
// watches its box for being shown.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <bitset>

class QKeyEvent;

class TKeyGuard : public QObject {
    Q_OBJECT
public:
    // How long after a box appears before a fresh press counts, in ms.
    static constexpr qint64 GuardMs = 300;

    // Installs a guard on Box (once; a second call gives back the first guard).
    static TKeyGuard* Install(QWidget* Box);

    // The clock the guard reads when it handles an event, in ms (the key
    // router's); nullptr puts back the monotonic clock. For tests, which
    // must not wait for the guard in real time.
    using Clock = qint64 (*)();
    static void SetClock(Clock clock);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TKeyGuard(QWidget* box);
    void Arm();
    bool InBox(QObject* watched) const;
    // The router's look at a key on its way: true to keep it from the box.
    bool Judge(QObject* watched, QEvent* event);
    // True when the press at this time (the window system's) is to be kept
    // from the box.
    bool ShutOut(int virtualKey, bool autoRepeat, qint64 at, bool counts);
    // True when the press comes at the very moment its key was let go.
    bool RepeatPair(int virtualKey, const QKeyEvent* press) const;

    QPointer<QWidget> box_;
    // Presses before this time (the window system's) are shut out.
    qint64 OpenAt() const;
    qint64 shownAt_ = 0;      // by our clock, when the box was shown or got the keyboard
    qint64 pressedUntil_ = 0; // by the window system's, a guard time after the last press
    std::bitset<256> stale_; // keys held or pressed too soon, until let go
    int releasedKey_ = 0;     // the last key let go in the box,
    quint64 releasedAt_ = 0;  // and when (window system time; 0 unknown)
};
