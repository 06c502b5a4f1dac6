#include "game/explode.h"

#include "platform/random.h"

#include <cstdlib>

namespace {

// A drift of 0..199 on one axis, negative with probability 49/100.
Integer RandomDrift()
{
    Integer d = Integer(Random(200));
    if (Random(100) > 50)
        d = Integer(-d);
    return d;
}

// One pixel toward the drift's sign when a fresh draw beats its magnitude;
// a drift of 0 counts as positive.
void Creep(Integer& coord, Integer drift)
{
    if (std::abs(int(drift)) < Random(200))
        coord = Integer(coord + (drift < 0 ? -1 : 1));
}

}  // namespace

TExplosion::TExplosion(TPoint APos, Integer ALife, Byte AColor)
{
    Color = AColor;
    Life = ALife;
    Position = APos;
    for (TParticle& p : Particles) {
        p.X = APos.X;
        p.Y = APos.Y;
        p.DriftX = RandomDrift();
        p.DriftY = RandomDrift();
    }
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

void TExplosion::Draw(TWinGPaintBox* APaintBox)
{
    const int w = APaintBox->PhysicalWidth();
    const int h = APaintBox->PhysicalHeight();
    for (TParticle& p : Particles) {
        Creep(p.X, p.DriftX);
        Creep(p.Y, p.DriftY);
        if (p.X >= 0 && p.X < w && p.Y >= 0 && p.Y < h)
            APaintBox->SetPixel(p.X, p.Y, Byte(Color + Random(16)));
    }
}
