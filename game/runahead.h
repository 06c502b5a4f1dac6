// SPDX-License-Identifier: MIT
// TRunAhead: the picture of the frame after the one just run, drawn into the
// field's buffer while the game stays where it is.
//
// A frame draws and moves its sprites first and runs its rules (the players'
// keys among them) last, so a key shows only in the picture of the frame
// after the one that read it. Run right after a frame, this saves the game,
// draws and moves the sprites as the next frame will, and puts the game back:
// the buffer then holds the picture the next frame is going to show, a frame
// sooner. The next frame's rules come after its picture and cannot change it,
// so they are not run at all: nothing is recorded, no box is asked for, and
// the listener is taken away meanwhile, so that nothing is heard from the
// frame run ahead (a saucer firing in its Move). The event loop is never let
// in while the sprites are away from where the game has them.
//
// Ownership: refers to its game, which must outlive it.
#pragma once

#include "game/snapshot.h"

#include <cstdint>

class TGame;

class TRunAhead {
public:
    explicit TRunAhead(TGame& Game);

    // Between frames only. False, with the buffer and the game as they
    // were, when the game cannot be saved (a sprite of a kind the snapshot
    // does not know); the game is back as it was however this returns.
    bool Run();

private:
    TGame& game_;
    TGameSnapshots saved_;
};

// Whether run-ahead may go on, from what its frames cost: a frame with
// run-ahead should take at most a third of the frame's time. A few frames in
// a row over it turn it off for good; one alone (a box put up from the
// rules, the process swapped out for a moment) does not.
class TRunAheadBudget {
public:
    static constexpr int FramesOver = 3;

    bool Allows() const { return !off_; }
    // One frame with run-ahead took FrameNs of a frame time of SlotNs; true
    // when this frame turned run-ahead off.
    bool Took(std::int64_t FrameNs, std::int64_t SlotNs);

private:
    int over_ = 0;
    bool off_ = false;
};
