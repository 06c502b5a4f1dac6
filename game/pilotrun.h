// SPDX-License-Identifier: MIT
// The computer at the seats of a game: TSeatPilots gives each frame the keys
// of the game's seats (the players' as they come, the computer's from a
// pilot of its level, none for nobody), for the window and for headless
// games alike. And games flown by the computer from start to end, headless:
// RunPilotGame has player 1's seat flown by a pilot of a level (or by random
// keys, the floor every level must beat) and player 2's left alone, for the
// pilot's tests, its table of levels and its benchmarks; RunSeatedGame plays
// a whole game of any seats.
#pragma once

#include "game/headless.h"
#include "game/pilot.h"

#include <cstdint>
#include <optional>
#include <vector>

struct TPilotRun {
    // The last wave player 1 reached (1 for the first).
    int Wave = 0;
    Longint Score = 0;
    int Frames = 0;
    // Every frame's keys, as recorded.
    std::vector<TFrameKeys> Keys;
};

// Plays one game of Seed on Game until player 1's last ship is out or
// MaxFrames have been played. No level: random keys from PilotSeed.
TPilotRun RunPilotGame(THeadlessGame& Game, std::uint32_t Seed, std::optional<TPilotLevel> Level,
                       std::uint32_t PilotSeed, int MaxFrames, bool KeepKeys = false);

// The random keys a lone player presses: a key of the five, often fire,
// held for a few frames at a time, from a generator of their own.
class TRandomPilot {
public:
    explicit TRandomPilot(std::uint32_t Seed) : state_(Seed ? Seed : 1) {}
    TFrameKeys Decide(int Player);

private:
    std::uint32_t state_;
    TFrameKeys held_;
    int left_ = 0;
};

// The pilots of the computer's seats of the game in play, made afresh for
// each game from its seats and its seed (so the same game gets the same
// pilots; they never draw from the game's generator).
class TSeatPilots {
public:
    // The keys of the frame about to run on Game: each player's seat takes
    // its keys from Players, each computer's seat from its pilot (whatever
    // Players holds there: the keyboard does nothing for a computer's
    // ship), a nobody's seat none.
    TFrameKeys Keys(const TGame& Game, TFrameKeys Players);

private:
    std::uint32_t game_ = 0;  // the game (GamesBegun) the pilots are for
    std::optional<TPilot> pilots_[PlayerCount];
};

// The computer at Level flies Player's seat (1 or 2) from the game's next
// frame on, standing in for a player whose machine is gone for the rest of
// a game online: the record says who flew it when, and TSeatPilots flies
// it.
void StandIn(TGame& Game, int Player, TPilotLevel Level);

// The keys of one seat (1 or 2) in a frame's ten bits.
constexpr std::uint16_t SeatBits(int Player)
{
    return std::uint16_t(((1u << PlayerActionCount) - 1) << TFrameKeys::BitOf(Player, TPlayerAction(0)));
}

// Plays one game of Seed with Seats on Game from start to end, or until
// MaxFrames: the players' seats press random keys (from PlayerSeed), the
// computer flies its seats. The record, as the game kept it (a game cut
// off at MaxFrames is ended first, as closing a window ends it).
TGameRecord RunSeatedGame(THeadlessGame& Game, std::uint32_t Seed, const TSeats& Seats, std::uint32_t PlayerSeed,
                          int MaxFrames);
