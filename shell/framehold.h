// SPDX-License-Identifier: MIT
// TFrameHold: no frame of the game runs while one of these lives.
//
// The frame timer is switched off when the hold is made and switched on
// again when it goes, if it was on before; so holds nest, and a hold made
// while the frames are already stopped (a wave being announced) leaves them
// stopped. Anything that makes the game wait on the players (a question, the
// gallery, a pause) holds the frames this way.
//
// Ownership: the hold only refers to the timer, which must outlive it.
#pragma once

#include "components/chronome.h"

class TFrameHold {
public:
    explicit TFrameHold(TChronomer& Timer) : timer_(Timer), wasOn_(Timer.Enabled()) { timer_.SetEnabled(false); }
    ~TFrameHold()
    {
        if (wasOn_)
            timer_.SetEnabled(true);
    }

    // The frames stay stopped when the hold goes: the game has ended under it.
    void KeepStopped() { wasOn_ = false; }

    TFrameHold(const TFrameHold&) = delete;
    TFrameHold& operator=(const TFrameHold&) = delete;

private:
    TChronomer& timer_;
    bool wasOn_;
};
