// SPDX-License-Identifier: MIT
#include "shell/pause.h"

// Takes a pause from Waiting through Counting to Running. Start notes who must agree, Ready begins
// the count once they all have, and Step runs it down.
void TPause::Start(bool player1InPlay, bool player2InPlay)
{
    state_ = TState::Waiting;
    needed_[0] = player1InPlay;
    needed_[1] = player2InPlay;
    ready_[0] = ready_[1] = false;
    countLeft_ = 0;
}

void TPause::Ready(int player)
{
    if (state_ != TState::Waiting || !needed_[player - 1])
        return;
    ready_[player - 1] = true;
    bool all = true;
    bool anyone = false;
    for (int p = 0; p < PlayerCount; ++p) {
        all = all && (!needed_[p] || ready_[p]);
        anyone = anyone || needed_[p];
    }
    if (all && anyone) {
        state_ = TState::Counting;
        countLeft_ = CountMs;
    }
}

bool TPause::Step(int elapsedMs)
{
    if (state_ != TState::Counting || elapsedMs <= 0)
        return false;
    countLeft_ -= elapsedMs;
    // Steps of 1000 from 3000 leave 2000, then 1000; the third returns true, and later ones find
    // Running and return false.
    if (countLeft_ > 0)
        return false;
    state_ = TState::Running;
    countLeft_ = 0;
    return true;
}
