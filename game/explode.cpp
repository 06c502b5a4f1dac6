// SPDX-License-Identifier: MIT
#include "game/explode.h"

#include "game/spritekind.h"

namespace {
constexpr int ParticleRange = 200;
}  // namespace

TExplosion::TExplosion(TPoint APos, Integer ALife, Byte AColor)
{
    KindTag = Byte(TSpriteKind::Explosion);
    Color = AColor;
    Life = ALife;
    Position = APos;
    ScatterParticles(Particles, APos, ParticleRange);
}

bool TExplosion::Move()
{
    if (!TSprite::Move())
        return false;   // discarded (only if something had killed it)
    if (Life > 0)
        --Life;
    // An explosion made with no life left goes at its first Move rather than
    // staying for ever (and holding back the next wave).
    if (Life <= 0 && Discard())
        return false;
    return true;
}

void TExplosion::Draw(TSpriteField* APaintBox)
{
    if (APaintBox)
        DrawParticles(Particles, ParticleRange, Color, *APaintBox);
}
