// SPDX-License-Identifier: MIT
// TSaucer: a picture sprite that crosses the field once, from one side edge
// toward the other, firing aimed missiles at the nearest ship in play.
//
// It refers to one of the world's three pictures (never owned; the main
// window's TDIB components outlive every saucer) and reads the world's two
// ships while it flies. Once added to a paint box the sprite list owns it; it
// discards itself 10 pixels short of the far edge. Its missiles belong to the
// paint box too and live on after it.
#pragma once

#include "platform/types.h"
#include "sprites/dibsprite.h"

class TGameWorld;
class TShip;

enum TSaucerKind : Byte { skOvalith = 0, skBrasko = 1, skUs = 2 };

class TSaucer : public TDIBSprite {
public:
    // AWave is the main window's wave counter (n + 1 during wave n); it
    // decides the kind. Reads the board and the pictures of World, and
    // keeps it (for the ships it aims at and the listener), which outlives
    // the saucer.
    TSaucer(TGameWorld& World, Integer AWave);

    // The Tag of every saucer's missile: a shot no player owns, which scores
    // for nobody, passes through saucers and may take a ship.
    static constexpr Integer MissileTag = 99;

    TSaucerKind Kind;
    Byte FireInterval = 0;
    Byte FireCount = 0;

    // One frame: fly, vanish short of the far edge, perhaps fire. False when
    // the saucer was discarded.
    bool Move() override;
    Integer Points() const;

    // Weighs one ship as the target: a ship in play nearer than Best becomes
    // the Target and its distance the new Best. A missing ship is passed
    // over like one out of play.
    void ConsiderTarget(TShip* Ship, TShip*& Target, Integer& Best) const;

    // The kind a saucer launched with AWave gets, drawing its random numbers.
    static TSaucerKind ChooseKind(Integer AWave);
    // What each kind is, from one table (an unknown kind is taken as skUs).
    static Byte FireIntervalOf(TSaucerKind kind);
    static Integer MissileLifetimeOf(TSaucerKind kind);
    static Integer AimSpreadOf(TSaucerKind kind);
    static Integer PointsOf(TSaucerKind kind);

private:
    TSaucer(TGameWorld& World, TSaucerKind kind);
    TGameWorld* World_;
};
