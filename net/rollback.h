// SPDX-License-Identifier: MIT
// TRollback: one side of a game played on two machines.
//
// Both machines run the same deterministic game. Each sends only its own
// player's keys; for a frame whose remote keys have not arrived yet, the
// remote player is assumed to hold what they held in the last frame that did
// arrive. When the real keys arrive and differ, the game goes back to the
// state saved before that frame and runs the frames again up to now (they
// are drawn but not presented, and the game puts their sounds right once
// they are done). The remote side may be at
// most MaxRollback frames behind; beyond that Step() refuses to run a frame
// and the window says it waits.
//
// Local keys take effect InputDelay frames after they are pressed, which
// gives them time to reach the other side before they are needed there, so
// fewer frames are run twice. The first InputDelay frames have no keys on
// either side.
//
// Every CheckEvery frames both sides compare the world's checksum after a
// frame whose keys both have; a difference means the two games have parted
// and the game stops.
#pragma once

#include "game/playerkeys.h"
#include "net/netmessages.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace net {

inline constexpr int MaxRollback = 8;
inline constexpr std::uint32_t CheckEvery = 50;

// What the rollback needs of a game. The game keeps SlotCount saved states
// of its own (a copy of a few kilobytes each), so that saving costs no
// allocation.
class TSimulation {
public:
    // Beyond the rollback's own, room to go back to the frame both sides
    // end on, which the other side may name from as far as its keys, sent
    // the delay ahead, can reach past ours.
    static constexpr int RingSlots = 2 * MaxRollback + 2 * MaxInputDelay + 2;
    // And the states before the last few check frames (multiples of
    // CheckEvery): where a game whose connection was lost ends, and where
    // the way back to the frame a quit named starts once that frame has
    // left the ring (a quit on a slow lossy line names a frame more than a
    // round trip and a half behind the other side's present). Four reach
    // 150 frames past the ring, three seconds; one save in CheckEvery
    // frames whatever their number.
    static constexpr int CheckSlots = 4;
    static constexpr int SlotCount = RingSlots + CheckSlots;
    // The oldest frame a game may still be taken back to lies this far
    // behind its present.
    static constexpr std::uint32_t ReachFrames = CheckSlots * CheckEvery;
    virtual ~TSimulation() = default;
    virtual void SaveState(int slot) = 0;
    virtual void LoadState(int slot) = 0;
    // Runs one frame. replaying: the frame is run again after a late input;
    // don't present it, and let nothing be heard of it as it runs: what
    // differs from its first run is heard (or cut short) once the frames
    // run again are done, before the next frame that is not.
    virtual void Advance(TFrameKeys keys, bool replaying) = 0;
    virtual std::uint32_t Checksum() = 0;
};

class TRollback {
public:
    // localPlayer: 1 (the host) or 2 (the peer).
    TRollback(TSimulation& game, int localPlayer, int inputDelay);

    // The local player's five keys (TPlayerAction order) at this moment;
    // call once before each Step(). They are for frame Frame() + delay.
    void AddLocalKeys(std::uint8_t keys);
    // What to send the other side: the local keys it has not acknowledged
    // yet (the same again until it does).
    std::optional<TInput> TakeOutgoingInput();

    // The other side's keys. False when the message is not one a correct
    // peer could send (frames outside the window, keys that contradict what
    // it sent before): the caller counts it and drops the peer if it goes
    // on.
    bool AddRemoteInput(const TInput& input);

    // Runs the next frame, first running again the frames a late input
    // changed. False (nothing run) when the other side is too far behind.
    bool Step();

    // Checksums of frames both sides have the keys of, to send; and the
    // other side's, to compare. AddRemoteCheck is false on a frame outside
    // the window; Desynced() once a pair differs.
    std::optional<TCheck> TakeOutgoingCheck();
    bool AddRemoteCheck(const TCheck& check);
    bool Desynced() const { return desynced; }
    // The first checked frame whose checksums differed, and both checksums.
    struct TDifference {
        std::uint32_t Frame = 0;
        std::uint32_t Local = 0;
        std::uint32_t Remote = 0;
    };
    const TDifference& Difference() const { return difference; }
    // Frames before this are known to have ended the same on both sides:
    // both have sent their checksums up to there and they matched. A game
    // over before this is over on both.
    std::uint32_t AgreedFrames() const { return desynced ? 0 : compared * CheckEvery; }

    std::uint32_t Frame() const { return frame; }
    // Frames before this have both players' keys known for good and have
    // been run with them.
    std::uint32_t ConfirmedFrames() const
    {
        return std::min({frame, remoteKnownUpTo, rollbackFrom.value_or(frame)});
    }
    // Both players' keys of a confirmed frame, for the record of the game.
    TFrameKeys ConfirmedKeys(std::uint32_t f) const;
    // The world's checksum after a confirmed frame f with f + 1 a multiple of
    // CheckEvery (nullopt for others).
    std::optional<std::uint32_t> ConfirmedCheck(std::uint32_t f) const;

    // Frames of local keys the other side has said it has.
    std::uint32_t AckedByOther() const { return remoteAck; }
    // The last frame this side knows both sides have both players' keys of:
    // where a game ended early ends, the same on both when both know the
    // same.
    std::uint32_t CommonFrames() const { return std::min(ConfirmedFrames(), remoteAck); }
    // Where a game whose connection was lost ends: CommonFrames down to a
    // multiple of CheckEvery. The two sides' CommonFrames differ by the
    // keys that were on their way when the line died, a few frames; cut at
    // whole seconds the two cuts fall on the same frame unless those few
    // frames straddle one (see docs/online.md).
    std::uint32_t LostEndFrame() const { return CommonFrames() / CheckEvery * CheckEvery; }
    // The slot that holds the state before frame f (f < Frame()), while one
    // does: a recent frame's, or a check frame's up to CheckSlots checks
    // back.
    std::optional<int> SlotBefore(std::uint32_t f) const;
    // How to take the game back to the state before a confirmed frame f
    // (f < Frame()): load Slot, the state before frame From, and run the
    // confirmed frames from From up to f again. From is f itself while a
    // slot holds its state, else the last check frame at or before f.
    // nullopt when f is not confirmed or no state that old is kept.
    struct TWayBack {
        int Slot = 0;
        std::uint32_t From = 0;
    };
    std::optional<TWayBack> WayBackTo(std::uint32_t f) const;
    // Runs again now the frames late keys changed, and runs on, with the
    // keys already given, up to frame `upTo` as far as both players' keys
    // allow; no new frame of the local player's is asked for.
    void CatchUp(std::uint32_t upTo);

    // How many frames this side is ahead of the other as far as it can
    // tell: its frame less the other's frame that the other's newest keys
    // say (the latency between counts on both sides, so half the
    // difference of the two sides' leads is how far apart they are).
    int Lead() const;
    // The other side's Lead, as its newest keys said.
    int RemoteLead() const { return remoteLead; }

    std::uint32_t Rollbacks() const { return rollbacks; }
    std::uint32_t ReplayedFrames() const { return replayed; }

private:
    TFrameKeys KeysFor(std::uint32_t f) const;
    std::uint8_t RemoteGuess(std::uint32_t f) const;
    void RunFrame(std::uint32_t f, bool replaying);
    bool CheckFinal(std::uint32_t index) const;
    void Compare();
    void Replay();

    TSimulation& game;
    int localPlayer;
    int remotePlayer;
    std::uint32_t delay;

    std::vector<std::uint8_t> local;   // local keys per frame
    std::vector<std::uint8_t> remote;  // remote keys per frame, where known
    std::vector<bool> remoteKnown;
    std::vector<std::uint8_t> used;    // remote keys each run frame was run with
    std::uint32_t remoteKnownUpTo = 0; // every remote frame before this is known
    std::uint32_t frame = 0;           // frames run so far
    std::uint32_t remoteAck = 0;       // local frames the other side has
    std::optional<std::uint32_t> rollbackFrom;

    std::vector<std::uint32_t> checks; // per check frame index, local
    std::uint32_t checksSent = 0;
    std::uint32_t compared = 0;        // check frame indexes compared so far
    std::vector<std::optional<std::uint32_t>> remoteChecks; // per check frame index
    bool desynced = false;
    TDifference difference;

    int remoteLead = 0;
    std::uint64_t remoteLeadFrom = 0; // the end of the keys it came with

    std::uint32_t rollbacks = 0;
    std::uint32_t replayed = 0;
};

} // namespace net
