// SPDX-License-Identifier: MIT
#include "game/playback.h"

#include "game/rules.h"

TPlayback::TPlayback(TGameRecord r) : record(std::move(r)), cursor(record) {}

void TPlayback::Begin(TGame& game)
{
    // Who flew each ship at the first frame: the rules differ only for a
    // nobody's, which no stand-in is.
    for (int p = 1; p <= PlayerCount; ++p)
        game.Seats[std::size_t(p - 1)] = record.SeatAt(p, 0);
    game.NewGame(record.Seed);
    game.Seats = record.Seats;
    StandInWhenDue(game);
}

void TPlayback::StandInWhenDue(TGame& game)
{
    stoodInNow = false;
    if (stoodIn || record.StandIn.Seat == 0 || game.Record.FrameCount() < record.StandIn.Frame)
        return;
    const std::size_t seat = record.StandIn.Seat - 1u;
    game.Record.Seats[seat] = record.Seats[seat];
    game.Record.StandIn = record.StandIn;
    stoodIn = stoodInNow = true;
}

TPlayback::TState TPlayback::AfterFrame(TGame& game)
{
    if (state != TState::Playing)
        return state;
    StandInWhenDue(game);
    const auto& now = game.Record.Checks;
    for (; checked < now.size(); ++checked) {
        if (checked >= record.Checks.size() || now[checked] != record.Checks[checked]) {
            state = TState::Mismatch;
            problem = "The game went differently from its record at frame " +
                      std::to_string((checked + 1) * TGameRecord::CheckInterval) +
                      ": it was recorded by different rules.";
            return state;
        }
    }
    if (game.InPlay && !cursor.AtEnd())
        return state;
    const bool recordLeft = !cursor.AtEnd();
    if (game.InPlay)
        game.EndOfGame();
    if (recordLeft || game.Record.FinalCheck != record.FinalCheck || game.Record.Scores[0] != record.Scores[0] ||
        game.Record.Scores[1] != record.Scores[1]) {
        state = TState::Mismatch;
        problem = recordLeft ? "The game ended before its record did: it was recorded by different rules."
                             : "The game ended differently from its record: it was recorded by different rules.";
        return state;
    }
    state = TState::Finished;
    return state;
}
