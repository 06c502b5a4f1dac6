// SPDX-License-Identifier: MIT
#include "game/collide.h"

#include "game/spritekind.h"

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
    if (!s.Grid || !s.Grid->Enabled)
        RunDirect();
    else if (s.Board.SpriteList.Count() < s.Grid->PlainBelow)
        RunPlain();
    else if (BuildGrid())
        RunBroad();
    else
        RunDirect();
}

void TCollisionPass::RunDirect() { RunEach(false); }

void TCollisionPass::RunPlain()
{
    std::vector<TSprite*>& targets = s.Grid->Targets;
    targets.clear();
    const TSpriteList& list = s.Board.SpriteList;
    for (int i = 0; i < list.Count(); ++i)
        if (TSprite* T = list[i]) {
            const TSpriteKind kind = KindOf(T);
            if (kind == TSpriteKind::Rock || kind == TSpriteKind::Saucer || kind == TSpriteKind::Ship)
                targets.push_back(T);
        }
    RunEach(true);
}

void TCollisionPass::RunEach(bool Plain)
{
    TSpriteList& list = s.Board.SpriteList;
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
        TSprite* S = list[i];
        if (!S)
            continue;
        if (auto* M = SpriteAs<TMissile>(S)) {
            SaucerMissileHitsShips(M);
            Plain ? MissileScanPlain(M) : MissileScan(M);
        } else if (auto* saucer = SpriteAs<TSaucer>(S)) {
            Plain ? SaucerScanPlain(saucer) : SaucerScan(saucer);
        } else if (auto* rock = SpriteAs<TAsteroid>(S)) {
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
    for (int i = 0; i < count; ++i)
        if (TSprite* T = list[i]; T && MissileMeets(M, T))
            return;
}

void TCollisionPass::MissileScanPlain(TMissile* M)
{
    if (M->Dead)
        return;
    for (TSprite* T : s.Grid->Targets)
        if (MissileMeets(M, T))
            return;
}

bool TCollisionPass::MissileMeets(TMissile* M, TSprite* T)
{
    if (auto* saucer = SpriteAs<TSaucer>(T)) {
        // A saucer's own missiles pass through saucers.
        if (M->Tag != TSaucer::MissileTag && Closer(M, saucer, 30))
            MissileTakesSaucer(M, saucer);
    } else if (auto* rock = SpriteAs<TAsteroid>(T)) {
        if (Closer(M, rock, rock->Radius())) {
            MissileTakesRock(M, rock);
            return true;
        }
    }
    return false;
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
    for (int i = 0; i < count; ++i)
        if (TSprite* T = list[i]; T && SaucerMeets(S, T))
            return;
}

void TCollisionPass::SaucerScanPlain(TSaucer* S)
{
    for (TSprite* T : s.Grid->Targets)
        if (SaucerMeets(S, T))
            return;
}

bool TCollisionPass::SaucerMeets(TSaucer* S, TSprite* T)
{
    if (auto* ship = SpriteAs<TShip>(T))
        return SaucerTakesShip(S, ship);
    if (auto* rock = SpriteAs<TAsteroid>(T); rock && Closer(S, rock, 30)) {
        SaucerBreaksRock(S, rock);
        return true;
    }
    return false;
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
//   axes' distances, so each is below the reach: the target lies in a cell
//   that the box of the reach round the scanner overlaps. Sprites outside
//   the grid are tried by everyone, and a missile or saucer outside it scans
//   directly;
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
    switch (::KindOf(Sprite)) {
    case TSpriteKind::Missile: return kMissile;
    case TSpriteKind::Saucer: return kSaucer;
    case TSpriteKind::Rock: return kRock;
    case TSpriteKind::Ship: return kShip;
    default: return kOther;
    }
}

int TCollisionPass::CellAt(const TCollisionGrid::TBuckets& B, TPoint P)
{
    const int x = P.X + TCollisionGrid::Margin;
    const int y = P.Y + TCollisionGrid::Margin;
    if (x < 0 || y < 0)
        return -1;
    const int cx = x >> B.Shift;
    const int cy = y >> B.Shift;
    if (cx >= B.Columns || cy >= B.Rows)
        return -1;
    return cy * B.Columns + cx;
}

TCollisionPass::TCellBox TCollisionPass::Around(const TCollisionGrid::TBuckets& B, TPoint P, int Reach)
{
    // A Distance below Reach is at most Reach - 1 along either axis; the
    // shifts floor, below zero as well.
    const int x = P.X + TCollisionGrid::Margin, y = P.Y + TCollisionGrid::Margin, r = Reach - 1;
    return TCellBox{std::max(0, (x - r) >> B.Shift), std::min(B.Columns - 1, (x + r) >> B.Shift),
                    std::max(0, (y - r) >> B.Shift), std::min(B.Rows - 1, (y + r) >> B.Shift)};
}

bool TCollisionPass::BuildGrid()
{
    TCollisionGrid& g = *s.Grid;
    const TSpriteList& list = s.Board.SpriteList;
    const int count = list.Count();
    const int spanX = int(s.Board.PhysicalWidth()) + 2 * TCollisionGrid::Margin;
    const int spanY = int(s.Board.PhysicalHeight()) + 2 * TCollisionGrid::Margin;
    // About one sprite a rock's cell, within the smallest and largest cell:
    // finer cells for a crowd show each scan fewer rocks it cannot reach.
    int shift = 5;
    while ((1 << shift) > TCollisionGrid::MinCell && std::int64_t(count) << (2 * shift) > std::int64_t(spanX) * spanY)
        --shift;
    g.Rocks.Shift = shift;
    g.Saucers.Shift = 5;
    for (TCollisionGrid::TBuckets* b : {&g.Rocks, &g.Saucers}) {
        const int cell = 1 << b->Shift;
        b->Columns = spanX / cell + 1;
        b->Rows = spanY / cell + 1;
        // Any two sprites in the grid must be less than 32768 apart along
        // both axes together: beyond that a 16-bit Distance wraps negative,
        // which is a hit however far apart they are, and only the direct
        // pass sees those.
        if ((b->Columns + b->Rows) * cell > 32768)
            return false;
        b->Start.assign(std::size_t(b->Columns * b->Rows) + 1, 0);
        b->Strays.clear();
    }

    g.Kinds.resize(std::size_t(count));
    g.CellOf.resize(std::size_t(count));
    g.Ships.clear();
    g.RockReach = 0;
    for (int i = 0; i < count; ++i) {
        const TSprite* sprite = list[i];
        const TCollisionGrid::TKind kind = g.KindOf(sprite);
        g.Kinds[std::size_t(i)] = kind;
        g.CellOf[std::size_t(i)] = -1;
        if (kind == TCollisionGrid::kShip) {
            g.Ships.push_back(i);
        } else if (kind == TCollisionGrid::kRock || kind == TCollisionGrid::kSaucer) {
            const bool rock = kind == TCollisionGrid::kRock;
            if (rock)
                g.RockReach = std::max(g.RockReach, int(static_cast<const TAsteroid*>(sprite)->Radius()));
            TCollisionGrid::TBuckets& b = rock ? g.Rocks : g.Saucers;
            const int c = CellAt(b, sprite->Position);
            if (c < 0) {
                b.Strays.push_back(i);
            } else {
                g.CellOf[std::size_t(i)] = c;
                ++b.Start[std::size_t(c) + 1];
            }
        }
    }
    for (TCollisionGrid::TBuckets* b : {&g.Rocks, &g.Saucers}) {
        const int n = b->Columns * b->Rows;
        for (int c = 0; c < n; ++c)
            b->Start[std::size_t(c) + 1] += b->Start[std::size_t(c)];
        b->Items.resize(std::size_t(b->Start.back()));
        b->Fill.assign(b->Start.begin(), b->Start.end() - 1);
    }
    for (int i = 0; i < count; ++i)
        if (const int c = g.CellOf[std::size_t(i)]; c >= 0) {
            TCollisionGrid::TBuckets& b = g.Kinds[std::size_t(i)] == TCollisionGrid::kRock ? g.Rocks : g.Saucers;
            b.Items[std::size_t(b.Fill[std::size_t(c)]++)] = i;
        }
    g.SaucerHits.reserve(g.Saucers.Items.size() + g.Saucers.Strays.size());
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
// Calls f with every index that one kind's buckets hold in a box of cells,
// and with each of its strays: a row of the box is one run of Items.
template <class Box, class F>
void ForEachIn(const auto& b, const Box& box, F f)
{
    for (int y = box.Y0; y <= box.Y1; ++y) {
        const int row = y * b.Columns;
        const int end = b.Start[std::size_t(row + box.X1) + 1];
        for (int k = b.Start[std::size_t(row + box.X0)]; k < end; ++k)
            f(b.Items[std::size_t(k)]);
    }
    for (int j : b.Strays)
        f(j);
}

// How many indices ForEachIn would hand over.
template <class Box>
int CountIn(const auto& b, const Box& box)
{
    int n = int(b.Strays.size());
    for (int y = box.Y0; y <= box.Y1; ++y)
        n += b.Start[std::size_t(y * b.Columns + box.X1) + 1] - b.Start[std::size_t(y * b.Columns + box.X0)];
    return n;
}
} // namespace

bool TCollisionPass::WorthTheGrid(TPoint P, int Reach) const
{
    const TCollisionGrid& g = *s.Grid;
    if (CellAt(g.Rocks, P) < 0 || CellAt(g.Saucers, P) < 0)
        return false;
    return 2 * (CountIn(g.Rocks, Around(g.Rocks, P, Reach)) + CountIn(g.Saucers, Around(g.Saucers, P, Reach))) <=
           s.Board.SpriteList.Count();
}

void TCollisionPass::MissileScanBroad(TMissile* M)
{
    if (M->Dead)
        return;
    TCollisionGrid& g = *s.Grid;
    const bool player = M->Tag != TSaucer::MissileTag;
    if (!WorthTheGrid(M->Position, std::max(g.RockReach, player ? 30 : 0))) {
        MissileScan(M);
        return;
    }
    TSpriteList& list = s.Board.SpriteList;
    int rock = -1; // the lowest-indexed rock in reach
    g.SaucerHits.clear();
    if (player)
        ForEachIn(g.Saucers, Around(g.Saucers, M->Position, 30), [&](int j) {
            if (Closer(M, list[j], 30))
                g.SaucerHits.push_back(j);
        });
    ForEachIn(g.Rocks, Around(g.Rocks, M->Position, g.RockReach), [&](int j) {
        TSprite* T = list[j];
        if ((rock < 0 || j < rock) && Closer(M, T, static_cast<TAsteroid*>(T)->Radius()))
            rock = j;
    });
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
    if (!WorthTheGrid(S->Position, 30)) {
        SaucerScan(S);
        return;
    }
    TSpriteList& list = s.Board.SpriteList;
    int rock = -1;
    ForEachIn(g.Rocks, Around(g.Rocks, S->Position, 30), [&](int j) {
        if ((rock < 0 || j < rock) && Closer(S, list[j], 30))
            rock = j;
    });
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
