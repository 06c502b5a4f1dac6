// SPDX-License-Identifier: MIT
// TGame: one game of two players and every rule that changes it: a new
// game, a new wave, saucers now and then, the players' keys of a frame, the
// hits of the collision pass with their points and extra ships, and the end
// of the game.
//
// The rules are plain: they play on the game's own field (TPlayfield), read
// the outlines and the pictures through a TGameWorld, ask the window (or whoever hosts the game) for boxes
// and panels through a TGameHost, take each frame's keys as a TFrameKeys and
// tell a TGameEvents listener what happened. They never ask the keyboard, a
// clock or a window.
//
// What a game is, for saving and comparing it: the fields below, the
// field's sprites and the field's random generator. Nothing of a game is
// kept anywhere else (the collision grid is only reused storage).
//
// Ownership: the game refers to its world, its host, its lookup table and
// its listener and owns none of them; each must outlive the game (the
// listener may be taken away with SetEvents(nullptr)). The game owns its
// field, whose sprite list owns both ships; Ship1 and Ship2 only refer to them. NewSprites owns
// what a collision pass made until the pass's frame adds it to the board.
#pragma once

#include "game/collide.h"
#include "game/playerkeys.h"
#include "game/playfield.h"
#include "game/record.h"
#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <vector>

class TGameEvents;
class TGameHost;
class TGameWorld;
class TLookupTable;
class TShip;
class TSprite;

// The game's own fields, apart from its field and generator: what a
// snapshot copies whole and the checksum hashes (TGame::Checksum says which
// of them), in one place.
struct TGameFields {
    // The wave counter: n + 1 while wave n is played.
    Integer Wave = 0;
    Longint PlayerScore[3] = {0, 0, 0}; // indexed by player, 1 and 2
    Integer ShipsLeft[3] = {0, 0, 0};
    // False before the first game and from the end of a game until the next:
    // the frame's rules then do nothing.
    bool InPlay = false;
    // Whether each player's thrust was last reported on.
    bool ThrustHeard[3] = {false, false, false};
};

// The state of a game is one value: its fields (TGameFields), its field's
// sprites and its field's generator. The snapshot copies it, the checksum
// hashes it and the record's start (its seed) describes it.
class TGame : public TGameFields {
public:
    TGame(TGameWorld& World, TLookupTable* Table, TGameHost& Host);
    ~TGame();

    TGame(const TGame&) = delete;
    TGame& operator=(const TGame&) = delete;

    // The listener told of everything that happens from now on; null: none.
    void SetEvents(TGameEvents* Events) { events_ = Events; }
    TGameEvents* Events() const { return events_; }

    // --- the state of the game besides TGameFields: the ships, which the
    // field's sprite list owns
    TShip* Ship1 = nullptr;
    TShip* Ship2 = nullptr;
    std::vector<std::unique_ptr<TSprite>> NewSprites;
    // The record of the game in play, or of the last one once it has ended:
    // its seed, each frame's keys and the world's checksums, filled in by
    // the rules themselves so that nothing a host does can leave a frame
    // out. The host adds what the rules don't know (the date, the names)
    // and keeps the file.
    TGameRecord Record;
    // Who flies each ship in the games begun from now on (the game in play
    // keeps its own in Record.Seats). A nobody's ship is out of play from
    // the start, with no ships left.
    TSeats Seats{};
    // Counts the games begun, so that a frame whose end of game started the
    // next game (the host may do that from GameEnded) stops there.
    std::uint32_t GamesBegun = 0;
    // The collision pass's broad-phase buffers, kept from frame to frame so
    // that the pass allocates nothing once they have grown.
    TCollisionGrid CollisionGrid;

    // What the game plays on: its buffer, its sprites, its size and wrap.
    TPlayfield Field;

    // --- one frame: the only way a frame of a game is run, whoever plays it
    // (the window, a record played back or checked, the attract mode, the
    // rollback, benchmarks and tests). The field's frame (blank, background,
    // each sprite's Draw then Move, the host let in between sprites), then
    // the rules with Keys. Nothing is shown: a window presents the field
    // afterwards.
    void Step(TFrameKeys Keys);

    // --- the rules
    // Seeds the game's generator, empties the board, puts both ships at
    // their start and begins wave 1.
    void NewGame(std::uint32_t Seed);
    // The same from the seed of the generator in use: the program's outside
    // a frame, this game's own when the host begins the next game from the
    // end of one (the next game then goes on where the last one's draws
    // stopped).
    void NewGame();
    // Announces the wave, sets out Wave + 2 big rocks and brings both ships
    // back to their start, stopped and invulnerable.
    void NewWave();
    void LaunchSaucer();
    // One player's keys for this frame; nothing while the ship is away.
    void ReadPlayerKeys(TShip* Ship, int Player, TFrameKeys Keys);
    // The rules after the sprites of a frame have been drawn and moved: the
    // keys, the collision pass, the end of the game or the next wave, and
    // now and then a saucer.
    void PostPaint(TFrameKeys Keys);
    void EndOfGame();

    // A fingerprint of the game: every sprite's kind, place, heading, speed
    // and state in list order, the wave, both scores and ships left, and the
    // game's random generator. Two runs that agree here played the same game.
    std::uint64_t Checksum() const;
    // The same folded to the 32 bits a record keeps.
    std::uint32_t RecordChecksum() const;

    TGameWorld& World() const { return world_; }
    TGameHost& Host() const { return host_; }
    TLookupTable* Table() const { return table_; }

    // The field, under the name the rules have always given it.
    TPlayfield& Board() { return Field; }
    const TPlayfield& Board() const { return Field; }

private:
    void PlaceShip(TShip* Ship, int Player);
    // Tells the listener of each player whose thrust is heard to have
    // started or stopped: a ship thrusts audibly only while it is in play
    // and on the board.
    void ReportThrust(bool ForceOff = false);
    void SaucersLeave();

    TGameWorld& world_;
    TLookupTable* table_;
    TGameHost& host_;
    TGameEvents* events_ = nullptr;
};
