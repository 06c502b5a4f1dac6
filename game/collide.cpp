// SPDX-License-Identifier: MIT
#include "game/collide.h"

#include "game/explode.h"
#include "game/gameevents.h"
#include "game/gamehost.h"
#include "game/rules.h"
#include "game/world.h"
#include "game/rock.h"
#include "game/saucer.h"
#include "game/ship.h"
#include "platform/random.h"
#include "surface/spritefield.h"

#include <algorithm>

namespace {
// Strictly closer than the given distance, in the sprites' own 16-bit measure.
bool Closer(const TSprite* a, const TSprite* b, int than) { return a->Distance(b) < than; }
} // namespace

TCollisionPass::TCollisionPass(TGame& Game) : TCollisionPass(Game, &Game.CollisionGrid) {}

TCollisionPass::TCollisionPass(TGame& Game, TCollisionGrid* Grid)
    : s{.World = Game.World(),
        .Board = Game.Field,
        .Table = Game.Table(),
        .NewSprites = Game.NewSprites,
        .PlayerScore = Game.PlayerScore,
        .ShipsLeft = Game.ShipsLeft,
        .Ship1 = Game.Ship1,
        .Ship2 = Game.Ship2,
        .Host = Game.Host(),
        .Grid = Grid,
        .Events = Game.Events()}
{
}

void TCollisionPass::Run()
{
    if (s.Grid && s.Grid->Enabled && BuildGrid())
        RunBroad();
    else
        RunDirect();
}

void TCollisionPass::RunDirect()
{
    TSpriteList& list = s.Board.SpriteList;
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
        TSprite* S = list[i];
        if (!S)
            continue;
        if (auto* M = dynamic_cast<TMissile*>(S)) {
            SaucerMissileHitsShips(M);
            MissileScan(M);
        } else if (auto* saucer = dynamic_cast<TSaucer*>(S)) {
            SaucerScan(saucer);
        } else if (auto* rock = dynamic_cast<TAsteroid*>(S)) {
            RockHitsShips(rock);
        }
    }
}

void TCollisionPass::SaucerMissileHitsShips(TMissile* M)
{
    if (M->Tag != TSaucer::MissileTag)
        return;
    for (TShip* ship : {s.Ship1, s.Ship2})
        if (ship && !ship->Invulnerable)
            SaucerMissileHitsShip(M, ship);
}

void TCollisionPass::RockHitsShips(TAsteroid* R)
{
    for (TShip* ship : {s.Ship1, s.Ship2})
        if (ship && !ship->Invulnerable)
            RockHitsShip(R, ship);
}

void TCollisionPass::SaucerMissileHitsShip(TMissile* M, TShip* Ship)
{
    if (Ship->OutOfPlay || M->Dead || Ship->IsAway())
        return;
    if (Closer(M, Ship, 8)) {
        AddExplosion(M, 75);
        ShipExplodes(Ship);
        M->Kill();
        s.Host.PanelsChanged();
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
            if (M->Tag != TSaucer::MissileTag && Closer(M, saucer, 30))
                MissileTakesSaucer(M, saucer);
        } else if (auto* rock = dynamic_cast<TAsteroid*>(T)) {
            if (Closer(M, rock, rock->Radius())) {
                MissileTakesRock(M, rock);
                return;
            }
        }
    }
}

void TCollisionPass::MissileTakesSaucer(TMissile* M, TSaucer* T)
{
    M->Kill();
    SaucerGoes(T);
    AwardPoints(M->Tag, T->Points());
    AddExplosion(M, 75);
}

void TCollisionPass::MissileTakesRock(TMissile* M, TAsteroid* R)
{
    M->Kill();
    R->Kill();
    if (M->Tag != TSaucer::MissileTag)
        AwardPoints(M->Tag, R->Points());
    BreakRock(R);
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
            if (SaucerTakesShip(S, ship))
                return;
        } else if (auto* rock = dynamic_cast<TAsteroid*>(T)) {
            if (Closer(S, rock, 30)) {
                SaucerBreaksRock(S, rock);
                return;
            }
        }
    }
}

bool TCollisionPass::SaucerTakesShip(TSaucer* S, TShip* Ship)
{
    if (!Closer(S, Ship, 30) || Ship->OutOfPlay || Ship->IsAway() || Ship->Invulnerable)
        return false;
    ShipExplodes(Ship);
    SaucerGoes(S);
    s.Host.PanelsChanged();
    return true;
}

void TCollisionPass::SaucerBreaksRock(TSaucer* S, TAsteroid* R)
{
    // The rock goes too, like every other rock that is broken: left alive it
    // would fly on beside its own fragments.
    BreakRock(R);
    R->Kill();
    SaucerGoes(S);
}

void TCollisionPass::RockHitsShip(TAsteroid* R, TShip* Ship)
{
    if (Ship->OutOfPlay || Ship->IsAway() || R->Dead)
        return;
    if (Closer(R, Ship, R->Radius() + 5)) {
        BreakRock(R);
        R->Kill();
        ShipExplodes(Ship);
        s.Host.PanelsChanged();
    }
}

void TCollisionPass::ShipExplodes(TShip* Ship)
{
    Ship->Explode(s.ShipsLeft[Ship->Tag]);
    if (s.Events)
        s.Events->ShipExploded(Ship->Tag);
}

void TCollisionPass::SaucerGoes(TSaucer* S)
{
    // A saucer can be hit twice in one pass; it leaves once.
    if (s.Events && !S->Dead)
        s.Events->SaucerLeft(S->Kind);
    S->Kill();
}

void TCollisionPass::BreakRock(TAsteroid* R)
{
    if (s.Events)
        s.Events->RockBroken(R->Size);
    AddExplosion(R, 50);
    if (R->Size == rsSmall)
        return;
    const int fragments = Random(100) > 80 ? 3 : 2;
    for (int k = 0; k < fragments; ++k) {
        auto rock = TPolygonSprite::Create<TAsteroid>(s.World, TRockSize(R->Size + 1), s.Table);
        rock->Position = R->Position;
        const int x = Random(5000) - 2500;
        const int y = Random(5000) - 2500;
        rock->SetDestination(Point(x, y));
        s.NewSprites.push_back(std::move(rock));
    }
}

void TCollisionPass::AwardPoints(int Player, int Points)
{
    const Longint old = s.PlayerScore[Player] / 10000;
    s.PlayerScore[Player] = Longint(s.PlayerScore[Player] + Points);
    if (s.PlayerScore[Player] / 10000 > old) {
        s.ShipsLeft[Player] = Integer(s.ShipsLeft[Player] + 1);
        if (s.Events)
            s.Events->ExtraShip(Player);
    }
    s.Host.PanelsChanged();
}

void TCollisionPass::AddExplosion(const TSprite* at, Integer life)
{
    const Byte color = Byte(Random(255));
    s.NewSprites.push_back(std::make_unique<TExplosion>(at->Position, life, color));
}

// ---------------------------------------------------------------------------
// The broad phase
//
// Why it finds what the direct pass finds, in the same order:
// - during a pass no rock or saucer moves (only an exploding ship is put back
//   at its start), so their cells can be taken once, at the start;
// - a hit needs a Distance below 30 at most, and between two sprites of the
//   grid (whose span is kept under 32768) Distance is the true sum of both
//   axes' distances, so each is below a cell: the target lies in the
//   missile's cell or one of the eight round it. Sprites outside the grid
//   are tried by everyone, and a missile or saucer outside it scans directly;
// - a missile's scan hits every saucer before the first rock it reaches and
//   stops at that rock: so it takes the lowest-indexed rock in reach, and
//   the saucers in reach below it, in index order. A saucer's scan ends at
//   its first hit: the lowest index among the rocks and the ships in reach;
// - what a hit does (kills, points, explosions, fragments in NewSprites)
//   changes no position, kind, owner or radius that a later test of the same
//   scan reads, so the order in which the candidates are looked at does not
//   matter, only the order in which their hits are settled.

TCollisionGrid::TKind TCollisionGrid::KindOf(const TSprite* Sprite)
{
    if (!Sprite)
        return kNone;
    const std::type_info* type = &typeid(*Sprite);
    for (int k = 0; k < KnownCount; ++k)
        if (Known[k].Type == type)
            return Known[k].Kind;
    // The same tests, in the same order, as the direct pass makes.
    TKind kind = kOther;
    if (dynamic_cast<const TMissile*>(Sprite))
        kind = kMissile;
    else if (dynamic_cast<const TSaucer*>(Sprite))
        kind = kSaucer;
    else if (dynamic_cast<const TAsteroid*>(Sprite))
        kind = kRock;
    else if (dynamic_cast<const TShip*>(Sprite))
        kind = kShip;
    if (KnownCount < int(std::size(Known)))
        Known[KnownCount++] = TKnownClass{type, kind};
    return kind;
}

int TCollisionPass::CellAt(TPoint P) const
{
    const TCollisionGrid& g = *s.Grid;
    const int x = P.X + TCollisionGrid::Margin;
    const int y = P.Y + TCollisionGrid::Margin;
    if (x < 0 || y < 0)
        return -1;
    const int cx = x / TCollisionGrid::Cell;
    const int cy = y / TCollisionGrid::Cell;
    if (cx >= g.Columns || cy >= g.Rows)
        return -1;
    return cy * g.Columns + cx;
}

bool TCollisionPass::BuildGrid()
{
    TCollisionGrid& g = *s.Grid;
    constexpr int Cell = TCollisionGrid::Cell;
    g.Columns = (int(s.Board.PhysicalWidth()) + 2 * TCollisionGrid::Margin) / Cell + 1;
    g.Rows = (int(s.Board.PhysicalHeight()) + 2 * TCollisionGrid::Margin) / Cell + 1;
    // Any two sprites in the grid must be less than 32768 apart along both
    // axes together: beyond that a 16-bit Distance wraps negative, which is a
    // hit however far apart they are, and only the direct pass sees those.
    if ((g.Columns + g.Rows) * Cell > 32768)
        return false;

    const TSpriteList& list = s.Board.SpriteList;
    const int count = list.Count();
    const int cells = g.Columns * g.Rows;
    g.Kinds.resize(std::size_t(count));
    g.CellOf.resize(std::size_t(count));
    g.CellStart.assign(std::size_t(cells) + 1, 0);
    g.Strays.clear();
    g.Ships.clear();
    int inCells = 0, saucers = 0;
    for (int i = 0; i < count; ++i) {
        const TSprite* sprite = list[i];
        const TCollisionGrid::TKind kind = g.KindOf(sprite);
        g.Kinds[std::size_t(i)] = kind;
        g.CellOf[std::size_t(i)] = -1;
        if (kind == TCollisionGrid::kShip) {
            g.Ships.push_back(i);
        } else if (kind == TCollisionGrid::kRock || kind == TCollisionGrid::kSaucer) {
            if (kind == TCollisionGrid::kRock && static_cast<const TAsteroid*>(sprite)->Radius() > Cell)
                return false;
            saucers += kind == TCollisionGrid::kSaucer;
            const int c = CellAt(sprite->Position);
            if (c < 0) {
                g.Strays.push_back(i);
            } else {
                g.CellOf[std::size_t(i)] = c;
                ++g.CellStart[std::size_t(c) + 1];
                ++inCells;
            }
        }
    }
    for (int c = 0; c < cells; ++c)
        g.CellStart[std::size_t(c) + 1] += g.CellStart[std::size_t(c)];
    g.Items.resize(std::size_t(inCells));
    g.Fill.assign(g.CellStart.begin(), g.CellStart.end() - 1);
    for (int i = 0; i < count; ++i)
        if (const int c = g.CellOf[std::size_t(i)]; c >= 0)
            g.Items[std::size_t(g.Fill[std::size_t(c)]++)] = i;
    g.SaucerHits.reserve(std::size_t(saucers) + g.Strays.size());
    return true;
}

void TCollisionPass::RunBroad()
{
    const TCollisionGrid& g = *s.Grid;
    TSpriteList& list = s.Board.SpriteList;
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
        TSprite* S = list[i];
        switch (g.Kinds[std::size_t(i)]) {
        case TCollisionGrid::kMissile: {
            auto* M = static_cast<TMissile*>(S);
            SaucerMissileHitsShips(M);
            MissileScanBroad(M);
            break;
        }
        case TCollisionGrid::kSaucer:
            SaucerScanBroad(static_cast<TSaucer*>(S));
            break;
        case TCollisionGrid::kRock:
            RockHitsShips(static_cast<TAsteroid*>(S));
            break;
        default:
            break;
        }
    }
}

namespace {
// Calls f with every index listed in the nine cells round cell c.
template <class F>
void ForNeighbours(const std::vector<int>& start, const std::vector<int>& items, int columns, int rows, int c, F f)
{
    const int cx = c % columns, cy = c / columns;
    for (int y = std::max(0, cy - 1); y <= std::min(rows - 1, cy + 1); ++y)
        for (int x = std::max(0, cx - 1); x <= std::min(columns - 1, cx + 1); ++x) {
            const int cell = y * columns + x;
            for (int k = start[std::size_t(cell)]; k < start[std::size_t(cell) + 1]; ++k)
                f(items[std::size_t(k)]);
        }
}

// How many indices the nine cells round cell c hold.
int Neighbours(const std::vector<int>& start, int columns, int rows, int c)
{
    const int cx = c % columns, cy = c / columns;
    int n = 0;
    for (int y = std::max(0, cy - 1); y <= std::min(rows - 1, cy + 1); ++y) {
        const int row = y * columns;
        n += start[std::size_t(row + std::min(columns - 1, cx + 1)) + 1] - start[std::size_t(row + std::max(0, cx - 1))];
    }
    return n;
}
} // namespace

bool TCollisionPass::WorthTheGrid(int c) const
{
    // Outside the grid, or in a crowd where the cells would not spare much:
    // the direct scan, which finds the same.
    const TCollisionGrid& g = *s.Grid;
    return c >= 0 && 2 * (Neighbours(g.CellStart, g.Columns, g.Rows, c) + int(g.Strays.size())) <= s.Board.SpriteList.Count();
}

void TCollisionPass::MissileScanBroad(TMissile* M)
{
    if (M->Dead)
        return;
    TCollisionGrid& g = *s.Grid;
    const int c = CellAt(M->Position);
    if (!WorthTheGrid(c)) {
        MissileScan(M);
        return;
    }
    TSpriteList& list = s.Board.SpriteList;
    const bool player = M->Tag != TSaucer::MissileTag;
    int rock = -1; // the lowest-indexed rock in reach
    g.SaucerHits.clear();
    const auto consider = [&](int j) {
        TSprite* T = list[j];
        if (g.Kinds[std::size_t(j)] == TCollisionGrid::kSaucer) {
            if (player && Closer(M, T, 30))
                g.SaucerHits.push_back(j);
        } else if ((rock < 0 || j < rock) && Closer(M, T, static_cast<TAsteroid*>(T)->Radius())) {
            rock = j;
        }
    };
    ForNeighbours(g.CellStart, g.Items, g.Columns, g.Rows, c, consider);
    for (int j : g.Strays)
        consider(j);
    std::sort(g.SaucerHits.begin(), g.SaucerHits.end());
    for (int j : g.SaucerHits) {
        if (rock >= 0 && j > rock)
            break;
        MissileTakesSaucer(M, static_cast<TSaucer*>(list[j]));
    }
    if (rock >= 0)
        MissileTakesRock(M, static_cast<TAsteroid*>(list[rock]));
}

void TCollisionPass::SaucerScanBroad(TSaucer* S)
{
    TCollisionGrid& g = *s.Grid;
    const int c = CellAt(S->Position);
    if (!WorthTheGrid(c)) {
        SaucerScan(S);
        return;
    }
    TSpriteList& list = s.Board.SpriteList;
    int rock = -1;
    const auto consider = [&](int j) {
        if (g.Kinds[std::size_t(j)] == TCollisionGrid::kRock && (rock < 0 || j < rock) && Closer(S, list[j], 30))
            rock = j;
    };
    ForNeighbours(g.CellStart, g.Items, g.Columns, g.Rows, c, consider);
    for (int j : g.Strays)
        consider(j);
    // Ships are few and may have moved during the pass (one that exploded is
    // back at its start): they are tested as they are now.
    for (int j : g.Ships) {
        if (rock >= 0 && j > rock)
            break;
        if (SaucerTakesShip(S, static_cast<TShip*>(list[j])))
            return;
    }
    if (rock >= 0)
        SaucerBreaksRock(S, static_cast<TAsteroid*>(list[rock]));
}
