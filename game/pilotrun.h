// SPDX-License-Identifier: MIT
// A game flown by the computer from start to end, headless: player 1's
// seat flown by a pilot of a level (or by random keys, the floor every
// level must beat), player 2's seat left alone. For the pilot's tests, its
// table of levels and its benchmarks.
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
