// SPDX-License-Identifier: MIT
#include "game/playback.h"

#include "game/rules.h"

TPlayback::TPlayback(TGameRecord r) : record(std::move(r)), cursor(record) {}

void TPlayback::Begin(TGame& game)
{
    game.Seats = record.Seats;
    game.NewGame(record.Seed);
}

TPlayback::TState TPlayback::AfterFrame(TGame& game)
{
    if (state != TState::Playing)
        return state;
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
