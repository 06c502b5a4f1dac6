// SPDX-License-Identifier: MIT
// The collision pass: one visit of the board's sprites per frame that finds
// every hit between missiles, saucers, rocks and ships and settles it.
//
// The pass never changes the board's list while it walks it: destroyed sprites
// are only marked (Kill; the board drops them at their next Move) and the
// explosions and fragments it makes wait in NewSprites, which owns them until
// the game adds them to the board after the pass. Everything else it refers
// to (board, ships, scores, the lookup table, the listener) belongs to the
// game and its world and outlives the pass.
//
// Three ways to find the hits, with the same outcome: the direct pass, where
// every missile and saucer looks at every sprite (the reference); the plain
// pass, the same tests with the missiles, explosions and empty entries left
// out of every scan, for small boards; and the broad phase, where a grid
// over the playfield hands each scanner only the rocks and saucers near
// enough to matter. The plain pass's list and the grid's buffers are a
// TCollisionGrid that outlives the pass (the game keeps one), so that
// frame after frame they are reused rather than allocated.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <vector>

class TGameWorld;
class TAsteroid;
class TGame;
class TGameEvents;
class TGameHost;
class TLookupTable;
class TMissile;
class TSaucer;
class TShip;
class TSprite;
class TSpriteField;

// The broad phase's working storage: a uniform grid of square cells over the
// playfield and a margin round it, rebuilt at every pass, with the rocks and
// the saucers in buckets of their own. It holds list indices only, never
// sprites, and its buffers only grow, to the largest board seen.
//
// A scan looks only at the cells that its reach overlaps, so the finer the
// cells, the fewer sprites out of reach it is shown; the coarser, the fewer
// cells it walks and clears. The rocks' cells are chosen at each pass from
// the crowd: a few sprites get 32-pixel cells, a crowd cells down to 8
// pixels, about one sprite a cell, so that a scan's work stays the same
// however many sprites share the board. Saucers are few and are found from
// 30 pixels away: theirs are always 32 pixels.
class TCollisionGrid {
public:
    // False: passes given this grid run the direct pass instead.
    bool Enabled = true;
    // Boards of fewer sprites than this skip the grid: building its buckets
    // costs more there than it spares, and a plain pass over the rocks,
    // saucers and ships alone finds the same.
    int PlainBelow = 40;

    // The largest and smallest cell, both powers of two.
    static constexpr int Cell = 32;
    static constexpr int MinCell = 8;
    // Sprites that stray this far past an edge still go into cells.
    static constexpr int Margin = 64;

    enum TKind : std::uint8_t { kNone, kMissile, kSaucer, kRock, kShip, kOther };

private:
    friend class TCollisionPass;

    TKind KindOf(const TSprite* Sprite);

    // One kind's sprites, cell by cell: Start holds Columns * Rows + 1
    // offsets into Items, row after row, so that a run of cells along a row
    // is one run of Items.
    struct TBuckets {
        int Shift = 5;                 // a cell is 1 << Shift pixels square
        int Columns = 0, Rows = 0;
        std::vector<int> Start;
        std::vector<int> Items;        // ascending within each cell
        std::vector<int> Fill;         // per cell, while Items is filled
        std::vector<int> Strays;       // outside the grid, ascending
    };

    int RockReach = 0;                 // the largest radius of a rock in the pass
    std::vector<TKind> Kinds;          // by list index
    std::vector<int> CellOf;           // by list index, in its kind's buckets; -1: not in a cell
    TBuckets Rocks, Saucers;
    std::vector<int> Ships;            // ascending
    std::vector<int> SaucerHits;       // one missile's, while it is resolved
    std::vector<TSprite*> Targets;     // the plain pass's rocks, saucers and ships, in list order
};

class TCollisionPass {
public:
    // A pass over the game's board that settles its hits in the game: its
    // scores, ships left and NewSprites, telling its host when a panel
    // changes and its listener what happened. The broad phase works in the
    // game's CollisionGrid.
    explicit TCollisionPass(TGame& Game);
    // The same with another grid's buffers; none (or one not Enabled): the
    // direct pass.
    TCollisionPass(TGame& Game, TCollisionGrid* Grid);

    // The whole pass over the board's list, in list order: through the
    // broad phase when the pass has an enabled grid, directly otherwise.
    void Run();
    // The direct pass, the reference: every missile and saucer against every
    // sprite. Same hits, same order, same effects as the broad phase.
    void RunDirect();

    // The direct pass with each scan shown only the rocks, saucers and
    // ships, taken from the list once: the same tests in the same order.
    void RunPlain();

    // The four rules.
    void SaucerMissileHitsShip(TMissile* M, TShip* Ship);
    void MissileScan(TMissile* M);
    void SaucerScan(TSaucer* S);
    void RockHitsShip(TAsteroid* R, TShip* Ship);

    // An explosion where the rock was and, unless it was small, two or three
    // rocks of the next size flying off from its centre. Does not kill R.
    void BreakRock(TAsteroid* R);
    // Points to a player, with one extra ship for every 10000 crossed.
    void AwardPoints(int Player, int Points);

private:
    // Every missile, saucer and rock in list order, each scan walking the
    // whole list or, Plain, the grid's Targets.
    void RunEach(bool Plain);
    // One target of a scan: true when the scan ends at it.
    bool MissileMeets(TMissile* M, TSprite* T);
    bool SaucerMeets(TSaucer* S, TSprite* T);
    void MissileScanPlain(TMissile* M);
    void SaucerScanPlain(TSaucer* S);

    // What each hit does, the same whichever way it was found.
    void MissileTakesSaucer(TMissile* M, TSaucer* T);
    void MissileTakesRock(TMissile* M, TAsteroid* R);
    // False, and nothing done, when the ship is out of reach or cannot be hit.
    bool SaucerTakesShip(TSaucer* S, TShip* Ship);
    void SaucerBreaksRock(TSaucer* S, TAsteroid* R);
    // A saucer's missile against each ship that is not invulnerable, player
    // 1's first; a rock the same.
    void SaucerMissileHitsShips(TMissile* M);
    void RockHitsShips(TAsteroid* R);
    void AddExplosion(const TSprite* at, Integer life);
    // Takes one of the ship's player's ships and tells the listener.
    void ShipExplodes(TShip* Ship);
    // Kills the saucer, telling the listener unless it was dead already.
    void SaucerGoes(TSaucer* S);

    // The broad phase: false when the grid cannot stand in for the direct
    // pass on this board (too large for 16-bit distances to stay exact).
    bool BuildGrid();
    void RunBroad();
    // The cell of a point in one kind's buckets, or -1 outside them.
    static int CellAt(const TCollisionGrid::TBuckets& B, TPoint P);
    // The cells whose sprites may lie within Reach of P (a Distance below
    // it), as a box of columns and rows; empty when none does.
    struct TCellBox {
        int X0, X1, Y0, Y1;
    };
    static TCellBox Around(const TCollisionGrid::TBuckets& B, TPoint P, int Reach);
    // Whether a scan from P should use the grid rather than go direct: from
    // outside the grid, or in a crowd where the cells would not spare much,
    // the direct scan finds the same.
    bool WorthTheGrid(TPoint P, int Reach) const;
    void MissileScanBroad(TMissile* M);
    void SaucerScanBroad(TSaucer* S);

    // What the pass reads and changes, taken from the game once.
    struct TState {
        TGameWorld& World;
        TSpriteField& Board;
        TLookupTable* Table;
        std::vector<std::unique_ptr<TSprite>>& NewSprites;
        Longint (&PlayerScore)[3]; // indexed by player number, 1 and 2
        Integer (&ShipsLeft)[3];
        TShip* Ship1;
        TShip* Ship2;
        TGameHost& Host;
        TCollisionGrid* Grid;
        TGameEvents* Events;
    };
    TState s;
};
