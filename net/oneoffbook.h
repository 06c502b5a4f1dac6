// SPDX-License-Identifier: MIT
// TOneOffBook: the one-off sounds of a game online (shots, bursts, booms,
// jumps, chimes), kept for the frames that may still be run again.
//
// A frame run again after the other player's keys came late makes no sound
// as it runs; its one-offs are put aside until the frames run again are all
// done. Then the two runs are compared: a one-off heard the first time that
// did not happen again is retracted (its sound is cut short), one that
// happened only now is started now, late by the frames it missed. A
// one-off is known by its frame, its kind, whose it is (the shooter, the
// rock's size, the player, the wave) and how many of the same came before
// it in that frame, so a shot heard the first time and made again in the
// frame run again is one shot, heard once.
//
// A one-off is started late from its beginning rather than from where it
// would be by now: a shot is shorter than the frames a rollback can go back,
// so joining it where it would be would mostly mean not hearing it; its
// missile is first seen at the same moment, since the frames run again are
// not shown either. One more than MaxLateFrames late is not started: by
// then it no longer goes with anything on the board.
//
// Nothing here draws from the game's generator or changes the game.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace net {

enum class TOneOffKind : std::uint8_t { Missile, Rock, Boom, Jump, Extra, Wave, Over };

struct TOneOff {
    std::uint32_t Frame = 0;
    TOneOffKind Kind = TOneOffKind::Missile;
    int Who = 0;
    int Nth = 0; // of the same kind and whose before it in its frame
    bool operator==(const TOneOff&) const = default;
};

class TOneOffBook {
public:
    // The rollback goes back as far as 8 frames; 160 ms at 20 ms a frame.
    static constexpr std::uint32_t MaxLateFrames = 8;

    struct TAction {
        enum class TWhat : std::uint8_t { Start, Retract } What;
        TOneOff Event;
        std::uint32_t Tag = 0;
        std::uint32_t LateFrames = 0;
    };

    // A one-off in a frame run for the first time: the tag to start it
    // under (never 0).
    std::uint32_t Heard(TOneOffKind kind, int who, std::uint32_t frame);
    // The frames from `frame` on are about to be run again (again and
    // again, until Settle).
    void RunAgainFrom(std::uint32_t frame);
    // A one-off in a frame run again.
    void Rerun(TOneOffKind kind, int who, std::uint32_t frame);
    bool Settling() const { return from_.has_value(); }
    // The frames run again are done, `now` is the next frame to run: what
    // to retract and what to start, in that order (empty when not
    // settling). Valid until the next call.
    const std::vector<TAction>& Settle(std::uint32_t now);
    // Frames before this can no longer be run again.
    void Forget(std::uint32_t before);

    // What has happened so far: one-offs started late, retracted, and not
    // started for being too late.
    struct TCounts {
        int StartedLate = 0;
        int Retracted = 0;
        int TooLate = 0;
    };
    const TCounts& Counts() const { return counts_; }

private:
    struct THeard {
        TOneOff Event;
        std::uint32_t Tag;
    };
    std::uint32_t NewTag();

    std::vector<THeard> heard_;
    std::vector<TOneOff> rerun_;
    std::vector<TAction> actions_;
    std::optional<std::uint32_t> from_;
    std::uint32_t lastTag_ = 0;
    TCounts counts_;
};

} // namespace net
