// SPDX-License-Identifier: MIT
// The audio callback must never reach the heap: an allocation can take a
// lock or a page fault and the device would underrun. Every operator new of
// this test program is counted, and the mixer's busiest paths run between
// two readings of the count.
#include "offline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> Allocations{0};
}

void* operator new(std::size_t size)
{
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(MixerAllocation, NeitherTheCallbackNorTheGameSideAllocates)
{
    const TEffectBank& bank = TestBank();
    TMixer mixer(bank);
    std::int16_t block[512];

    // The counter works: the test itself allocating shows up.
    const long before = Allocations.load();
    int* volatile probe = new int(1);
    delete probe;
    ASSERT_EQ(Allocations.load(), before + 1);

    const long start = Allocations.load();
    mixer.SetLoop(0, TEffect::Thrust1);
    mixer.SetLoop(1, TEffect::Saucer2);
    for (int i = 0; i < 40; ++i)
        mixer.Play(TEffect::RockBig);
    for (int i = 0; i < 200; ++i) {
        if (i == 50)
            mixer.SetLoop(1, TEffect::Saucer0);
        if (i == 60)
            mixer.SetVolume(0.3f);
        if (i == 70)
            mixer.SetPaused(true);
        if (i == 80)
            mixer.SetPaused(false);
        if (i == 120)
            mixer.StopAll();
        if (i % 7 == 0)
            mixer.Play(TEffect::Shot2);
        mixer.Render(block, i % 2 ? 512 : 97);
    }
    const long during = Allocations.load() - start;
    EXPECT_EQ(during, 0);
}

} // namespace
