// SPDX-License-Identifier: MIT
// The computer pilot: it presses the same keys for the same game in every
// build, only reads the game, its games replay from their keys alone, and
// its levels play in the order of their names, all above random keys.
#include "game/pilot.h"
#include "game/pilotrun.h"
#include "game/playback.h"
#include "game/rules.h"
#include "game/ship.h"
#include "platform/random.h"
#include "tests/support/gameplay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

std::uint64_t Fnv(std::uint64_t h, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i) {
        h ^= (v >> (8 * i)) & 0xFFu;
        h *= 0x100000001B3ull;
    }
    return h;
}

} // namespace

// Both seats flown, each at a level of its own, for a few thousand frames.
// The committed figure is these builds' (default and sanitizer) keys: a
// pilot that reads the game's generator, the clock or memory it should not
// gives other keys somewhere in them.
TEST(Pilot, KeysForAFixedSeedAreTheCommittedOnesAndTheGameIsOnlyRead)
{
    THeadlessGame headless(SourceAssets());
    headless.PlayOn = false;
    headless.Begin(424242);
    TPilot one(1, TPilotLevel::Hard, 7);
    TPilot two(2, TPilotLevel::Medium, 8);
    std::uint64_t keysSum = 0xCBF29CE484222325ull;
    int pressed = 0;
    for (int f = 0; f < 6000 && headless.Game.InPlay; ++f) {
        const std::uint64_t before = headless.Game.Checksum();
        const TFrameKeys a = one.Decide(headless.Game);
        const TFrameKeys b = two.Decide(headless.Game);
        ASSERT_EQ(headless.Game.Checksum(), before) << "frame " << f;
        // Each pilot presses its own seat's keys only.
        ASSERT_EQ(a.Bits & ~0x1Fu, 0u);
        ASSERT_EQ(b.Bits & 0x1Fu, 0u);
        const TFrameKeys keys{std::uint16_t(a.Bits | b.Bits)};
        pressed += keys.Bits != 0;
        keysSum = Fnv(keysSum, keys.Bits);
        headless.Frame(keys);
    }
    EXPECT_GT(pressed, 1000);
    EXPECT_GT(headless.Game.PlayerScore[1], 0);
    EXPECT_GT(headless.Game.PlayerScore[2], 0);
    EXPECT_EQ(keysSum, 0x6db1b57f9955b09cull) << std::hex << keysSum;
}

// A pilot's game recorded as any game is, then checked from the record with
// no pilot: it plays to its end with every checksum and both scores.
TEST(Pilot, ARecordOfItsGameVerifiesWithoutIt)
{
    TGameRecord record;
    Longint score = 0;
    {
        THeadlessGame headless(SourceAssets());
        const TPilotRun run = RunPilotGame(headless, 99, TPilotLevel::Medium, 5, 20000);
        ASSERT_GT(run.Score, 0);
        if (headless.Game.InPlay)
            headless.Game.EndOfGame();
        record = headless.Game.Record;
        score = run.Score;
    }
    ASSERT_EQ(record.Scores[0], score);
    THeadlessGame again(SourceAssets());
    again.PlayOn = false;
    TPlayback playback(record);
    playback.Begin(again.Game);
    while (playback.State() == TPlayback::TState::Playing) {
        again.Frame(playback.NextKeys());
        playback.AfterFrame(again.Game);
    }
    EXPECT_EQ(playback.State(), TPlayback::TState::Finished) << playback.Problem();
    EXPECT_EQ(again.Game.PlayerScore[1], score);
}

// Ten seeded games a level: each level's mean score clears the one below it
// by a margin, the lowest clears random keys, and the top one gets past the
// first waves.
TEST(Pilot, LevelsPlayInTheirOrderAboveRandomKeys)
{
    THeadlessGame headless(SourceAssets());
    const std::optional<TPilotLevel> levels[] = {std::nullopt, TPilotLevel::Easy, TPilotLevel::Medium,
                                                 TPilotLevel::Hard};
    double score[4] = {}, wave[4] = {};
    constexpr int Games = 10;
    for (int l = 0; l < 4; ++l) {
        for (int g = 0; g < Games; ++g) {
            const TPilotRun run = RunPilotGame(headless, 500u + std::uint32_t(g), levels[l], 60u + std::uint32_t(g), 15000);
            score[l] += double(run.Score) / Games;
            wave[l] += double(run.Wave) / Games;
        }
    }
    for (int l = 1; l < 4; ++l) {
        EXPECT_GT(score[l], 1.3 * score[l - 1]) << "level " << l;
        EXPECT_GE(wave[l], wave[l - 1]) << "level " << l;
    }
    EXPECT_GE(wave[3], 5);
}
