// SPDX-License-Identifier: MIT
#include "game/particles.h"

#include "platform/random.h"

#include <cstdlib>

namespace {

Integer RandomDrift(int Range)
{
    Integer d = Integer(Random(Range));
    // Draws of 51 to 99 negate, 49 in 100; a Range of 200 thus gives -199 to 199.
    if (Random(100) > 50)
        d = Integer(-d);
    return d;
}

// A drift of 0 counts as positive.
void Creep(Integer& Coord, Integer Drift, int Range)
{
    // With Range 200, a drift of -150 steps by -1 on draws 151 to 199; a drift of 199 never steps.
    if (std::abs(int(Drift)) < Random(Range))
        Coord = Integer(Coord + (Drift < 0 ? -1 : 1));
}

}  // namespace

void ScatterParticles(std::span<TParticle> Cloud, TPoint At, int Range)
{
    for (TParticle& p : Cloud) {
        p.X = At.X;
        p.Y = At.Y;
        p.DriftX = RandomDrift(Range);
        p.DriftY = RandomDrift(Range);
    }
}

void DrawParticles(std::span<TParticle> Cloud, int Range, Byte Color, TSpriteField& Box)
{
    const int W = Box.PhysicalWidth();
    const int H = Box.PhysicalHeight();
    const TSpriteField::TPixelWindow pixels = Box.PixelWindow();
    for (TParticle& p : Cloud) {
        Creep(p.X, p.DriftX, Range);
        Creep(p.Y, p.DriftY, Range);
        if (p.X >= 0 && p.X < W && p.Y >= 0 && p.Y < H) {
            // Drawn from the generator whether or not the buffer (made at
            // another size) reaches the pixel.
            const Byte c = Byte(Color + Random(16));
            if (pixels.Contains(p.X, p.Y))
                pixels.Put(p.X, p.Y, c);
        }
    }
}
