// SPDX-License-Identifier: MIT
// TNetPlay: one side of a game over the network, frame by frame: the
// session carries the keys and checksums, the rollback keeps the game in
// step. The window (or a test) calls Tick() once per frame with the local
// player's keys; Tick() says whether a frame was run or the game waits for
// the other side.
#pragma once

#include "net/rollback.h"
#include "net/session.h"

#include <string>

namespace net {

class TNetPlay {
public:
    enum class TTick { Ran, Waiting, Ended };

    // The session must be playing (its seed and delay known) and outlive
    // this.
    TNetPlay(TNetSession& session, TSimulation& game);

    TTick Tick(std::uint8_t localKeys);
    // The local player quits: the other side is told.
    void Quit();

    const TRollback& Rollback() const { return rollback; }
    // Why the game ended, for the player (the session's words, or a
    // desync).
    std::string EndReason() const;

private:
    void Exchange();

    TNetSession& session;
    TRollback rollback;
};

} // namespace net
