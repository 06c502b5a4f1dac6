// SPDX-License-Identifier: MIT
#include "game/playback.h"

#include "game/rules.h"

#include <QtGlobal>

namespace {

// The sentences a playback stops with, in English; the program shows them
// in the player's language, so each is marked for the translations.
const char* const WentDifferently = QT_TRANSLATE_NOOP(
    "Playback", "The game went differently from its record at frame %1: it was recorded by different rules.");
const char* const EndedBefore =
    QT_TRANSLATE_NOOP("Playback", "The game ended before its record did: it was recorded by different rules.");
const char* const EndedDifferently =
    QT_TRANSLATE_NOOP("Playback", "The game ended differently from its record: it was recorded by different rules.");

} // namespace

// The cursor keeps a pointer to the member, not to r, so record must stay declared before cursor,
// and a playback must stay where it was built.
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
    // A finished or failed playback keeps its first verdict.
    if (state != TState::Playing)
        return state;
    StandInWhenDue(game);
    const auto& now = game.Record.Checks;
    // checked outlives the call, so each checksum is compared once. One more than the record holds
    // is a difference too.
    for (; checked < now.size(); ++checked) {
        if (checked >= record.Checks.size() || now[checked] != record.Checks[checked]) {
            state = TState::Mismatch;
            problem = WentDifferently;
            // With checked at 1 the second checksum differs, which names frame 500.
            problemFrame = std::uint32_t((checked + 1) * TGameRecord::CheckInterval);
            return state;
        }
    }
    if (game.InPlay && !cursor.AtEnd())
        return state;
    const bool recordLeft = !cursor.AtEnd();
    // Must come before the comparison below, which needs the final checksum of a game that has
    // ended.
    if (game.InPlay)
        game.EndOfGame();
    if (recordLeft || game.Record.FinalCheck != record.FinalCheck || game.Record.Scores[0] != record.Scores[0] ||
        game.Record.Scores[1] != record.Scores[1]) {
        state = TState::Mismatch;
        problem = recordLeft ? EndedBefore : EndedDifferently;
        return state;
    }
    state = TState::Finished;
    return state;
}

std::string TPlayback::Problem() const
{
    return Problem([](const char* text) { return std::string(text); });
}

std::string TPlayback::Problem(const std::function<std::string(const char*)>& translate) const
{
    // An empty problem means there is nothing to translate.
    if (*problem == '\0')
        return {};
    std::string text = translate(problem);
    // Just the sentence about a frame has a %1; the others pass through unchanged.
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, std::to_string(problemFrame));
    return text;
}
