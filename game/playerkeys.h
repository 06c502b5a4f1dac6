// SPDX-License-Identifier: MIT
// TFrameKeys: the ten player keys of one frame, as the rules read them.
//
// The rules never ask the keyboard: whoever drives a game (the window from
// the key table or a pad, a record being played back, a peer over the
// network, a headless test) fills one of these per frame. It is a plain
// value of ten bits, so a record stores it as it stands: player 1's five
// actions in bits 0..4, player 2's in bits 5..9, in the order of
// TPlayerAction. Changing that order changes every record ever written.
#pragma once

#include <cstdint>

enum class TPlayerAction : std::uint8_t { Left, Right, Fire, Thrust, Hyperspace };

inline constexpr int PlayerActionCount = 5;
inline constexpr int PlayerCount = 2;

struct TFrameKeys {
    std::uint16_t Bits = 0;

    // Player 1 or 2.
    static constexpr int BitOf(int player, TPlayerAction action)
    {
        return (player - 1) * PlayerActionCount + int(action);
    }
    constexpr bool Down(int player, TPlayerAction action) const
    {
        return (Bits >> BitOf(player, action)) & 1u;
    }
    constexpr void Set(int player, TPlayerAction action, bool down)
    {
        const auto mask = std::uint16_t(1u << BitOf(player, action));
        Bits = down ? std::uint16_t(Bits | mask) : std::uint16_t(Bits & ~mask);
    }
    // Only the ten key bits: anything above them is not a key.
    static constexpr std::uint16_t Mask = (1u << (PlayerCount * PlayerActionCount)) - 1;

    friend constexpr bool operator==(TFrameKeys, TFrameKeys) = default;
};
