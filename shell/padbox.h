// SPDX-License-Identifier: MIT
// TPadBoxAnswer: lets a player on a pad answer the game's boxes (a wave
// announced, game over, "Play Again?", the gallery) without the keyboard: A
// or Start is OK or Yes, B is No.
//
// As with the key guard, a box is answered only by a press made after it
// opened: a button held from play never counts, and for the first
// GuardPolls polls (300 ms) every press is shut out, so fire hammered as the
// last ship dies does not answer "Play Again?". A press while the attract
// mode plays stops the show and answers nothing.
//
// Ownership: a child of its box, made by the window's TPadHost (which
// outlives the box) when one of the window's message boxes is first shown;
// it polls the pads on a timer of its own while the box is up.
#pragma once

#include <QObject>
#include <QTimer>

class QDialog;
class TPadHost;

class TPadBoxAnswer : public QObject {
    Q_OBJECT
public:
    static constexpr int PollMs = 20;
    static constexpr int GuardPolls = 15;

    TPadBoxAnswer(QDialog* Box, TPadHost* Pads);

    // One look at the pads; the timer calls it every PollMs, tests may too.
    void Poll();

private:
    void Answer(bool yes);

    QDialog* box_;
    TPadHost* pads_;
    QTimer timer_;
    int polls_ = 0;
};
