// SPDX-License-Identifier: MIT
#include "platform/random.h"

#include <chrono>
#include <ctime>

namespace {
std::uint32_t state = 0;
}

void SetRandSeed(std::uint32_t seed) { state = seed; }
std::uint32_t RandSeed() { return state; }

void Randomize()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    state = std::uint32_t(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + ms);
}

std::int32_t Random(std::int32_t n)
{
    state = state * 134775813u + 1u;
    if (n <= 0)
        return 0;
    return std::int32_t((std::uint64_t(state) * std::uint64_t(n)) >> 32);
}
