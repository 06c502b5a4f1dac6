// SPDX-License-Identifier: MIT
// TNetPlay: one side of a game over the network, frame by frame: the
// session carries the keys and checksums, the rollback keeps the game in
// step. The window (or a test) calls Tick() once per frame with the local
// player's keys; Tick() says whether a frame was run or the game waits for
// the other side.
#pragma once

#include "net/rollback.h"
#include "net/session.h"

#include <chrono>
#include <optional>


namespace net {

// How far this side runs ahead of the other, from the two sides' leads each
// frame, and how long it holds its next frame to give that lead back. Apart
// from the clock, so that the rule can be followed frame by frame on a
// line of a test's own.
class TTimeSync {
public:
    void Feed(int lead, int remoteLead)
    {
        // Jitter moves both leads a frame or two: averaged over about ten
        // ticks.
        ahead += ((lead - remoteLead) / 2.0 - ahead) / 10.0;
    }
    double Ahead() const { return ahead; }
    int HoldMs(int frameMs) const;

private:
    double ahead = 0;
};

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

    // A box is up over this side's game (Back: it has gone): the other side
    // is told why its player waits. Once the box has been up for AwayLimit,
    // the window runs this side's frames behind it with no keys pressed
    // (IdlesNow), so that the other player's game goes on with this ship
    // idling; both sides' records stay one game, as the keys are sent as
    // ever.
    void SetAway(TAwayReason reason);
    bool IdlesNow() const;
    // Why the other side's player is away (nullopt: they play), and how
    // long ago that was heard.
    std::optional<TAwayReason> OtherAway() const { return otherAway; }
    int OtherAwayMs() const;
    // Milliseconds the game waits on a player's box before it goes on.
    int AwayLimitMs = 30000;
    // How much longer than frameMs to wait before the next tick: while this
    // side runs ahead of the other, each frame waits a little, so that the
    // lead is given back over several frames, never in one visible stall,
    // and both sides guess about as often.
    int HoldMs(int frameMs) const { return sync.HoldMs(frameMs); }
    // Frames this side is ahead of the other, smoothed over a few frames.
    double Ahead() const { return sync.Ahead(); }
    // Why the game ended.
    const TEnd& Ending() const { return session.Ending(); }
    // The frame a game that did not reach its own end ends on: the last
    // whose keys both sides are known to have. When the other side quit,
    // this side first runs up to the frame it named (it has the keys for
    // it), so that both end on the same frame and keep the same record.
    // When the connection was lost nothing more can be agreed: each side
    // cuts at the last whole second before that frame (LostEndFrame).
    std::uint32_t EndFrame();

private:
    void Exchange();

    TNetSession& session;
    TRollback rollback;
    TTimeSync sync;
    using TClock = std::chrono::steady_clock;
    std::optional<TAwayReason> away, otherAway;
    TClock::time_point awaySince, otherAwaySince;
};

} // namespace net
