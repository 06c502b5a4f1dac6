// SPDX-License-Identifier: MIT
// The game's sound on SDL's disk driver, read back as a player would hear
// it: every start and stop of a hum ramps instead of clicking, and when
// nothing is heard the device sleeps and the next sound still comes whole.
#include "audio/sound.h"
#include "game/saucer.h"
#include "platform/appsettings.h"
#include "tests/audio/diskaudio.h"
#include "tests/audio/offline.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

class SoundOnTheDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAppSettingsFileName(dir.filePath("zarnok.ini"));
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", raw.toLocal8Bit().constData(), 1);
    }
    void TearDown() override { SetAppSettingsFileName(QString()); }

    // The device renders this much more.
    static void Run(TSound& sound, std::uint64_t frames)
    {
        const std::uint64_t at = sound.Mixer().FramesRendered();
        ASSERT_TRUE(WaitFor([&] { return sound.Mixer().FramesRendered() >= at + frames; }));
    }

    QTemporaryDir dir;
    const QString raw = dir.filePath("out.raw");
};

// A stretch of exact silence this long sits between two sounds; a ramp's
// quiet end is never this long.
constexpr std::size_t SilentRun = 256;
// How far from the silence the steps are looked at.
constexpr std::size_t Edge = 8;

struct TEdge {
    std::size_t At;    // the first sample of a sound, or one past its last
    bool Start;
    int LargestStep;   // between neighbouring samples, the silence's included
};

std::vector<TEdge> EdgesOf(const std::vector<std::int16_t>& s)
{
    auto largestStep = [&](std::size_t from, std::size_t to) {
        int step = 0;
        for (std::size_t i = std::max<std::size_t>(from, 1); i < std::min(to, s.size()); ++i)
            step = std::max(step, std::abs(s[i] - s[i - 1]));
        return step;
    };
    std::vector<TEdge> edges;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] != 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < s.size() && s[end] == 0)
            ++end;
        if (end - i >= SilentRun) {
            if (i > 0)
                edges.push_back({i, false, largestStep(i - std::min(i, Edge), i + 1)});
            if (end < s.size())
                edges.push_back({end, true, largestStep(end, end + Edge)});
        }
        i = end;
    }
    return edges;
}

TEST_F(SoundOnTheDevice, EveryStartAndStopOfAHumRamps)
{
    {
        TSound sound;
        sound.LoadSettings();
        sound.Start();
        ASSERT_EQ(sound.Device().Driver(), "disk");
        constexpr std::uint64_t Stretch = 6144;
        Run(sound, Stretch);
        const std::vector<std::function<void()>> steps = {
            [&] { sound.SaucerArrived(skOvalith); },            // a warble from silence
            [&] { sound.SetHeld(TSound::hoPaused, true); },     // paused
            [&] { sound.SetHeld(TSound::hoPaused, false); },    // resumed
            [&] { sound.SetHeld(TSound::hoNoFocus, true); },    // another window
            [&] { sound.SetHeld(TSound::hoNoFocus, false); },
            [&] { sound.SetPlayStopped(true); },                // a box over the game
            [&] { sound.SetPlayStopped(false); },
            [&] { sound.ThrustChanged(2, true); },              // a hum over the warble
            [&] { sound.SaucerLeft(skOvalith); },
            [&] { sound.ThrustChanged(2, false); },             // the last hum stops
        };
        for (const auto& step : steps) {
            step();
            Run(sound, Stretch);
        }
    }

    const std::vector<std::int16_t> samples = DiskSamples(raw);
    EXPECT_GT(PeakOf(samples, 0, samples.size()), 2500) << "the hums at the default level, about -20 dBFS";
    const std::vector<TEdge> edges = EdgesOf(samples);
    ASSERT_EQ(edges.size(), 8u) << "four starts from silence and four stops into it";
    for (const TEdge& e : edges)
        EXPECT_LE(e.LargestStep, 400) << (e.Start ? "the start at sample " : "the stop at sample ") << e.At;
}

TEST_F(SoundOnTheDevice, SleepsWhenNothingIsHeardAndWakesForTheNextSoundWhole)
{
    std::uint64_t shotAt = 0;
    {
        TSound sound;
        sound.LoadSettings();
        sound.Start();
        ASSERT_EQ(sound.Device().Driver(), "disk");
        TMixer& mixer = sound.Mixer();
        Run(sound, 2048);
        EXPECT_FALSE(sound.SleepIfIdle()) << "not yet a second of silence";
        ASSERT_TRUE(WaitFor([&] { return sound.SleepIfIdle(); })) << "a second of silence";

        shotAt = mixer.FramesRendered();
        sound.MissileFired(1);
        EXPECT_FALSE(sound.Device().Asleep());
        Run(sound, 8192);
        EXPECT_FALSE(sound.SleepIfIdle()) << "a sound was just heard";

        // Paused with a hum: asleep once the hum has faded, and the hum is
        // back on resuming.
        sound.ThrustChanged(1, true);
        Run(sound, 4096);
        sound.SetHeld(TSound::hoPaused, true);
        ASSERT_TRUE(WaitFor([&] { return sound.SleepIfIdle(); }));
        sound.SetHeld(TSound::hoPaused, false);
        EXPECT_FALSE(sound.Device().Asleep());
        const std::uint64_t resumed = mixer.FramesRendered();
        Run(sound, 4096);
        EXPECT_GT(mixer.FramesRendered(), resumed);
    }

    // The shot, sample for sample as the mixer makes it at this level,
    // after the silence it woke the device from.
    TMixer reference(TestBank());
    const float level = float(TSound::DefaultVolume) / 100.0f;
    reference.SetVolume(level * level);
    reference.Play(TEffect::Shot1);
    std::vector<std::int16_t> expected(8192);
    reference.Render(expected.data(), int(expected.size()));
    const std::vector<std::int16_t> samples = DiskSamples(raw);
    ASSERT_GE(samples.size(), shotAt);
    std::size_t heard = std::size_t(shotAt);
    while (heard < samples.size() && samples[heard] == 0)
        ++heard;
    std::size_t made = 0;
    while (expected[made] == 0)
        ++made;
    const std::size_t length = TestBank().Samples(TEffect::Shot1).size() - made;
    ASSERT_LE(heard + length, samples.size());
    EXPECT_TRUE(std::equal(samples.begin() + std::ptrdiff_t(heard), samples.begin() + std::ptrdiff_t(heard + length),
                           expected.begin() + std::ptrdiff_t(made)));
}

} // namespace
