// SPDX-License-Identifier: MIT
// TPause: the rules of a pause that both players end together.
//
// A pause starts with the players who are still in play; each of them says
// "ready" with their own fire key, and once every one of them has, a short
// count runs and the game goes on. P ends a pause at once. The count is in
// milliseconds of the wall clock handed in by whoever runs the pause, so a
// test can step it.
//
// A plain value: it owns nothing and knows nothing of windows or timers.
#pragma once

#include "game/playerkeys.h"

class TPause {
public:
    enum class TState { Running, Waiting, Counting };

    // How long the count runs once everyone is ready: "3, 2, 1", a second
    // each, long enough to get the hands back on the keys.
    static constexpr int CountMs = 3000;
    static constexpr int CountStepMs = 1000;

    // Pauses (again): everyone in play must say ready afresh. With no one in
    // play, the game simply waits for P.
    void Start(bool player1InPlay, bool player2InPlay);
    // Over at once.
    void Stop() { state_ = TState::Running; }

    TState State() const { return state_; }
    bool Paused() const { return state_ != TState::Running; }
    bool Needed(int player) const { return needed_[player - 1]; }
    bool IsReady(int player) const { return ready_[player - 1]; }
    int CountLeftMs() const { return state_ == TState::Counting ? countLeft_ : 0; }
    // The number the count shows: whole seconds left, rounded up (3, 2, 1).
    int CountShown() const { return (CountLeftMs() + CountStepMs - 1) / CountStepMs; }

    // The player pressed their fire key. A player out of play, or a press
    // during the count, changes nothing.
    void Ready(int player);
    // Time passes; true when the count has just run out (the pause is over).
    bool Step(int elapsedMs);

private:
    TState state_ = TState::Running;
    bool needed_[PlayerCount] = {false, false};
    bool ready_[PlayerCount] = {false, false};
    int countLeft_ = 0;
};
