// SPDX-License-Identifier: MIT
// TAudioNoise: the sound's own random numbers.
//
// The game's generator (platform/random.h) must never be touched from here:
// a draw for a noise burst would shift every later draw of the rules and a
// replay would no longer match. This is a plain 32-bit xorshift with a fixed
// seed per use, so an effect renders the same samples on every start.
#pragma once

#include <cstdint>

class TAudioNoise {
public:
    explicit TAudioNoise(std::uint32_t seed) : State(seed ? seed : 0x9E3779B9u) {}

    std::uint32_t Next()
    {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }

    // -1 .. 1 (exclusive of 1), uniformly.
    float NextSigned() { return float(std::int32_t(Next())) * (1.0f / 2147483648.0f); }

private:
    std::uint32_t State;
};
