// SPDX-License-Identifier: MIT
// The random generator of a game.
//
// A 32-bit linear congruential generator, seed' = seed * 134775813 + 1 (mod
// 2^32); a draw of n scales the new seed into 0..n-1 by multiplication,
// (seed' * n) >> 32, so the high bits decide and the result is the same on
// every machine for the same seed. Each game has one of its own (its
// playfield's), which nothing else draws from, so a seed plus the keys
// pressed replays a whole game.
//
// Random, RandSeed, SetRandSeed and Randomize act on the generator in use:
// the one of the game being stepped (a TUseRandom binds it for the length
// of a frame or a rule), else the program's own, which seeds new games and
// serves game objects made outside any game (tests, tools).
#pragma once

#include <cstdint>

class TRandom {
public:
    std::uint32_t Seed = 0;

    // A whole number from 0 to n - 1; 0 when n is 0 or negative (no draw is
    // lost: the state still advances, so callers keep their order of draws).
    std::int32_t Next(std::int32_t n)
    {
        Seed = Seed * 134775813u + 1u;
        if (n <= 0)
            return 0;
        return std::int32_t((std::uint64_t(Seed) * std::uint64_t(n)) >> 32);
    }
};

// Makes Generator the one in use on this thread until it goes; the one in
// use before comes back then. Nests.
class TUseRandom {
public:
    explicit TUseRandom(TRandom& Generator);
    ~TUseRandom();
    TUseRandom(const TUseRandom&) = delete;
    TUseRandom& operator=(const TUseRandom&) = delete;

private:
    TRandom* previous_;
};

TRandom& RandomInUse();

// The state of the generator in use; tests set it to replay a game.
void SetRandSeed(std::uint32_t seed);
std::uint32_t RandSeed();

// Seeds the generator in use from the time of day (milliseconds since
// midnight).
void Randomize();

// A draw of the generator in use (TRandom::Next).
std::int32_t Random(std::int32_t n);
