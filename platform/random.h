// SPDX-License-Identifier: MIT
// The program's one random generator.
//
// A 32-bit linear congruential generator, seed' = seed * 134775813 + 1 (mod
// 2^32); Random(n) scales the new seed into 0..n-1 by multiplication,
// (seed' * n) >> 32, so the high bits decide and the result is the same on
// every machine for the same seed. Nothing else in the program draws random
// numbers, so a seed plus the keys pressed replays a whole game.
#pragma once

#include <cstdint>

// The generator's state; tests set it to replay a game.
void SetRandSeed(std::uint32_t seed);
std::uint32_t RandSeed();

// Seeds the generator from the time of day (milliseconds since midnight).
void Randomize();

// A whole number from 0 to n - 1; 0 when n is 0 or negative (no draw is lost:
// the state still advances, so callers keep their order of draws).
std::int32_t Random(std::int32_t n);
