// SPDX-License-Identifier: MIT
// TPilot: the computer flying one seat. Each frame it looks at the game as
// a player looks at the board (where the rocks, saucers, missiles and ships
// are, which way they head and how fast) and presses that seat's five keys.
//
// It only reads the game: it changes nothing in it and never draws from the
// game's random generator (its own choices come from a generator of its own,
// seeded once). Its keys are a player's keys, held to the same rules (one
// shot per press of fire, hyperspace lands where the game says), so a game
// it flew is recorded, checked and replayed from its keys alone, without it.
//
// The levels differ the way players do: how late they see what happens
// (the others are seen as they were a few frames ago), how far off their aim
// is, how far ahead they look for what is coming at them, and whether they
// jump out of a hit they cannot shoot away.
//
// Ownership: the pilot keeps nothing of the game between frames but copies
// of what it saw; no pointer into the game outlives a call.
#pragma once

#include "game/playerkeys.h"

#include <cstdint>
#include <vector>

class TGame;

enum class TPilotLevel : std::uint8_t { Easy = 0, Medium = 1, Hard = 2 };
inline constexpr int PilotLevelCount = 3;

struct TPilotSkill {
    int ReactionFrames;   // the others are seen this many frames late
    int AimErrorDegrees;  // each shot's aim is off by up to this much
    int LookAheadFrames;  // how far ahead a coming hit is seen
    int ShotEveryFrames;  // the shortest while between two shots
    bool Jumps;           // takes hyperspace out of a hit it cannot shoot
    bool Dodges;          // thrusts out of the way of what comes from behind
};

TPilotSkill SkillOf(TPilotLevel Level);

class TPilot {
public:
    // The pilot of Player's seat (1 or 2).
    TPilot(int Player, TPilotLevel Level, std::uint32_t Seed);

    // The seat's keys for the frame about to be played on Game, in the
    // seat's bits only (the other seat's are left 0, to be or-ed in).
    TFrameKeys Decide(const TGame& Game);

    int Player() const { return player_; }
    TPilotLevel Level() const { return level_; }

    // What the pilot saw of one sprite: a wrapped position in pixels, a
    // speed in pixels a frame and how near it must come to hit the ship.
    struct TSeen {
        float X, Y, Vx, Vy;
        float Reach;
        std::uint8_t Kind; // TKind
        bool Shootable;
    };
    enum TKind : std::uint8_t { kRock, kSaucer, kSaucerMissile };

private:
    std::uint32_t Next();
    // A whole number in -n..n from the pilot's own generator.
    int Spread(int n);
    void Look(const TGame& Game, std::vector<TSeen>& Into) const;

    int player_;
    TPilotLevel level_;
    TPilotSkill skill_;
    std::uint32_t state_;
    // What was seen in the last ReactionFrames + 1 frames, oldest first by
    // frame number modulo the ring's size.
    std::vector<std::vector<TSeen>> ring_;
    std::uint64_t frame_ = 0;
    bool fireHeld_ = false;
    int sinceShot_ = 1000;
    int aimError_ = 0;
};
