// SPDX-License-Identifier: MIT
// The mixer through SDL with no sound card: the disk driver writes what it
// would play into a file, the dummy driver plays nothing on time, and a
// driver that cannot open leaves the game silent with one line on stderr.
#include "audio/effects.h"
#include "audio/mixer.h"
#include "audio/output.h"
#include "tests/audio/diskaudio.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Standard error, caught for the length of one call.
std::string CaptureStderr(const std::function<void()>& run)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("err").toStdString();
    std::fflush(stderr);
    const int saved = dup(2);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
    run();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

TEST(AudioOutput, TheDiskDriverWritesSilenceBeforeAnEventAndSoundAfter)
{
    QTemporaryDir dir;
    const QString raw = dir.filePath("out.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.toLocal8Bit().constData(), 1);

    const TEffectBank bank(TAudioOutput::SampleRate);
    TMixer mixer(bank);
    std::uint64_t before = 0, after = 0;
    {
        TAudioOutput output(mixer);
        ASSERT_TRUE(output.Open());
        EXPECT_EQ(output.Driver(), "disk");
        EXPECT_EQ(output.BufferFrames(), TAudioOutput::DefaultBufferFrames);
        ASSERT_TRUE(WaitFor([&] { return mixer.FramesRendered() >= 2048; }));
        // Everything rendered up to here was mixed before the shot existed.
        before = mixer.FramesRendered();
        mixer.Play(TEffect::Shot1);
        ASSERT_TRUE(WaitFor([&] { return mixer.FramesRendered() >= before + 8192; }));
        after = mixer.FramesRendered();
    }

    const std::vector<std::int16_t> samples = DiskSamples(raw);
    ASSERT_GE(samples.size(), after);
    auto peak = [&](std::size_t from, std::size_t to) { return PeakOf(samples, from, to); };
    EXPECT_EQ(peak(0, before), 0);
    EXPECT_GT(peak(before, after), 9000) << "the shot, at its level";
}

// A driver that is not there at all, and ALSA, which on a machine without
// a card fails only when the device opens (after printing its own errors,
// which must not reach the player).
class AudioFallback : public ::testing::TestWithParam<const char*> {};

TEST_P(AudioFallback, FallsBackToTheDummyDriverWithOneLineAndNoDelay)
{
    setenv("SDL_AUDIODRIVER", GetParam(), 1);
    const TEffectBank bank(TAudioOutput::SampleRate);
    TMixer mixer(bank);
    TAudioOutput output(mixer);
    bool opened = false;
    const auto start = std::chrono::steady_clock::now();
    const std::string err = CaptureStderr([&] { opened = output.Open(); });
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(opened) << "the dummy driver keeps the mixer running";
    EXPECT_LT(took, std::chrono::seconds(2)) << "no delay at start";
    if (output.Driver() != "dummy") {
        EXPECT_EQ(err, "") << "a real device opened: nothing to say";
        GTEST_SKIP() << "this machine has a sound card for " << GetParam();
    }
    EXPECT_TRUE(output.Silent());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("zarnok: no sound (", 0), 0u) << err;

    const std::uint64_t now = mixer.FramesRendered();
    EXPECT_TRUE(WaitFor([&] { return mixer.FramesRendered() > now + 1024; }));

    // Closing gives SDL's audio back, and it can start again.
    output.Close();
    EXPECT_FALSE(output.IsOpen());
    TAudioOutput again(mixer);
    CaptureStderr([&] { EXPECT_TRUE(again.Open()); });
}

INSTANTIATE_TEST_SUITE_P(Drivers, AudioFallback, ::testing::Values("no-such-driver", "alsa"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Missing" : "Alsa"); });

} // namespace
