// SPDX-License-Identifier: MIT
// TParticle and the two routines every particle cloud follows: a ship's
// debris and an explosion scatter and creep by the same rules and differ
// only in the range of their drifts and their colour.
//
// A cloud is a plain array its sprite owns; these routines only walk it.
#pragma once

#include "platform/types.h"
#include "surface/spritefield.h"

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
//
// Drawing moves the cloud: the particles creep in the frame's Draw, not in
// Move, as the game has always had it. So a cloud that is not drawn (the
// ship's debris once it is back) stands still, and the order of the draws
// is part of the game's random sequence.
void DrawParticles(std::span<TParticle> Cloud, int Range, Byte Color, TSpriteField& Box);
