// SPDX-License-Identifier: MIT
// Each effect as it comes out of the mixer on its own: length, level, pitch
// and the direction of its sweep.
#include "offline.h"

#include "platform/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

struct TEffectCase {
    TEffect Effect;
    const char* Name;
    double Ms;          // where it falls silent; 0 for a loop
    int PeakMin, PeakMax; // the top is the recipe's level: one voice passes the mix untouched
    double Hz;          // the steady pitch, 0 where it moves or is noise
    int Trend;          // +1 rising, -1 falling, 0 steady (crossing rate early against late)
};

const TEffectCase Cases[] = {
    {TEffect::Shot1, "Shot1", 90, 9000, 9831, 988, 0},
    {TEffect::Shot2, "Shot2", 90, 9000, 9831, 740, 0},
    {TEffect::ShotSaucer, "ShotSaucer", 60, 6500, 7210, 1480, 0},
    {TEffect::RockBig, "RockBig", 520, 9000, 18023, 0, -1},
    {TEffect::RockMedium, "RockMedium", 320, 7400, 14746, 0, -1},
    {TEffect::RockSmall, "RockSmall", 180, 6200, 12452, 0, -1},
    {TEffect::ShipBoom, "ShipBoom", 1400, 11500, 22938, 0, -1},
    {TEffect::Hyperspace, "Hyperspace", 420, 10300, 11469, 0, +1},
    {TEffect::Thrust1, "Thrust1", 0, 6200, 6554, 70, 0},
    {TEffect::Thrust2, "Thrust2", 0, 6200, 6554, 82, 0},
    {TEffect::Saucer0, "Saucer0", 0, 5000, 5244, 0, 0},
    {TEffect::Saucer1, "Saucer1", 0, 3700, 3933, 0, 0},
    {TEffect::Saucer2, "Saucer2", 0, 3100, 3278, 0, 0},
    {TEffect::ExtraShip, "ExtraShip", 520, 12400, 13108, 0, +1},
};

void PrintTo(const TEffectCase& c, std::ostream* os) { *os << c.Name; }

class EffectTable : public ::testing::TestWithParam<TEffectCase> {};

TEST_P(EffectTable, SoundsForItsLengthAtItsLevelAndPitch)
{
    const TEffectCase& c = GetParam();
    TMixer mixer(TestBank());
    if (c.Ms > 0)
        ASSERT_TRUE(mixer.Play(c.Effect));
    else
        mixer.SetLoop(0, c.Effect);
    const auto out = RenderFor(mixer, Frames(2000));

    const double ms = SoundEnd(out) * 1000.0 / TestRate;
    if (c.Ms > 0) {
        // The release curve reaches zero a little before the end.
        EXPECT_LE(ms, c.Ms + 0.05) << "silent once it is over";
        EXPECT_GE(ms, c.Ms * 0.98);
        EXPECT_EQ(mixer.ActiveVoices(), 0);
    } else {
        EXPECT_EQ(SoundEnd(out), out.size()) << "a loop keeps going";
        EXPECT_GT(Peak(out, out.size() - Frames(50)), c.PeakMin / 2);
    }
    const int peak = Peak(out);
    EXPECT_GE(peak, c.PeakMin);
    EXPECT_LE(peak, c.PeakMax);

    const std::size_t span = c.Ms > 0 ? std::size_t(Frames(c.Ms)) : out.size();
    if (c.Hz > 0) {
        EXPECT_NEAR(CrossingHz(out, span / 10, span * 6 / 10), c.Hz, c.Hz * 0.03);
    }
    if (c.Trend != 0) {
        const double early = CrossingHz(out, span / 10, span * 4 / 10);
        const double late = CrossingHz(out, span * 6 / 10, span * 9 / 10);
        if (c.Trend > 0)
            EXPECT_GT(late, early * 1.2);
        else
            EXPECT_LT(late, early / 1.2);
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectTable, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Effects, SmallerRocksAreShorterAndBrighter)
{
    auto measure = [](TEffect effect) {
        TMixer mixer(TestBank());
        mixer.Play(effect);
        const auto out = RenderFor(mixer, Frames(700));
        return std::pair{SoundEnd(out), CrossingHz(out, 0, std::size_t(Frames(100)))};
    };
    const auto big = measure(TEffect::RockBig);
    const auto medium = measure(TEffect::RockMedium);
    const auto small = measure(TEffect::RockSmall);
    EXPECT_GT(big.first, medium.first);
    EXPECT_GT(medium.first, small.first);
    EXPECT_LT(big.second, medium.second);
    EXPECT_LT(medium.second, small.second);
}

TEST(Effects, ThePlayersShotsAndTheSaucersDiffer)
{
    auto pitch = [](TEffect effect) {
        TMixer mixer(TestBank());
        mixer.Play(effect);
        return CrossingHz(RenderFor(mixer, Frames(40)), 0, std::size_t(Frames(40)));
    };
    EXPECT_GT(pitch(TEffect::Shot1), pitch(TEffect::Shot2) * 1.2);
    EXPECT_GT(pitch(TEffect::ShotSaucer), pitch(TEffect::Shot1) * 1.2);
}

TEST(Effects, LoopsComeRoundInWholeCycles)
{
    // Played twice over, the half cycle across the join is as long as its
    // neighbours: a loop cut mid-cycle would put a short one there, a click
    // and a flutter at every turn.
    for (TEffect effect : {TEffect::Thrust1, TEffect::Thrust2, TEffect::Saucer0, TEffect::Saucer1, TEffect::Saucer2}) {
        ASSERT_TRUE(TestBank().Loops(effect));
        auto twice = TestBank().Samples(effect);
        const std::size_t join = twice.size();
        twice.insert(twice.end(), twice.begin(), twice.end());
        std::vector<std::size_t> at;
        for (std::size_t i = 1; i < twice.size(); ++i)
            if ((twice[i - 1] < 0) != (twice[i] < 0))
                at.push_back(i);
        const auto k = std::size_t(std::upper_bound(at.begin(), at.end(), join) - at.begin());
        ASSERT_GE(k, 2u);
        ASSERT_LT(k + 1, at.size());
        const double across = double(at[k] - at[k - 1]);
        EXPECT_NEAR(across / double(at[k - 1] - at[k - 2]), 1.0, 0.1) << int(effect);
        EXPECT_NEAR(across / double(at[k + 1] - at[k]), 1.0, 0.1) << int(effect);
    }
}

TEST(Effects, MakingThemLeavesTheGamesRandomNumbersAlone)
{
    SetRandSeed(12345);
    const TEffectBank bank(22050);
    TMixer mixer(bank);
    mixer.Play(TEffect::RockBig);
    RenderFor(mixer, 1000);
    EXPECT_EQ(RandSeed(), 12345u);
}

} // namespace
