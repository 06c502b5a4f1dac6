// SPDX-License-Identifier: MIT
#include "game/pilotrun.h"

#include "game/ship.h"

TFrameKeys TRandomPilot::Decide(int Player)
{
    // A left_ of n reuses the held keys for n more calls: drawing 3 holds them for 4 frames, and
    // the range 0..7 gives 1 to 8.
    if (left_-- <= 0) {
        state_ = state_ * 1664525u + 1013904223u;
        held_ = {};
        // Each action tests four bits of its own, from bit 8 up, so one draw settles them all
        // independently; a limit of 4 out of 16 presses a key a quarter of the time.
        for (int a = 0; a < PlayerActionCount; ++a)
            // Fire half the time, hyperspace seldom, the others now and then.
            if (((state_ >> (8 + 4 * a)) & 15u) < (a == int(TPlayerAction::Fire) ? 8u : a == int(TPlayerAction::Hyperspace) ? 0u : 4u))
                held_.Set(Player, TPlayerAction(a), true);
        left_ = int((state_ >> 28) & 7u);
    }
    return held_;
}

TPilotRun RunPilotGame(THeadlessGame& Game, std::uint32_t Seed, std::optional<TPilotLevel> Level,
                       std::uint32_t PilotSeed, int MaxFrames, bool KeepKeys)
{
    // Otherwise the host would begin another game inside Frame, and the loop below would play on
    // into it.
    Game.PlayOn = false;
    Game.Begin(Seed);
    TPilot pilot(1, Level.value_or(TPilotLevel::Easy), PilotSeed);
    TRandomPilot random(PilotSeed);
    TPilotRun run;
    TGame& game = Game.Game;
    while (run.Frames < MaxFrames && game.InPlay && !game.Ship1->OutOfPlay) {
        const TFrameKeys keys = Level ? pilot.Decide(game) : random.Decide(1);
        if (KeepKeys)
            run.Keys.push_back(keys);
        Game.Frame(keys);
        ++run.Frames;
        // The game's counter runs one ahead of the wave being flown: 2 is noted as wave 1.
        run.Wave = std::max(run.Wave, int(game.Wave) - 1);
    }
    run.Score = game.PlayerScore[1];
    return run;
}

// Call this once for each frame played: every Decide moves its pilot on by a frame, its delayed
// sight included.
TFrameKeys TSeatPilots::Keys(const TGame& Game, TFrameKeys Players)
{
    const TSeats& seats = Game.Record.Seats;
    // A pilot carries sights and aim from frame to frame, so none may pass into another game.
    if (game_ != Game.GamesBegun) {
        game_ = Game.GamesBegun;
        for (auto& pilot : pilots_)
            pilot.reset();
    }
    // Made at the game's first frame, or at the frame the computer stood in
    // for a player (the frame in the seed, so that a stand-in is no copy of
    // the pilot a game begun with it would have had).
    for (int p = 1; p <= PlayerCount; ++p) {
        auto& pilot = pilots_[p - 1];
        if (!seats[p - 1].IsComputer())
            pilot.reset();
        else if (!pilot || pilot->Level() != seats[p - 1].Level)
            pilot.emplace(p, seats[p - 1].Level,
                          Game.Record.Seed ^ (0x9E3779B9u * std::uint32_t(p)) ^ Game.Record.FrameCount());
    }
    std::uint16_t bits = 0;
    for (int p = 1; p <= PlayerCount; ++p) {
        if (seats[p - 1].IsPlayer())
            bits |= Players.Bits & SeatBits(p);
        else if (pilots_[p - 1])
            bits |= pilots_[p - 1]->Decide(Game).Bits & SeatBits(p);
    }
    return TFrameKeys{bits};
}

void StandIn(TGame& Game, int Player, TPilotLevel Level)
{
    // Only the record changes here; the next TSeatPilots::Keys finds a computer's seat without a
    // pilot and makes one.
    Game.Record.Seats[std::size_t(Player - 1)] = TSeat::Computer(Level);
    Game.Record.StandIn = {std::uint8_t(Player), Game.Record.FrameCount()};
}

TGameRecord RunSeatedGame(THeadlessGame& Game, std::uint32_t Seed, const TSeats& Seats, std::uint32_t PlayerSeed,
                          int MaxFrames)
{
    Game.PlayOn = false;
    // Set before Begin, so that the game starts with these seats.
    Game.Game.Seats = Seats;
    Game.Begin(Seed);
    TSeatPilots pilots;
    TRandomPilot hands[PlayerCount] = {TRandomPilot(PlayerSeed), TRandomPilot(PlayerSeed + 1)};
    TGame& game = Game.Game;
    for (int f = 0; f < MaxFrames && game.InPlay; ++f) {
        // Both hands draw every frame, even for a computer's seat, whose bits Keys then drops, so
        // neither sequence depends on who sits where.
        const TFrameKeys players{std::uint16_t(hands[0].Decide(1).Bits | hands[1].Decide(2).Bits)};
        Game.Frame(pilots.Keys(game, players));
    }
    if (game.InPlay)
        game.EndOfGame();
    // Returned as a copy, which a later game on the same host leaves alone.
    return game.Record;
}
