// SPDX-License-Identifier: MIT
// The whole path with no sound card: the rules of a game, the sound hearing
// them and SDL's disk driver writing what it would play into a file. Before
// the first shot the file is silent; after the shot and a rock's break it is
// not.
#include "audio/sound.h"
#include "game/gamehost.h"
#include "game/rock.h"
#include "game/rules.h"
#include "game/ship.h"
#include "platform/appsettings.h"
#include "platform/random.h"
#include "tests/game/testworld.h"
#include "tests/audio/diskaudio.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

// A real game runs here over a test world and a host that ignores its announcements, with the
// sound attached as the listener for its events. The test thread steps the game through PostPaint
// while the device pulls frames from the mixer, and the mixer's frame count is the clock both
// sides share. Counts noted around the shot later serve as indexes into the samples on disk.
class TQuietHost : public TGameHost {
public:
    void AnnounceWave(Integer) override {}
    void WaveReady(Integer) override {}
    void PanelsChanged() override {}
    void GameEnded(Longint, Longint) override {}
};

class TGameWorldFor : public TTestWorld {
public:
    // Null until the test sets it: the game needs a world to be built, so the accessors below must
    // not be called before then.
    TGame* game = nullptr;
    TShip* Ship1() override { return game->Ship1; }
    TShip* Ship2() override { return game->Ship2; }
    TGameEvents* Events() override { return game->Events(); }
};

TEST(SoundOfAGame, ShotsAndBrokenRocksReachTheOutputAndNothingBefore)
{
    QTemporaryDir dir;
    SetAppSettingsFileName(dir.filePath("zarnok.ini"));
    const QString raw = dir.filePath("game.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.toLocal8Bit().constData(), 1);

    TGameWorldFor world;
    TQuietHost host;
    TGame game(world, &world.LookupTable1, host);
    world.game = &game;
    world.board.ShowField(&game.Field);
    std::uint64_t quietUntil = 0, heardUntil = 0;
    {
        TSound sound;
        sound.LoadSettings();
        game.SetEvents(&sound);
        SetRandSeed(99);
        game.NewGame();
        sound.Start();
        ASSERT_EQ(sound.Device().Driver(), "disk");
        TMixer& mixer = sound.Mixer();
        ASSERT_TRUE(WaitFor([&] { return mixer.FramesRendered() >= 4096; }));
        quietUntil = mixer.FramesRendered();

        // Player 1 fires; a missile of player 1's meets a small rock.
        TFrameKeys fire;
        fire.Set(1, TPlayerAction::Fire, true);
        game.PostPaint(fire);
        auto* rock = AddToPaintBox(TPolygonSprite::Create<TAsteroid>(world, rsSmall, &world.LookupTable1), &world.board);
        rock->Position = Point(300, 40);
        auto* missile = AddToPaintBox(std::make_unique<TMissile>(Integer(50), Byte(64)), &world.board);
        missile->Position = rock->Position;
        missile->Tag = 1;
        const Longint before = game.PlayerScore[1];
        game.PostPaint(TFrameKeys{});
        ASSERT_GT(game.PlayerScore[1], before) << "the rock was hit";

        ASSERT_TRUE(WaitFor([&] { return mixer.FramesRendered() >= quietUntil + 8192; }));
        heardUntil = mixer.FramesRendered();
        game.SetEvents(nullptr);
    }
    SetAppSettingsFileName(QString());

    const std::vector<std::int16_t> samples = DiskSamples(raw);
    ASSERT_GE(samples.size(), heardUntil);
    auto peak = [&](std::size_t from, std::size_t to) { return PeakOf(samples, from, to); };
    EXPECT_EQ(peak(0, quietUntil), 0) << "nothing is heard before the shot";
    EXPECT_GT(peak(quietUntil, heardUntil), 3000) << "the shot and the burst at the default level";
}

} // namespace
