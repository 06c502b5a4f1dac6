// SPDX-License-Identifier: MIT
// The rules of a game on their own: a TGame on the test world, a host that
// answers at once and a listener that writes down what it hears. Frames here
// are the rules alone (PostPaint), so nothing moves unless a test moves it.
#include "game/gameevents.h"
#include "game/gamehost.h"
#include "game/rock.h"
#include "game/rules.h"
#include "game/saucer.h"
#include "game/ship.h"
#include "platform/random.h"
#include "tests/game/testworld.h"
#include "tests/support/spritelist.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace {

// Everything heard, one line per call.
class TRecorder : public TGameEvents {
public:
    QStringList heard;
    void MissileFired(int shooter) override { heard << QStringLiteral("fired %1").arg(shooter); }
    void RockBroken(TRockSize size) override { heard << QStringLiteral("rock %1").arg(int(size)); }
    void ShipExploded(int player) override { heard << QStringLiteral("exploded %1").arg(player); }
    void ShipJumped(int player) override { heard << QStringLiteral("jumped %1").arg(player); }
    void ThrustChanged(int player, bool on) override
    {
        heard << QStringLiteral("thrust %1 %2").arg(player).arg(on ? "on" : "off");
    }
    void SaucerArrived(TSaucerKind kind) override { heard << QStringLiteral("saucer %1").arg(int(kind)); }
    void SaucerLeft(TSaucerKind kind) override { heard << QStringLiteral("saucer %1 left").arg(int(kind)); }
    void ExtraShip(int player) override { heard << QStringLiteral("extra %1").arg(player); }
    void WaveBegun(int wave) override { heard << QStringLiteral("wave %1").arg(wave); }
    void GameOver() override { heard << QStringLiteral("game over"); }

    // What was heard since the last call, as one line.
    std::string Take() { return std::exchange(heard, {}).join(QStringLiteral(", ")).toStdString(); }
};

class TAnsweringHost : public TGameHost {
public:
    QStringList asked;
    void AnnounceWave(Integer wave) override { asked << QStringLiteral("announce %1").arg(wave); }
    void WaveReady(Integer wave) override { asked << QStringLiteral("ready %1").arg(wave); }
    void PanelsChanged() override { ++panels; }
    void GameEnded(Longint s1, Longint s2) override { asked << QStringLiteral("ended %1 %2").arg(s1).arg(s2); }
    int panels = 0;
};

// The test world, with the game's ships and listener in place of its own.
class TRulesWorld : public TTestWorld {
public:
    TGame* game = nullptr;
    TShip* Ship1() override { return game->Ship1; }
    TShip* Ship2() override { return game->Ship2; }
    TGameEvents* Events() override { return game->Events(); }
};

class Rules : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.game = &game;
        world.board.ShowField(&game.Field);
        game.SetEvents(&events);
        SetRandSeed(4242);
        game.NewGame();
    }

    // Only the ships and one still rock in a corner, out of everyone's
    // reach, so that the board is never empty enough for a new wave.
    void ShipsAndAStillRock()
    {
        TSpriteList& list = world.board.SpriteList;
        for (int i = list.Count() - 1; i >= 0; --i)
            if (list[i] != game.Ship1 && list[i] != game.Ship2)
                list.Delete(i);
        AddToPaintBox(TPolygonSprite::Create<TAsteroid>(world, rsSmall, &world.LookupTable1), &world.board)->Position =
            Point(360, 10);
        for (TShip* ship : {game.Ship1, game.Ship2})
            ship->SetInvulnerable(false);
        events.Take();
    }

    static TFrameKeys Keys(std::initializer_list<std::pair<int, TPlayerAction>> down)
    {
        TFrameKeys k;
        for (auto [player, action] : down)
            k.Set(player, action, true);
        return k;
    }

    TRulesWorld world;
    TAnsweringHost host;
    TRecorder events;
    TGame game{world, &world.LookupTable1, host};
};

TEST_F(Rules, ANewGameAnnouncesItsFirstWaveAndSetsItOut)
{
    EXPECT_EQ(host.asked.join(", ").toStdString(), "announce 1, ready 1");
    EXPECT_EQ(events.Take(), "wave 1");
    EXPECT_EQ(game.Wave, 2);
    EXPECT_EQ(CountOf<TAsteroid>(world.board.SpriteList), 3);
    EXPECT_EQ(game.Ship1->Position, Point(84, 152));
    EXPECT_EQ(game.Ship2->Position, Point(284, 152));
    EXPECT_TRUE(game.InPlay);
}

TEST_F(Rules, KeysAreHeardAsTheyChangeTheShips)
{
    ShipsAndAStillRock();
    game.PostPaint(Keys({{1, TPlayerAction::Fire}, {2, TPlayerAction::Thrust}}));
    EXPECT_EQ(events.Take(), "fired 1, thrust 2 on");
    // Held keys fire once and thrust on without another word.
    game.PostPaint(Keys({{1, TPlayerAction::Fire}, {2, TPlayerAction::Thrust}}));
    EXPECT_EQ(events.Take(), "");
    // A jump while thrusting silences the thrust: the ship is gone.
    game.PostPaint(Keys({{2, TPlayerAction::Thrust}, {2, TPlayerAction::Hyperspace}}));
    EXPECT_EQ(events.Take(), "jumped 2, thrust 2 off");
    EXPECT_EQ(CountOf<TMissile>(world.board.SpriteList), 1);
    EXPECT_EQ(game.Ship1->Spin, spNone);
    game.PostPaint(Keys({{1, TPlayerAction::Left}, {1, TPlayerAction::Right}}));
    EXPECT_EQ(game.Ship1->Spin, spCounterClockwise);
}

TEST_F(Rules, HitsAreHeardOnceEach)
{
    ShipsAndAStillRock();
    game.PlayerScore[1] = 9900;
    // Two missiles on one saucer: both score, the saucer leaves once.
    SetRandSeed(7);
    auto* saucer = AddToPaintBox(std::make_unique<TSaucer>(world, Integer(2)), &world.board);
    saucer->Position = Point(200, 60);
    for (int k = 0; k < 2; ++k)
        AddToPaintBox(std::make_unique<TMissile>(Integer(50), Byte(64)), &world.board)->Position = Point(200, 60);
    for (int i = 0; i < world.board.SpriteList.Count(); ++i)
        if (auto* m = dynamic_cast<TMissile*>(world.board.SpriteList[i]))
            m->Tag = 1;
    // A big rock on player 2's ship, which is thrusting.
    game.Ship2->Thrusting = true;
    AddToPaintBox(TPolygonSprite::Create<TAsteroid>(world, rsBig, &world.LookupTable1), &world.board)->Position =
        game.Ship2->Position;
    game.PostPaint(Keys({{2, TPlayerAction::Thrust}}));
    // In list order: the newest sprite, the rock, first.
    const std::string kind = std::to_string(int(saucer->Kind));
    EXPECT_EQ(events.Take(), "thrust 2 on, rock 0, exploded 2, saucer " + kind + " left, extra 1, thrust 2 off");
    EXPECT_EQ(game.ShipsLeft[1], 4);
    EXPECT_EQ(game.ShipsLeft[2], 2);
}

TEST_F(Rules, SaucersAreHeardComingFiringAndGoing)
{
    ShipsAndAStillRock();
    game.LaunchSaucer();
    auto* saucer = FirstOf<TSaucer>(world.board.SpriteList);
    ASSERT_NE(saucer, nullptr);
    const std::string kind = std::to_string(int(saucer->Kind));
    saucer->FireCount = Byte(saucer->FireInterval - 1);
    ASSERT_TRUE(saucer->Move());
    saucer->Position.X = saucer->Destination.X;
    EXPECT_FALSE(saucer->Move());
    EXPECT_EQ(events.Take(), "saucer " + kind + ", fired 0, saucer " + kind + " left");
}

TEST_F(Rules, TheGameEndsOnceBothShipsAreOut)
{
    ShipsAndAStillRock();
    game.PlayerScore[1] = 1500;
    game.PlayerScore[2] = 700;
    game.Ship1->Thrusting = true;
    game.PostPaint(Keys({{1, TPlayerAction::Thrust}}));
    events.Take();
    game.Ship1->OutOfPlay = game.Ship2->OutOfPlay = true;
    host.asked.clear();
    game.PostPaint({});
    EXPECT_EQ(events.Take(), "thrust 1 off, game over");
    EXPECT_EQ(host.asked.join(", ").toStdString(), "ended 1500 700");
    EXPECT_FALSE(game.InPlay);
    // Until a new game the rules are off: no second end, no saucer.
    for (int i = 0; i < 2000; ++i)
        game.PostPaint({});
    EXPECT_EQ(host.asked.size(), 1);
    EXPECT_EQ(CountOf<TSaucer>(world.board.SpriteList), 0);
}

} // namespace
