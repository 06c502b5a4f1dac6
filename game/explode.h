// SPDX-License-Identifier: MIT
// TExplosion: the mark of a hit, a cloud of 25 single pixels that creep out
// from one point, each on its own slant and at its own pace, flickering
// through 16 consecutive palette colours until the explosion's life runs out.
//
// Ownership: once added to a paint box the sprite list owns it, and it
// discards (frees) itself in the Move that ends its life. It refers to
// nothing; nothing refers to it after it is created.
#pragma once

#include "game/particles.h"
#include "platform/types.h"
#include "surface/spritefield.h"

class TExplosion : public TSprite {
public:
    static constexpr int ParticleCount = 25;

    // ALife frames at APos, colours AColor..AColor + 15 (wrapping past 255).
    // Draws each particle's drift and sign, x then y, particle by particle.
    TExplosion(TPoint APos, Integer ALife, Byte AColor);

    // Counts the life down; the Move that brings it to 0 discards the
    // explosion and returns false: it must not be touched afterwards.
    bool Move() override;

    // Steps every particle that its drifts let step and sets the pixels of
    // those inside the field; particles do not wrap.
    void Draw(TSpriteField* APaintBox) override;

    Integer Life = 0;
    Byte Color = 0;
    TParticle Particles[ParticleCount];
};
