// SPDX-License-Identifier: MIT
// TGameSimulation: a TGame as the rollback drives it: save and load its
// state (game/snapshot.h), run one frame with given keys, and its checksum.
//
// The frame itself is the caller's (the window paints its board, a
// headless game its offscreen one); the adapter says whether to show it.
// A frame run again after a late input is not shown and is not heard as it
// runs: the game's listener is taken over, and what the frames run again
// made is put right once they are all done, before the next frame. The
// one-offs (shots, bursts, jumps) are compared with what was heard of those
// frames the first time (net/oneoffbook.h): one that happened only in the
// frames run again is started then, late, each under a tag (TagNext); one
// that did not happen after all is retracted (Retract), and the sound cuts
// it short. What hums (thrust, the saucers' warbles) follows the world: the
// listener is told whatever differs between what it last heard and what
// the world now holds, so a thrust that the real keys never made stops,
// and a saucer that never came falls silent. A game over stops every hum
// (as the listener takes it): one that a correction undid gives them back.
//
// Ownership: refers to the game, which must outlive it, and to the listener
// it passes events on to (the game's listener when it was made; put back in
// the game when the adapter goes).
#pragma once

#include "game/gameevents.h"
#include "game/playerkeys.h"
#include "game/record.h"
#include "game/snapshot.h"
#include "net/oneoffbook.h"
#include "net/rollback.h"

#include <functional>
#include <optional>

class TGame;

namespace net {

class TGameSimulation final : public TSimulation, private TGameEvents {
public:
    // Runs one frame of the game with these keys; Present false: not shown.
    using TFrame = std::function<void(TFrameKeys Keys, bool Present)>;

    TGameSimulation(TGame& Game, TFrame Frame);
    ~TGameSimulation() override;

    void SaveState(int slot) override;
    void LoadState(int slot) override;
    void Advance(TFrameKeys keys, bool replaying) override;
    std::uint32_t Checksum() override;

    // Takes the game back to the last frame whose keys both sides had for
    // good (the rollback's ConfirmedFrames) and ends it there, as a game
    // ended mid-game ends: its record then holds only what both agree on.
    // A game already over stays as it is.
    bool EndAtConfirmed(const TRollback& Rollback) { return EndAt(Rollback, Rollback.ConfirmedFrames()); }
    // The same at an earlier frame, the one both sides end on (at most the
    // confirmed frames). False as GoBackTo is.
    bool EndAt(const TRollback& Rollback, std::uint32_t Frame);
    // Only takes the game back there, for a game that goes on at this
    // machine alone (the computer standing in for the player whose machine
    // is gone). Where no saved state is that recent, the game goes back to
    // the last check frame's before it and runs the confirmed frames from
    // there again, as frames run again after late keys are run (unseen,
    // unheard, put right after). False when even that is out of reach: the
    // game then stands at the oldest confirmed frame past Frame that it
    // can still go back to (Frame() says which), the same game as the
    // other side's up to Frame and on a little further (docs/online.md).
    bool GoBackTo(const TRollback& Rollback, std::uint32_t Frame);
    // For a game played on once the other machine is gone: the game taken
    // back to that frame as EndAt takes it, but left in play there. Gives
    // the record EndAt would have left, the part both sides played (longer
    // than Frame where GoBackTo could not go back so far); nullopt when the
    // game was over by then (and it stays over).
    std::optional<TGameRecord> PlayOnFrom(const TRollback& Rollback, std::uint32_t Frame);
    // The frame the game runs next.
    std::uint32_t Frame() const { return frame_; }

    // The listener the game's events go on to (null: none).
    void SetListener(TGameEvents* Listener) { listener_ = Listener; }
    // True inside a frame run again: the window shows no box for it.
    bool Replaying() const { return replaying_; }
    // The frame of the one-off being passed on to the listener now, and
    // how many frames late it is (an earlier frame's, put right after the
    // frames were run again).
    std::uint32_t EventFrame() const { return eventFrame_; }
    std::uint32_t EventLateFrames() const { return frame_ - eventFrame_; }
    // The one-offs started late, retracted, or dropped as too late so far.
    const TOneOffBook::TCounts& OneOffCounts() const { return book_.Counts(); }

private:
    // Tells the listener what it missed of the frames run again.
    void Reconcile();
    void OneOff(TOneOffKind kind, int who);
    void Pass(TOneOffKind kind, int who, std::uint32_t frame, std::uint32_t tag);

    void MissileFired(int shooter) override;
    void RockBroken(TRockSize size) override;
    void ShipExploded(int player) override;
    void ShipJumped(int player) override;
    void ThrustChanged(int player, bool on) override;
    void SaucerArrived(TSaucerKind kind) override;
    void SaucerLeft(TSaucerKind kind) override;
    void ExtraShip(int player) override;
    void WaveBegun(int wave) override;
    void GameOver() override;

    TGame& game_;
    TFrame run_;
    TGameSnapshots snapshots_;
    TGameEvents* listener_;
    bool replaying_ = false;
    bool replayed_ = false;
    bool running_ = false; // inside a frame
    // The frame to run next, and the frame each slot was saved before.
    std::uint32_t frame_ = 0;
    std::uint32_t slotFrame_[SlotCount] = {};
    std::uint32_t eventFrame_ = 0;
    TOneOffBook book_;
    // What the listener has heard of the hums.
    bool thrustHeard_[3] = {false, false, false};
    int saucersHeard_[3] = {0, 0, 0};
};

} // namespace net
