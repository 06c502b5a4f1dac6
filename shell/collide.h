// The collision pass: one visit of the board's sprites per frame that finds
// every hit between missiles, saucers, rocks and ships and settles it.
//
// The pass never changes the board's list while it walks it: destroyed sprites
// are only marked (Kill; the board drops them at their next Move) and the
// explosions and fragments it makes wait in NewSprites, which owns them until
// the main window attaches them to the board after the pass. Everything else
// it refers to (board, ships, scores, the lookup table) belongs to the main
// window and outlives the pass.
#pragma once

#include "platform/types.h"

#include <functional>
#include <memory>
#include <vector>

class TAsteroid;
class TLookupTable;
class TMissile;
class TSaucer;
class TShip;
class TSprite;
class TWinGPaintBox;

class TCollisionPass {
public:
    struct TState {
        TWinGPaintBox& Board;
        TLookupTable* Table;
        std::vector<std::unique_ptr<TSprite>>& NewSprites;
        Longint (&PlayerScore)[3]; // indexed by player number, 1 and 2
        Integer (&ShipsLeft)[3];
        TShip* Ship1;
        TShip* Ship2;
        std::function<void()> UpdatePanels;
    };

    explicit TCollisionPass(TState state) : s(std::move(state)) {}

    // The whole pass over the board's list, in list order.
    void Run();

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
    void AddExplosion(const TSprite* at, Integer life);

    TState s;
};
