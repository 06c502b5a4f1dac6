// SPDX-License-Identifier: MIT
// TShip, the players' ships, and TMissile, the shots of ships and saucers.
//
// Both are sprites: once added to a paint box, its sprite list owns them and
// frees them (a missile frees itself when its life is over). A ship only
// refers to its lookup table (the main window's) and to its paint box.
// A missile refers to nothing but its paint box.
#pragma once

#include "game/particles.h"
#include "platform/types.h"
#include "sprites/polygon.h"
#include "surface/spritefield.h"

class TShip : public TPolygonSprite {
public:
    TShip(Byte AColor, TLookupTable* ATable);

    // Player ships start this far to the left (player 1) and right (player
    // 2) of the field's centre, on its middle row.
    static constexpr int StartOffset = 100;
    // Where player 1's or 2's ship starts on a field of this size.
    static TPoint StartPosition(int Player, int FieldWidth, int FieldHeight)
    {
        return Point(FieldWidth / 2 + (Player == 1 ? -StartOffset : StartOffset), FieldHeight / 2);
    }
    static constexpr int DebrisCount = 50;

    bool LastLife = false;
    bool Thrusting = false;
    bool FireLatched = false;
    float ThrustX = 0;
    float ThrustY = 0;
    Integer StepCountX = 0;
    Integer StepCountY = 0;
    Integer ThrustTicks = 0;
    Integer FrictionTicks = 0;
    Byte HalfStepToggle = 0;
    Byte AwayTicks = 0;
    bool Exploding = false;
    bool Invulnerable = false;
    Byte InvulnerableTicks = 0;
    TParticle Debris[DebrisCount];
    bool OutOfPlay = false;
    Integer VelocityX = 0;
    Integer VelocityY = 0;

    void BuildShape(Byte AColor) override;
    // One frame of motion and timers; false when the ship was discarded.
    bool Move() override;
    void Draw(TSpriteField* APaintBox) override;

    bool CanFire() const { return !FireLatched; }
    // One missile along the heading; then nothing until ReleaseFire.
    void Fire();
    void ReleaseFire() { FireLatched = false; }
    bool IsAway() const { return AwayTicks > 0; }
    // Away for 75 frames, then back at a random place and heading, stopped.
    void Hyperspace();
    // Takes one of the player's ships (Lives is the player's ships-left
    // counter), scatters debris where the ship was and puts the ship back at
    // its start position, away for 255 frames.
    void Explode(Integer& Lives);
    void SetInvulnerable(bool On);

    // One axis of motion: moves Pos by Velocity's speed band.
    void AxisStep(Integer& Pos, Integer Velocity, Integer& StepCount);
    // A twentieth plus one off the velocity, toward 0, never past it.
    static Integer ApplyFriction(Integer V);

private:
    TSpriteField& Field() const;
};

class TMissile : public TSprite {
public:
    // Lifetime is the Age at which the missile kills itself; Color the first
    // of the 16 palette entries it flickers through.
    TMissile(Integer ALifetime, Byte AColor);

    Integer Age = 0;
    Byte Color = 0;
    Integer Lifetime = 0;

    // Ages and flies on; false when the missile was discarded (its life is
    // over or it was killed).
    bool Move() override;
    void Draw(TSpriteField* APaintBox) override;
};
