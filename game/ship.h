// TShip, the players' ships, and TMissile, the shots of ships and saucers.
//
// Both are sprites: once added to a paint box, its sprite list owns them and
// frees them (a missile frees itself when its life is over). A ship only
// refers to its lookup table (the main window's) and to its paint box.
// A missile refers to nothing but its paint box.
#pragma once

#include "platform/types.h"
#include "sprites/polygon.h"
#include "surface/wingpnt.h"

#include <span>

// One pixel of an explosion cloud. The sign of a drift is the direction the
// particle travels on that axis (0 counts as positive), its magnitude how
// seldom it steps there.
struct TParticle {
    Integer X = 0;
    Integer Y = 0;
    Integer DriftX = 0;
    Integer DriftY = 0;
};

// The two clouds, a ship's debris and an explosion, follow one set of rules
// and differ only in Range (255 for debris, 200 for an explosion) and colour.

// Every particle starts at At; its drift on each axis, x then y, is
// Random(Range), negated when a following Random(100) exceeds 50.
void ScatterParticles(std::span<TParticle> Cloud, TPoint At, int Range);

// Particle by particle: a step of one pixel on x when Random(Range) beats the
// drift there, then the same on y, then, only for a particle inside the
// field, its pixel in Color + Random(16) (wrapping past 255). Particles never
// wrap, so one that leaves the field is gone.
void DrawParticles(std::span<TParticle> Cloud, int Range, Byte Color, TWinGPaintBox& Box);

class TShip : public TPolygonSprite {
public:
    using TPolygonSprite::TPolygonSprite;

    // Player ships start here, on either side of the field's centre.
    static constexpr int StartOffset = 100;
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
    void Draw(TWinGPaintBox* APaintBox) override;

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
    TWinGPaintBox& Field() const;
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
    void Draw(TWinGPaintBox* APaintBox) override;
};
