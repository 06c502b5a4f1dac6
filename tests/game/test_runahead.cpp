// SPDX-License-Identifier: MIT
// The board a frame ahead: after each frame of a real game the picture of
// the next one is drawn and the game put back. What is drawn must be exactly
// what the next frame shows, and the game, its record and everything it
// tells its listener must be those of the same game played without it.
#include "game/headless.h"
#include "game/gameevents.h"
#include "game/runahead.h"
#include "game/saucer.h"
#include "tests/support/gameplay.h"
#include "tests/support/picture.h"
#include "tests/support/spritelist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Everything the game says, in order, with the frame it was said in.
struct TLog : TGameEvents {
    std::vector<std::string> said;
    int frame = 0;
    void Say(const char* what, int n) { said.push_back(std::to_string(frame) + ' ' + what + ' ' + std::to_string(n)); }
    void MissileFired(int shooter) override { Say("fired", shooter); }
    void RockBroken(TRockSize size) override { Say("rock", size); }
    void ShipExploded(int player) override { Say("ship", player); }
    void ShipJumped(int player) override { Say("jump", player); }
    void ThrustChanged(int player, bool on) override { Say(on ? "thrust" : "quiet", player); }
    void SaucerArrived(TSaucerKind kind) override { Say("saucer", int(kind)); }
    void SaucerLeft(TSaucerKind kind) override { Say("gone", int(kind)); }
    void ExtraShip(int player) override { Say("extra", player); }
    void WaveBegun(int wave) override { Say("wave", wave); }
    void GameOver() override { Say("over", 0); }
};

struct TRun {
    std::vector<std::uint64_t> checksums;          // after each frame's rules
    std::vector<std::uint64_t> shown;               // what would be presented after each frame
    std::vector<std::string> said;
    TGameRecord record;
    int saucers = 0;
};

TRun Play(const std::vector<TFrameKeys>& keys, bool ahead)
{
    THeadlessGame headless(SourceAssets());
    TLog log;
    headless.Game.SetEvents(&log);
    TRunAhead runAhead(headless.Game);
    TRun run;
    headless.Begin(4242);
    for (std::size_t f = 0; f < keys.size(); ++f) {
        log.frame = int(f);
        headless.Frame(keys[f]);
        run.checksums.push_back(headless.Game.Checksum());
        if (ahead) {
            const std::size_t heard = log.said.size();
            EXPECT_TRUE(runAhead.Run());
            EXPECT_EQ(log.said.size(), heard) << "heard from a frame run ahead, frame " << f;
            EXPECT_EQ(headless.Game.Checksum(), run.checksums.back()) << "frame " << f;
        }
        run.shown.push_back(PictureOf(headless.Game.Field));
        run.saucers = std::max(run.saucers, CountOf<TSaucer>(headless.Board().SpriteList));
    }
    run.said = log.said;
    run.record = headless.Game.Record;
    headless.Game.SetEvents(nullptr);
    return run;
}

TEST(RunAhead, ShowsTheNextFrameAndPlaysTheSameGame)
{
    // Fire often and jump now and then: hits, saucers firing in their Move,
    // ships lost and waves begun, all within a frame run ahead.
    TRandomHands hands(11, [](int k) { return k == 4 ? 150 : k == 3 ? 3 : 6; });
    std::vector<TFrameKeys> keys(6000);
    for (TFrameKeys& k : keys)
        k = hands.Step();
    const TRun plain = Play(keys, false);
    const TRun ahead = Play(keys, true);

    ASSERT_GE(plain.saucers, 1);
    const auto heard = [&](const char* what) {
        return std::count_if(plain.said.begin(), plain.said.end(),
                             [&](const std::string& s) { return s.find(what) != std::string::npos; });
    };
    ASSERT_GE(heard(" ship "), 1);
    ASSERT_GE(heard(" wave "), 2);
    EXPECT_EQ(ahead.checksums, plain.checksums);
    EXPECT_EQ(ahead.record, plain.record);
    EXPECT_EQ(ahead.said, plain.said);
    // After frame f the board shows what frame f + 1 draws.
    for (std::size_t f = 0; f + 1 < keys.size(); ++f)
        ASSERT_EQ(ahead.shown[f], plain.shown[f + 1]) << "frame " << f;
}

TEST(RunAheadBudget, GoesOffAfterAFewDearFramesInARowOnly)
{
    constexpr std::int64_t slot = 20'000'000;
    const struct {
        std::vector<std::int64_t> frames;
        bool off;
    } cases[] = {
        {{6'000'000, 6'000'000, 6'000'000, 6'000'000}, false},      // within a third
        {{7'000'000, 7'000'000, 1'000'000, 7'000'000, 7'000'000}, false}, // never three in a row
        {{900'000'000, 1'000'000, 1'000'000}, false},               // one stall
        {{7'000'000, 7'000'000, 7'000'000}, true},
    };
    for (const auto& c : cases) {
        TRunAheadBudget budget;
        int turnedOff = 0;
        for (std::int64_t ns : c.frames)
            turnedOff += budget.Took(ns, slot);
        EXPECT_EQ(!budget.Allows(), c.off);
        EXPECT_EQ(turnedOff, c.off ? 1 : 0);
        // Once off it stays off and says so no more.
        if (c.off) {
            EXPECT_FALSE(budget.Took(100'000'000, slot));
        }
    }
}

} // namespace
