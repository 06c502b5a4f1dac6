// SPDX-License-Identifier: MIT
// A game played from its record: a scripted two-player game with thousands
// of key changes is recorded by the rules as it is played, then played again
// from the record's file form on a fresh board; the second run must take the
// same checksums and end with the same scores, and a record whose keys were
// changed in one frame must be caught at the next checksum.
#include "game/gameevents.h"
#include "game/headless.h"
#include "game/playback.h"
#include "game/rules.h"
#include "game/ship.h"
#include "platform/random.h"
#include "tests/support/gameplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>

namespace {

// What a game went through, to show that a scripted game is a whole game.
struct THeard : TGameEvents {
    int waves = 0, saucers = 0, explosions = 0, extraShips = 0;
    void WaveBegun(int) override { ++waves; }
    void SaucerArrived(TSaucerKind) override { ++saucers; }
    void ShipExploded(int) override { ++explosions; }
    void ExtraShip(int) override { ++extraShips; }
};

// A headless game that stops at its end; each frame draws and moves the
// sprites, then runs the rules with the keys `next` gives.
class TTable {
public:
    TTable()
    {
        headless.PlayOn = false;
        game.SetEvents(&heard);
    }
    void Frame() { headless.Frame(next()); }

    THeard heard;
    THeadlessGame headless{SourceAssets()};
    TGame& game = headless.Game;
    std::function<TFrameKeys()> next = [] { return TFrameKeys{}; };
};

// Two players who turn, thrust, fire and now and then jump, each changing a
// key every few frames, until the game ends or the frames run out.
TGameRecord PlayScripted(std::uint32_t seed, std::uint32_t maxFrames, THeard* heard = nullptr)
{
    TTable table;
    std::mt19937 hands(seed);
    TFrameKeys keys;
    table.next = [&] {
        for (int player = 1; player <= 2; ++player) {
            const auto flip = [&](TPlayerAction a) { keys.Set(player, a, !keys.Down(player, a)); };
            // Fire as fast as the ship reloads: a press every other frame.
            flip(TPlayerAction::Fire);
            if (hands() % 12 == 0)
                flip(hands() % 2 ? TPlayerAction::Left : TPlayerAction::Right);
            if (hands() % 40 == 0)
                flip(TPlayerAction::Thrust);
            keys.Set(player, TPlayerAction::Hyperspace, hands() % 400 == 0);
        }
        return keys;
    };
    SetRandSeed(seed * 2654435761u);
    table.game.NewGame();
    for (std::uint32_t f = 0; f < maxFrames && table.game.InPlay; ++f)
        table.Frame();
    table.game.Record.GameVersion = "test";
    if (heard)
        *heard = table.heard;
    return table.game.Record;
}

TPlayback::TState PlayBack(const TGameRecord& record, std::uint32_t* frames = nullptr)
{
    TTable table;
    TPlayback playback(record);
    table.next = [&] { return playback.NextKeys(); };
    SetRandSeed(12345);  // whatever the generator held before
    playback.Begin(table.game);
    while (playback.State() == TPlayback::TState::Playing) {
        table.Frame();
        playback.AfterFrame(table.game);
    }
    if (frames)
        *frames = playback.Frame();
    return playback.State();
}

TEST(Playback, AScriptedGamePlaysAgainToTheSameEnd)
{
    THeard heard;
    const TGameRecord record = PlayScripted(1, 60000, &heard);
    ASSERT_FALSE(record.FrameCount() == 60000) << "the scripted game should end by itself";
    EXPECT_GT(record.Runs().size(), 5000u);
    EXPECT_GE(heard.waves, 3);
    EXPECT_GE(heard.saucers, 1);
    EXPECT_GE(heard.explosions, 6);
    EXPECT_GE(heard.extraShips, 1);

    auto read = TGameRecord::Parse(record.Serialize(), nullptr);
    ASSERT_TRUE(read);
    std::uint32_t frames = 0;
    EXPECT_EQ(PlayBack(*read, &frames), TPlayback::TState::Finished);
    EXPECT_EQ(frames, record.FrameCount());
}

TEST(Playback, OneChangedKeyIsCaughtAtTheNextCheck)
{
    const TGameRecord record = PlayScripted(2, 3000);
    ASSERT_GE(record.Checks.size(), 2u);
    // Player 1 thrusts in frame 10 where the record says otherwise.
    TGameRecord changed = record;
    changed = {};
    changed.Seed = record.Seed;
    changed.Checks = record.Checks;
    changed.FinalCheck = record.FinalCheck;
    for (int i = 0; i < 2; ++i)
        changed.Scores[i] = record.Scores[i];
    TRecordCursor cursor(record);
    while (!cursor.AtEnd()) {
        TFrameKeys keys = cursor.Next();
        if (cursor.Frame() == 10)
            keys.Bits ^= 1u << TFrameKeys::BitOf(1, TPlayerAction::Thrust);
        changed.AddFrame(keys);
    }
    std::uint32_t frames = 0;
    EXPECT_EQ(PlayBack(changed, &frames), TPlayback::TState::Mismatch);
    EXPECT_EQ(frames, TGameRecord::CheckInterval);
}

TEST(Playback, AGameEndedFromOutsidePlaysToTheSameEnd)
{
    // As when the window is closed mid-game: the game ends between frames.
    TTable table;
    std::mt19937 hands(9);
    table.next = [&] { return TFrameKeys{std::uint16_t(hands() & TFrameKeys::Mask)}; };
    SetRandSeed(77);
    table.game.NewGame();
    for (int f = 0; f < 600 && table.game.InPlay; ++f)
        table.Frame();
    ASSERT_TRUE(table.game.InPlay);
    table.game.EndOfGame();
    std::uint32_t frames = 0;
    EXPECT_EQ(PlayBack(table.game.Record, &frames), TPlayback::TState::Finished);
    EXPECT_EQ(frames, 600u);
}

// A record made once by the optimised build and committed: every build
// (debug, sanitizers, another compiler) must play it to the same end, or the
// builds compute the rules differently. After a change to the rules that is
// meant to change games, write it again with
// ZARNOK_WRITE_RECORD=tests/game/data/scripted.zrec test_playback.
TEST(Playback, TheCommittedRecordPlaysTheSameInThisBuild)
{
    const std::string path = std::string(ZARNOK_SOURCE_DIR) + "/tests/game/data/scripted.zrec";
    if (const char* out = std::getenv("ZARNOK_WRITE_RECORD")) {
        const auto bytes = PlayScripted(6, 100000).Serialize();
        std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    auto record = TGameRecord::Parse(bytes, &error);
    ASSERT_TRUE(record) << path << ": " << error;
    EXPECT_EQ(PlayBack(*record), TPlayback::TState::Finished);
}

} // namespace
