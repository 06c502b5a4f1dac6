// SPDX-License-Identifier: MIT
// The integer widths the game's arithmetic is written in. Positions, distances,
// velocities and counters are 16-bit on purpose: several rules of the game
// rely on their wrap-around, so use these names wherever a value is one of
// them rather than a plain int.
#pragma once

#include <cstdint>

using Integer = std::int16_t;
using Word = std::uint16_t;
using Longint = std::int32_t;
using Byte = std::uint8_t;

struct TPoint {
    Integer X = 0;
    Integer Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    Integer Left = 0;
    Integer Top = 0;
    Integer Right = 0;
    Integer Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(int x, int y) { return TPoint{Integer(x), Integer(y)}; }
inline TRect Rect(int l, int t, int r, int b) { return TRect{Integer(l), Integer(t), Integer(r), Integer(b)}; }
