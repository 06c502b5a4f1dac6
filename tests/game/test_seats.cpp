// SPDX-License-Identifier: MIT
// Who flies each ship: a nobody's ship never plays and the game ends with
// the other one; the computer's seat is flown by its pilot whatever the
// keyboard holds; and the record keeps the seats, so that a game of any
// seats plays again from its record alone, with no pilot.
#include "game/pilotrun.h"
#include "game/playback.h"
#include "game/rules.h"
#include "game/ship.h"
#include "tests/support/gameplay.h"

#include <gtest/gtest.h>

namespace {

TPlayback::TState Verify(const TGameRecord& record, TGameRecord* replayed = nullptr)
{
    std::string error;
    auto read = TGameRecord::Parse(record.Serialize(), &error);
    EXPECT_TRUE(read) << error;
    if (!read)
        return TPlayback::TState::Mismatch;
    THeadlessGame table(SourceAssets());
    table.PlayOn = false;
    TPlayback playback(*read);
    table.PlayBack(playback);
    EXPECT_EQ(playback.Problem(), "");
    if (replayed)
        *replayed = table.Game.Record;
    return playback.State();
}

// A game with one seat empty: that ship is out from the first frame with no
// ships, no key of its seat reaches it, and the game ends the frame the
// other ship is out, with a score for the played seat only.
TEST(Seats, AGameWithNobodyAtASeatEndsWithTheOtherShip)
{
    struct Case {
        TSeats seats;
        int nobody;
    };
    const Case cases[] = {
        {{TSeat{}, TSeat::Nobody()}, 2},
        {{TSeat::Nobody(), TSeat::Computer(TPilotLevel::Easy)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nobody);
        THeadlessGame headless(SourceAssets());
        headless.PlayOn = false;
        headless.Game.Seats = c.seats;
        headless.Begin(777);
        TGame& game = headless.Game;
        TShip* empty = c.nobody == 1 ? game.Ship1 : game.Ship2;
        TShip* played = c.nobody == 1 ? game.Ship2 : game.Ship1;
        EXPECT_TRUE(empty->OutOfPlay);
        EXPECT_EQ(game.ShipsLeft[c.nobody], 0);
        EXPECT_EQ(game.ShipsLeft[3 - c.nobody], 3);

        // The empty seat's keys held down all game long change nothing of
        // its ship; the played seat hammers random keys (or its pilot flies).
        TSeatPilots pilots;
        TRandomPilot hands(5);
        const std::uint16_t held = SeatBits(c.nobody);
        int frames = 0;
        bool outBeforeTheEnd = false;
        while (game.InPlay && frames < 100000) {
            outBeforeTheEnd = played->OutOfPlay;
            const TFrameKeys keys = pilots.Keys(game, hands.Decide(3 - c.nobody));
            headless.Frame(TFrameKeys{std::uint16_t(keys.Bits | held)});
            ++frames;
            ASSERT_TRUE(empty->OutOfPlay);
            ASSERT_EQ(empty->Position, TShip::StartPosition(c.nobody, 368, 305));
        }
        EXPECT_FALSE(game.InPlay) << "still on after " << frames << " frames";
        EXPECT_TRUE(played->OutOfPlay);
        EXPECT_FALSE(outBeforeTheEnd) << "the game went on after the played ship was out";
        EXPECT_EQ(game.PlayerScore[c.nobody], 0);
        EXPECT_GT(game.PlayerScore[3 - c.nobody], 0);
        EXPECT_EQ(game.Record.Seats, c.seats);
        // Recorded with the empty seat's keys held, it plays the same again.
        EXPECT_EQ(Verify(game.Record), TPlayback::TState::Finished);
    }
}

// The keyboard does nothing for a computer's ship: the same game whatever
// its seat's keys hold, while the player's seat takes the keys as they come.
TEST(Seats, TheComputersSeatIgnoresTheKeyboard)
{
    const TSeats seats = {TSeat::Computer(TPilotLevel::Medium), TSeat{}};
    std::uint64_t sums[2] = {};
    for (int run = 0; run < 2; ++run) {
        THeadlessGame headless(SourceAssets());
        headless.PlayOn = false;
        headless.Game.Seats = seats;
        headless.Begin(31337);
        TSeatPilots pilots;
        TRandomPilot hands(9);
        for (int f = 0; f < 3000 && headless.Game.InPlay; ++f) {
            TFrameKeys players = hands.Decide(2);
            if (run == 1)
                players.Bits |= SeatBits(1);  // every key of seat 1 held
            const TFrameKeys keys = pilots.Keys(headless.Game, players);
            ASSERT_EQ(keys.Bits & SeatBits(2), players.Bits & SeatBits(2)) << "frame " << f;
            headless.Frame(keys);
        }
        sums[run] = headless.Game.Checksum();
        EXPECT_GT(headless.Game.PlayerScore[1], 0);
    }
    EXPECT_EQ(sums[0], sums[1]);
}

// Whole games of the computer at either seat, with an empty seat too, end
// by themselves, verify from their records and replay bit for bit without a
// pilot: the record of the replay is the record. A hard pilot outlives any
// test's patience, so its game is ended from outside, as a closed window
// ends one.
TEST(Seats, WholeGamesOfAnySeatsVerifyAndReplayBitForBit)
{
    struct Case {
        std::uint32_t seed;
        TSeats seats;
        int maxFrames;
    };
    const auto easy = TSeat::Computer(TPilotLevel::Easy);
    const auto medium = TSeat::Computer(TPilotLevel::Medium);
    const auto hard = TSeat::Computer(TPilotLevel::Hard);
    const Case cases[] = {
        {101, {easy, medium}, 200000},
        {202, {TSeat::Nobody(), medium}, 200000},
        {303, {easy, TSeat::Nobody()}, 200000},
        {404, {TSeat{}, easy}, 200000},
        {505, {medium, medium}, 200000},
        {606, {medium, easy}, 200000},
        {707, {TSeat::Nobody(), easy}, 200000},
        {808, {hard, TSeat::Nobody()}, 30000},
        {909, {medium, hard}, 30000},
    };
    THeadlessGame headless(SourceAssets());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        const TGameRecord record = RunSeatedGame(headless, c.seed, c.seats, c.seed * 3, c.maxFrames);
        if (c.maxFrames == 200000) {
            EXPECT_LT(record.FrameCount(), std::uint32_t(c.maxFrames)) << "the game did not end by itself";
        }
        EXPECT_EQ(record.Seats, c.seats);
        EXPECT_GT(record.Scores[0] + record.Scores[1], 0);
        TGameRecord replayed;
        ASSERT_EQ(Verify(record, &replayed), TPlayback::TState::Finished);
        EXPECT_EQ(replayed.Serialize(), record.Serialize());
    }
}

} // namespace
