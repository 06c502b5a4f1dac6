// SPDX-License-Identifier: MIT
#include "game/saucer.h"

#include "game/spritekind.h"
#include "game/gameevents.h"
#include "game/ship.h"
#include "game/world.h"
#include "platform/random.h"

#include <cstdlib>
#include <memory>

namespace {

// The closest a saucer comes to the top and bottom edges.
constexpr int RowMargin = 60;
// A saucer vanishes this far short of the far edge.
constexpr int VanishDistance = 10;
// The target search starts here: a ship farther away is not aimed at.
constexpr Integer TargetRange = 1000;

struct SaucerKind {
    TDIB& (TGameWorld::*Picture)();
    Byte FireInterval;
    Integer Points;
    Integer MissileLifetime;
    Integer AimSpread;
};

// By kind: the picture, the frames between shots, the points for a hit, the
// frames a missile lives and the spread of the aim in pixels.
constexpr SaucerKind Kinds[] = {
    {&TGameWorld::OvalithPicture, 80, 200, 45, 30},
    {&TGameWorld::BraskoPicture, 40, 1000, 90, 20},
    {&TGameWorld::UsPicture, 60, 500, 135, 10},
};

const SaucerKind& KindOf(TSaucerKind kind) { return Kinds[kind <= skUs ? kind : skUs]; }

TDIB* PictureOf(TGameWorld& world, TSaucerKind kind) { return &(world.*KindOf(kind).Picture)(); }

}  // namespace

TSaucerKind TSaucer::ChooseKind(Integer AWave)
{
    if (AWave > 5) {
        if (AWave < Random(20))
            return skUs;
        return AWave < Random(10) ? skBrasko : skUs;
    }
    return AWave < Random(10) ? skOvalith : skUs;
}

Byte TSaucer::FireIntervalOf(TSaucerKind kind) { return KindOf(kind).FireInterval; }
Integer TSaucer::PointsOf(TSaucerKind kind) { return KindOf(kind).Points; }
Integer TSaucer::MissileLifetimeOf(TSaucerKind kind) { return KindOf(kind).MissileLifetime; }
Integer TSaucer::AimSpreadOf(TSaucerKind kind) { return KindOf(kind).AimSpread; }
Integer TSaucer::Points() const { return PointsOf(Kind); }

// The kind is drawn before anything else, and before the picture sprite is
// made from the kind's picture.
TSaucer::TSaucer(TGameWorld& World, Integer AWave) : TSaucer(World, ChooseKind(AWave)) {}

TSaucer::TSaucer(TGameWorld& World, TSaucerKind kind) : TDIBSprite(PictureOf(World, kind)), Kind(kind), World_(&World)
{
    KindTag = Byte(TSpriteKind::Saucer);
    FireInterval = FireIntervalOf(kind);

    const TSpriteField& board = World.Board();
    const int W = board.PhysicalWidth();
    const int H = board.PhysicalHeight();

    int row = Random(H);
    if (row < RowMargin)
        row = RowMargin;
    if (row > H - RowMargin)
        row = H - RowMargin;   // on a field under 120 high this limit wins
    Position.Y = Integer(row);

    const bool leftToRight = Random(100) > 50;
    // The speed is set before the heading so that the line is walked in
    // steps of 2 pixels: a destination takes the step size it finds.
    SetSpeed(8);
    if (leftToRight) {
        Position.X = 0;
        SetDestination(Point(W, Position.Y));
    } else {
        Position.X = Integer(W);
        SetDestination(Point(0, Position.Y));
    }
}

void TSaucer::ConsiderTarget(TShip* Ship, TShip*& Target, Integer& Best) const
{
    if (!Ship || Ship->OutOfPlay)
        return;
    const Integer d = Distance(Ship);
    if (d < Best) {   // on a tie the ship weighed first stays the target
        Target = Ship;
        Best = d;
    }
}

bool TSaucer::Move()
{
    if (!TDIBSprite::Move())
        return false;

    if (std::abs(int(Position.X) - int(Destination.X)) < VanishDistance) {
        // Never reaches the edge: it vanishes 10 pixels short of it.
        // Discard deletes this saucer: what the report needs is taken first.
        const TSaucerKind kind = Kind;
        TGameWorld* const world = World_;
        if (Discard())
            if (TGameEvents* events = world->Events())
                events->SaucerLeft(kind);
        return false;
    }

    ++FireCount;
    if (FireCount != FireInterval)
        return true;
    FireCount = 0;

    TGameWorld& world = *World_;
    TShip* ship1 = world.Ship1();
    TShip* ship2 = world.Ship2();
    const bool out1 = !ship1 || ship1->OutOfPlay;
    const bool out2 = !ship2 || ship2->OutOfPlay;
    if (out1 && out2)
        return true;

    TShip* target = nullptr;
    Integer best = TargetRange;
    ConsiderTarget(ship1, target, best);
    ConsiderTarget(ship2, target, best);
    if (!target)
        return true;   // nobody in range (only on a very large field): hold fire

    const Integer spread = AimSpreadOf(Kind);
    auto missile = std::make_unique<TMissile>(MissileLifetimeOf(Kind), Byte(Random(255)));
    missile->Position = Position;
    TPoint aim;
    aim.X = Integer(target->Position.X + (Random(spread) - spread / 2));
    aim.Y = Integer(target->Position.Y + (Random(spread) - spread / 2));
    missile->SetDestination(aim);
    missile->Tag = MissileTag;
    ::AddToPaintBox(std::move(missile), PaintBox);
    if (TGameEvents* events = world.Events())
        events->MissileFired(0);
    return true;
}
