// SPDX-License-Identifier: MIT
#include "platform/random.h"

#include <chrono>
#include <ctime>

namespace {
TRandom programs;
// Null while no TUseRandom is alive on this thread; RandomInUse then falls back to programs.
thread_local TRandom* inUse = nullptr;
} // namespace

// previous_ is saved before inUse changes, so nested objects must end in reverse order, on the
// thread that made them.
TUseRandom::TUseRandom(TRandom& Generator) : previous_(inUse) { inUse = &Generator; }
TUseRandom::~TUseRandom() { inUse = previous_; }

TRandom& RandomInUse() { return inUse ? *inUse : programs; }

void SetRandSeed(std::uint32_t seed) { RandomInUse().Seed = seed; }
std::uint32_t RandSeed() { return RandomInUse().Seed; }

void Randomize()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // At 01:02:03.004 local time this gives 3723 * 1000 + 4 = 3723004; a whole day's milliseconds
    // fit in 32 bits.
    RandomInUse().Seed = std::uint32_t(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + ms);
}

std::int32_t Random(std::int32_t n) { return RandomInUse().Next(n); }
