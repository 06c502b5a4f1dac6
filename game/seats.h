// SPDX-License-Identifier: MIT
// Who flies each ship: a player (at the keyboard or on a pad, as the
// Controls dialog has it), the computer at one of the pilot's levels, or
// nobody, whose ship is out of play from the game's first frame.
//
// Of the three only "nobody" changes the rules (the ship never plays); a
// computer's keys are a player's keys, recorded as such. The record keeps
// the seats all the same, so that a replay and --verify can say who played.
#pragma once

#include "game/pilot.h"
#include "game/playerkeys.h"

#include <array>
#include <cstdint>
#include <optional>

enum class TSeatKind : std::uint8_t { Player = 0, Computer = 1, Nobody = 2 };
inline constexpr int SeatKindCount = 3;

struct TSeat {
    TSeatKind Kind = TSeatKind::Player;
    // Only a computer's seat has a level; every other seat keeps Easy, so
    // that two equal seats compare equal.
    TPilotLevel Level = TPilotLevel::Easy;

    static constexpr TSeat Computer(TPilotLevel Level) { return {TSeatKind::Computer, Level}; }
    static constexpr TSeat Nobody() { return {TSeatKind::Nobody, TPilotLevel::Easy}; }
    bool IsPlayer() const { return Kind == TSeatKind::Player; }
    bool IsComputer() const { return Kind == TSeatKind::Computer; }
    bool IsNobody() const { return Kind == TSeatKind::Nobody; }

    // The seat of a kind and level as numbers (from a file): nullopt for
    // numbers that are not a seat.
    static std::optional<TSeat> FromNumbers(unsigned Kind, unsigned Level)
    {
        if (Kind >= unsigned(SeatKindCount) || Level >= unsigned(PilotLevelCount))
            return std::nullopt;
        if (Kind != unsigned(TSeatKind::Computer) && Level != 0)
            return std::nullopt;
        return TSeat{TSeatKind(Kind), TPilotLevel(Level)};
    }

    friend bool operator==(const TSeat&, const TSeat&) = default;
};

// Seat 1 first. The designed start: two players at the keyboard.
using TSeats = std::array<TSeat, PlayerCount>;
