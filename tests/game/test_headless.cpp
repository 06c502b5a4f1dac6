// SPDX-License-Identifier: MIT
// A whole game with no window: seeded, fed a list of keys per frame, played
// for 10,000 frames on the offscreen board. The same seed and keys must end
// in the same world; one key changed in one frame must not.
#include "game/headless.h"
#include "game/rules.h"
#include "game/saucer.h"
#include "platform/random.h"
#include "tests/support/gameplay.h"
#include "tests/support/spritelist.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int Frames = 10000;

std::vector<TFrameKeys> Hands(std::uint32_t seed)
{
    // Fire often, jump seldom, so that there are hits of every kind.
    TRandomHands hands(seed, [](int k) { return k == 4 ? 200 : k == 3 ? 3 : 8; });
    std::vector<TFrameKeys> keys(Frames);
    for (TFrameKeys& k : keys)
        k = hands.Step();
    return keys;
}

struct TRun {
    std::uint64_t checksum = 0;
    std::vector<std::uint64_t> trail; // every 500th frame
    Longint best = 0;
    int fewestShips = 3;
    int saucers = 0;
};

TRun Play(std::uint32_t seed, const std::vector<TFrameKeys>& keys)
{
    THeadlessGame headless(SourceAssets());
    TRun run;
    headless.Begin(seed);
    for (std::size_t f = 0; f < keys.size(); ++f) {
        headless.Frame(keys[f]);
        run.best = std::max({run.best, headless.Game.PlayerScore[1], headless.Game.PlayerScore[2]});
        run.fewestShips = std::min({run.fewestShips, int(headless.Game.ShipsLeft[1]), int(headless.Game.ShipsLeft[2])});
        run.saucers = std::max(run.saucers, CountOf<TSaucer>(headless.Board().SpriteList));
        if (f % 500 == 499)
            run.trail.push_back(headless.Game.Checksum());
    }
    // Nothing of it ever reached the screen.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible());
    run.checksum = headless.Game.Checksum();
    return run;
}

TEST(Headless, SameSeedAndKeysEndInTheSameWorldOtherKeysDoNot)
{
    const std::vector<TFrameKeys> keys = Hands(5);
    const TRun first = Play(31337, keys);
    const TRun again = Play(31337, keys);
    EXPECT_EQ(again.checksum, first.checksum);
    EXPECT_EQ(again.trail, first.trail);
    // A real game went on: points, saucers and ships lost.
    EXPECT_GE(first.best, 1000);
    EXPECT_GE(first.saucers, 1);
    EXPECT_LT(first.fewestShips, 3);

    // Player 2 fires once more, early on.
    std::vector<TFrameKeys> other = keys;
    for (std::size_t f = 100; f < other.size(); ++f)
        if (!other[f].Down(2, TPlayerAction::Fire) && !other[f - 1].Down(2, TPlayerAction::Fire)) {
            other[f].Set(2, TPlayerAction::Fire, true);
            break;
        }
    const TRun changed = Play(31337, other);
    EXPECT_NE(changed.checksum, first.checksum);
    EXPECT_NE(Play(31338, keys).checksum, first.checksum);
}

// Each game draws from its own generator and nothing else does: two games
// stepped in turn, with the program's generator drawn from between their
// frames, each play the game they play alone.
TEST(Headless, TwoGamesSteppedInTurnEachPlayTheirOwnGame)
{
    const std::vector<TFrameKeys> keys = Hands(7);
    const std::uint64_t alone[2] = {Play(11, keys).checksum, Play(12, keys).checksum};
    THeadlessGame games[2] = {THeadlessGame(SourceAssets()), THeadlessGame(SourceAssets())};
    SetRandSeed(99);
    games[0].Begin(11);
    games[1].Begin(12);
    for (const TFrameKeys& k : keys)
        for (THeadlessGame& game : games) {
            game.Frame(k);
            Random(1000);
        }
    EXPECT_EQ(games[0].Game.Checksum(), alone[0]);
    EXPECT_EQ(games[1].Game.Checksum(), alone[1]);
    TRandom programs{99};
    for (std::size_t i = 0; i < 2 * keys.size(); ++i)
        programs.Next(1000);
    EXPECT_EQ(RandSeed(), programs.Seed) << "only this test drew from the program's generator";
}

} // namespace
