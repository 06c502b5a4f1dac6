/*
 * Run walks the board's sprites and picks the rule by the sprite's type: missiles look for ships,
 * saucers and rocks, saucers look for ships and rocks, and rocks look for ships. The rules measure
 * distances, mark the losers with Kill, and pass through BreakRock, AddExplosion and AwardPoints,
 * which share the state in s. Because nothing leaves the list during the pass, a sprite killed
 * earlier is still met later, which is why several rules test Dead first. UpdatePanels must hold a
 * callable, since calling an empty std::function throws.
 */
#include "shell/collide.h"

#include "game/explode.h"
#include "game/rock.h"
#include "game/saucer.h"
#include "game/ship.h"
#include "platform/random.h"
#include "surface/wingpnt.h"

namespace {
// Strictly closer than the given distance, in the sprites' own 16-bit measure.
bool Closer(const TSprite* a, const TSprite* b, int than) { return a->Distance(b) < than; }
} // namespace

void TCollisionPass::Run()
{
    TSpriteList& list = s.Board.SpriteList;
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
        TSprite* S = list[i];
        if (!S)
            continue;
        if (auto* M = dynamic_cast<TMissile*>(S)) {
            // Tag 99 marks a saucer's missile; on other missiles the tag is the number of the
            // player who gets the points. Invulnerability is tested here and not inside the rule,
            // so another caller would have to test it too.
            if (M->Tag == 99) {
                for (TShip* ship : {s.Ship1, s.Ship2})
                    if (ship && !ship->Invulnerable)
                        SaucerMissileHitsShip(M, ship);
            }
            // Runs for saucer missiles as well. One that has just hit a ship is dead by now and
            // returns at once.
            MissileScan(M);
        } else if (auto* saucer = dynamic_cast<TSaucer*>(S)) {
            SaucerScan(saucer);
        } else if (auto* rock = dynamic_cast<TAsteroid*>(S)) {
            for (TShip* ship : {s.Ship1, s.Ship2})
                if (ship && !ship->Invulnerable)
                    RockHitsShip(rock, ship);
        }
    }
}

void TCollisionPass::SaucerMissileHitsShip(TMissile* M, TShip* Ship)
{
    if (Ship->OutOfPlay || M->Dead || Ship->IsAway())
        return;
    if (Closer(M, Ship, 8)) {
        AddExplosion(M, 75);
        Ship->Explode(s.ShipsLeft[Ship->Tag]);
        M->Kill();
        s.UpdatePanels();
    }
}

void TCollisionPass::MissileScan(TMissile* M)
{
    if (M->Dead)
        return;
    TSpriteList& list = s.Board.SpriteList;
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
        TSprite* T = list[i];
        if (!T)
            continue;
        if (auto* saucer = dynamic_cast<TSaucer*>(T)) {
            // A saucer's own missiles pass through saucers.
            if (M->Tag != 99 && Closer(M, saucer, 30)) {
                M->Kill();
                saucer->Kill();
                AwardPoints(M->Tag, saucer->Points());
                AddExplosion(M, 75);
            }
        } else if (auto* rock = dynamic_cast<TAsteroid*>(T)) {
            // The reach is the rock's own radius, and the comparison is strict: at radius 20 a
            // distance of 19 hits and 20 misses.
            if (Closer(M, rock, rock->Radius())) {
                M->Kill();
                rock->Kill();
                // 99 is no player number and would index far outside the three-element score
                // array.
                if (M->Tag != 99)
                    AwardPoints(M->Tag, rock->Points());
                BreakRock(rock);
                return;
            }
        }
    }
}

void TCollisionPass::SaucerScan(TSaucer* S)
{
    TSpriteList& list = s.Board.SpriteList;
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
        TSprite* T = list[i];
        if (!T)
            continue;
        if (auto* ship = dynamic_cast<TShip*>(T)) {
            if (Closer(S, ship, 30) && !ship->OutOfPlay && !ship->IsAway() && !ship->Invulnerable) {
                ship->Explode(s.ShipsLeft[ship->Tag]);
                S->Kill();
                s.UpdatePanels();
                return;
            }
        } else if (auto* rock = dynamic_cast<TAsteroid*>(T)) {
            if (Closer(S, rock, 30)) {
                // The rock goes too, like every other rock that is broken:
                // left alive it would fly on beside its own fragments.
                BreakRock(rock);
                rock->Kill();
                S->Kill();
                return;
            }
        }
    }
}

void TCollisionPass::RockHitsShip(TAsteroid* R, TShip* Ship)
{
    if (Ship->OutOfPlay || Ship->IsAway() || R->Dead)
        return;
    // The 5 allows for the ship's own extent: with a radius of 20, a distance of 24 hits and 25
    // misses. Killing the rock below also keeps it from hitting the second ship in the same pass.
    if (Closer(R, Ship, R->Radius() + 5)) {
        BreakRock(R);
        R->Kill();
        Ship->Explode(s.ShipsLeft[Ship->Tag]);
        s.UpdatePanels();
    }
}

void TCollisionPass::BreakRock(TAsteroid* R)
{
    // Comes before the size test, so small rocks explode too although they leave no fragments.
    AddExplosion(R, 50);
    if (R->Size == rsSmall)
        return;
    const int fragments = Random(100) > 80 ? 3 : 2;
    for (int k = 0; k < fragments; ++k) {
        auto rock = TPolygonSprite::Create<TAsteroid>(TRockSize(R->Size + 1), s.Table);
        rock->Position = R->Position;
        // Drawn in two statements because C++ leaves the order of evaluating arguments open;
        // inside the call, x and y could swap their random numbers between compilers.
        const int x = Random(5000) - 2500;
        const int y = Random(5000) - 2500;
        rock->SetDestination(Point(x, y));
        s.NewSprites.push_back(std::move(rock));
    }
}

// Whole-number division finds the crossing: 9950 plus 100 goes from 0 to 1 and earns a ship, while
// 10050 plus 100 stays at 1 and earns none. Player indexes both arrays directly, so it must be a
// valid player number.
void TCollisionPass::AwardPoints(int Player, int Points)
{
    const Longint old = s.PlayerScore[Player] / 10000;
    s.PlayerScore[Player] = Longint(s.PlayerScore[Player] + Points);
    if (s.PlayerScore[Player] / 10000 > old)
        s.ShipsLeft[Player] = Integer(s.ShipsLeft[Player] + 1);
    s.UpdatePanels();
}

void TCollisionPass::AddExplosion(const TSprite* at, Integer life)
{
    const Byte color = Byte(Random(255));
    s.NewSprites.push_back(std::make_unique<TExplosion>(at->Position, life, color));
}
