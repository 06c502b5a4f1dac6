// SPDX-License-Identifier: MIT
// The mixer as the callback runs it, rendered into memory: the voice limit,
// loops, levels, pause, and what a pile-up of loud voices comes out as.
#include "offline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

TEST(Mixer, OneVoicePassesThroughUnchangedAndThenFallsSilent)
{
    TMixer mixer(TestBank());
    mixer.Play(TEffect::Shot1);
    const auto out = RenderFor(mixer, Frames(300), 100);
    const auto& shot = TestBank().Samples(TEffect::Shot1);
    for (std::size_t i = 0; i < shot.size(); ++i)
        ASSERT_NEAR(out[i], shot[i], 1) << i;
    EXPECT_LE(SoundEnd(out), shot.size());
    EXPECT_GT(SoundEnd(out), shot.size() - std::size_t(Frames(1)));
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(Mixer, AGainScalesItsVoiceAndTheVolumeScalesTheMix)
{
    TMixer halfVoice(TestBank()), halfMaster(TestBank());
    halfVoice.Play(TEffect::Hyperspace, 0.5f);
    halfMaster.SetVolume(0.5f);
    RenderFor(halfMaster, 256); // the master level reaches a new setting over one block
    halfMaster.Play(TEffect::Hyperspace);
    const auto a = RenderFor(halfVoice, Frames(400));
    const auto b = RenderFor(halfMaster, Frames(400));
    const auto& full = TestBank().Samples(TEffect::Hyperspace);
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_NEAR(a[i], full[i] / 2.0, 1.0) << i;
        ASSERT_NEAR(b[i], full[i] / 2.0, 1.0) << i;
    }
}

TEST(Mixer, SixteenLoudVoicesAreRoundedOffNotWrapped)
{
    // Sixteen shots in step at three times their level sum to about fourteen
    // times full scale; the soft clip keeps every sample inside and on the
    // side the sum is on.
    TMixer mixer(TestBank());
    for (int i = 0; i < TMixer::MaxVoices; ++i)
        mixer.Play(TEffect::Shot1, 3.0f);
    const auto out = RenderFor(mixer, Frames(100));
    const auto& shot = TestBank().Samples(TEffect::Shot1);
    int loud = 0;
    for (std::size_t i = 0; i < shot.size(); ++i) {
        ASSERT_GE(out[i], -32767);
        ASSERT_LE(out[i], 32767);
        if (shot[i] != 0) {
            ASSERT_EQ(out[i] > 0, shot[i] > 0) << i;
        }
        loud += std::abs(out[i]) > 30000;
    }
    EXPECT_GT(loud, int(shot.size()) / 2);
}

TEST(Mixer, FortyRockBreaksAtOnceKeepToTheVoiceLimit)
{
    TMixer mixer(TestBank());
    mixer.SetLoop(0, TEffect::Thrust1);
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(mixer.Play(TEffect::RockSmall));
    const auto out = RenderFor(mixer, 256);
    EXPECT_EQ(mixer.ActiveVoices(), TMixer::MaxVoices);
    EXPECT_LE(Peak(out), 32767);

    // The loop was never one of the voices given up: once the bursts are over
    // it is the one voice left.
    RenderFor(mixer, Frames(300));
    EXPECT_EQ(mixer.ActiveVoices(), 1);
    EXPECT_GT(Peak(RenderFor(mixer, Frames(50))), 6000);
}

TEST(Mixer, AtTheLimitTheOldestOneShotMakesRoom)
{
    // A long explosion, then sixteen short bursts: the explosion is the
    // oldest and goes, so all is quiet once the bursts are over.
    TMixer mixer(TestBank());
    mixer.Play(TEffect::ShipBoom);
    RenderFor(mixer, 256);
    for (int i = 0; i < TMixer::MaxVoices; ++i)
        mixer.Play(TEffect::RockSmall);
    RenderFor(mixer, 256);
    EXPECT_EQ(mixer.ActiveVoices(), TMixer::MaxVoices);
    const auto rest = RenderFor(mixer, Frames(400));
    EXPECT_LT(SoundEnd(rest), std::size_t(Frames(200)));
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(Mixer, ALoopRunsUntilStoppedThenFadesOut)
{
    TMixer mixer(TestBank()), reference(TestBank());
    mixer.SetLoop(3, TEffect::Saucer1);
    reference.SetLoop(3, TEffect::Saucer1);
    auto out = RenderFor(mixer, Frames(1500));
    EXPECT_EQ(SoundEnd(out), out.size());

    // Asking again for what already plays must not restart it.
    mixer.SetLoop(3, TEffect::Saucer1);
    RenderFor(reference, Frames(1500));
    EXPECT_EQ(RenderFor(mixer, 1000), RenderFor(reference, 1000));

    mixer.StopLoop(3);
    out = RenderFor(mixer, 1024);
    EXPECT_GT(Peak(out, 0, 64), Peak(out, 192, 256)) << "fades rather than cuts";
    EXPECT_GT(Peak(out, 0, 64), 2000);
    EXPECT_LE(SoundEnd(out), std::size_t(TMixer::FadeFrames));
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(Mixer, AnotherEffectInALoopSlotReplacesTheFirst)
{
    TMixer mixer(TestBank());
    mixer.SetLoop(0, TEffect::Saucer0);
    RenderFor(mixer, 1024);
    mixer.SetLoop(0, TEffect::Saucer2);
    RenderFor(mixer, 1024);
    EXPECT_EQ(mixer.ActiveVoices(), 1);
    const auto out = RenderFor(mixer, Frames(500));
    EXPECT_NEAR(CrossingHz(out, 0, out.size()), 784, 784 * 0.03);
}

TEST(Mixer, ALoopingEffectPlayedAsAOneShotPlaysOneTurn)
{
    TMixer mixer(TestBank());
    mixer.Play(TEffect::Thrust1);
    const auto out = RenderFor(mixer, Frames(700));
    EXPECT_EQ(SoundEnd(out), TestBank().Samples(TEffect::Thrust1).size());
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(Mixer, StopAllEndsLoopsAndOneShots)
{
    TMixer mixer(TestBank());
    mixer.SetLoop(0, TEffect::Thrust1);
    mixer.SetLoop(1, TEffect::Saucer0);
    mixer.Play(TEffect::ShipBoom);
    RenderFor(mixer, 1024);
    mixer.StopAll();
    const auto out = RenderFor(mixer, 1024);
    EXPECT_LE(SoundEnd(out), std::size_t(TMixer::FadeFrames));
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(Mixer, MutedVoicesRunOnPausedVoicesStandStill)
{
    constexpr int Fade = TMixer::FadeFrames;
    TMixer muted(TestBank()), paused(TestBank()), reference(TestBank());
    for (TMixer* m : {&muted, &paused, &reference})
        m->SetLoop(0, TEffect::Thrust2);
    for (TMixer* m : {&muted, &paused, &reference})
        RenderFor(*m, 3000);

    muted.SetMuted(true);
    paused.SetPaused(true);
    paused.Play(TEffect::ShipBoom); // asked for during the pause: dropped
    const auto mutedOut = RenderFor(muted, 5000);
    const auto pausedOut = RenderFor(paused, 5000);
    EXPECT_LE(SoundEnd(mutedOut), std::size_t(Fade)) << "silent after the master level's ramp";
    EXPECT_LE(SoundEnd(pausedOut), std::size_t(Fade)) << "silent after the pause's ramp";

    muted.SetMuted(false);
    paused.SetPaused(false);
    RenderFor(muted, 256);
    const auto afterPause = RenderFor(paused, 4000);
    RenderFor(reference, 5256);
    EXPECT_EQ(RenderFor(muted, 4000), RenderFor(reference, 4000)) << "the hum went on under the mute";
    // The hum ran on while it faded out and stood still from there; once
    // faded in again it is the hum alone from that place.
    TMixer fresh(TestBank());
    fresh.SetLoop(0, TEffect::Thrust2);
    RenderFor(fresh, 3000 + Fade);
    const auto expected = RenderFor(fresh, 4000);
    EXPECT_TRUE(std::equal(afterPause.begin() + Fade, afterPause.end(), expected.begin() + Fade));
    EXPECT_LT(Peak(afterPause, 0, 16), Peak(expected, 0, 16) / 4) << "fades in rather than jumps";
}

TEST(Mixer, HeldLoopsWaitWhileOneShotsPlayOn)
{
    constexpr int Fade = TMixer::FadeFrames;
    TMixer held(TestBank()), boomOnly(TestBank());
    held.SetLoop(0, TEffect::Thrust1);
    held.SetLoop(1, TEffect::Saucer0);
    RenderFor(held, 1000);
    held.Play(TEffect::ShipBoom);
    boomOnly.Play(TEffect::ShipBoom);
    held.SetLoopsHeld(true);
    const auto during = RenderFor(held, Frames(300));
    const auto boom = RenderFor(boomOnly, Frames(300));
    EXPECT_TRUE(std::equal(during.begin() + Fade, during.end(), boom.begin() + Fade)) << "the hums faded out";

    held.SetLoopsHeld(false);
    TMixer loopsOnly(TestBank());
    loopsOnly.SetLoop(0, TEffect::Thrust1);
    loopsOnly.SetLoop(1, TEffect::Saucer0);
    RenderFor(loopsOnly, 1000 + Fade);
    const auto after = RenderFor(held, Frames(2000));
    const auto expected = RenderFor(loopsOnly, Frames(2000));
    // Past the explosion, the hums are where the hold found them.
    const std::size_t from = std::size_t(Frames(1200));
    EXPECT_TRUE(std::equal(after.begin() + std::ptrdiff_t(from), after.end(), expected.begin() + std::ptrdiff_t(from)));
}

TEST(Mixer, AOneShotGivenUpAtTheLimitFadesOut)
{
    // Sixteen quiet explosions, then a seventeenth sound at no level at all:
    // all that changes is that the oldest explosion goes, and it must go
    // down a ramp, not step from where it was to nothing.
    TMixer full(TestBank()), reference(TestBank());
    for (TMixer* m : {&full, &reference}) {
        for (int i = 0; i < TMixer::MaxVoices; ++i)
            m->Play(TEffect::ShipBoom, 1.0f / TMixer::MaxVoices);
        RenderFor(*m, Frames(200));
    }
    full.Play(TEffect::Shot1, 0.0f);
    const auto a = RenderFor(full, 1024), b = RenderFor(reference, 1024);
    int largestStep = 0, largestDifference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int d = a[i] - b[i], before = i ? a[i - 1] - b[i - 1] : 0;
        largestStep = std::max(largestStep, std::abs(d - before));
        largestDifference = std::max(largestDifference, std::abs(d));
    }
    EXPECT_GT(largestDifference, 300) << "the oldest explosion went";
    EXPECT_LT(largestStep, 120);
    EXPECT_EQ(full.ActiveVoices(), TMixer::MaxVoices);
}

TEST(Mixer, AFullQueueRefusesRatherThanWaits)
{
    TMixer mixer(TestBank());
    int taken = 0;
    while (mixer.Play(TEffect::Shot1) && taken < 1000)
        ++taken;
    EXPECT_EQ(taken, 64);
    int16_t block[256];
    mixer.Render(block, 256);
    EXPECT_TRUE(mixer.Play(TEffect::Shot1));
}

TEST(Mixer, TheGameAndTheCallbackRunAtOnce)
{
    // The two sides on their own threads, as in the program (run under
    // ThreadSanitizer to see the hand-over is clean). At the end the game
    // stops everything and the callback must come to silence.
    TMixer mixer(TestBank());
    std::atomic<bool> done{false};
    std::thread callback([&] {
        std::int16_t block[256];
        while (!done.load())
            mixer.Render(block, 256);
    });
    for (int i = 0; i < 20000; ++i) {
        mixer.Play(TEffect(i % EffectCount), 0.5f);
        if (i % 3 == 0)
            mixer.SetLoop(i % TMixer::LoopSlots, i % 2 ? TEffect::Thrust1 : TEffect::Saucer2);
        if (i % 5 == 0)
            mixer.StopLoop((i / 5) % TMixer::LoopSlots);
        if (i % 97 == 0)
            mixer.SetVolume(float(i % 10) / 10.0f);
        if (i % 1000 == 0)
            mixer.SetMuted(i % 2000 == 0);
    }
    mixer.StopAll();
    // Shots asked for just before the stop may still start; none outlasts
    // the longest effect.
    const std::uint64_t at = mixer.FramesRendered();
    while (mixer.FramesRendered() < at + std::uint64_t(Frames(1500)))
        std::this_thread::yield();
    done = true;
    callback.join();
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(SpscRing, HandsItemsAcrossThreadsInOrder)
{
    TSpscRing<std::uint32_t, 8> ring;
    constexpr std::uint32_t Count = 200000;
    std::thread producer([&] {
        for (std::uint32_t i = 0; i < Count;)
            if (ring.Push(i))
                ++i;
    });
    std::uint32_t expected = 0, item = 0;
    while (expected < Count)
        if (ring.Pop(item)) {
            ASSERT_EQ(item, expected);
            ++expected;
        }
    producer.join();
    EXPECT_FALSE(ring.Pop(item));
}

} // namespace
