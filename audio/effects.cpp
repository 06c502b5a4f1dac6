// SPDX-License-Identifier: MIT
#include "audio/effects.h"

#include "audio/noise.h"

#include <algorithm>
#include <cmath>

namespace {

using W = TWaveform;
using P = TPitchPath;

// The designer's table, in TEffect's order. Levels leave headroom: a few
// effects at once should sum below full scale, and the mixer's soft clip
// takes care of the rare pile-up.
//                         wave         Hz0     Hz1    path     ms   att   rel   gain  wobHz wobDepth loop
const TEffectRecipe Recipes[EffectCount] = {
    /* Shot1      */ {W::Square,    988,    988,  P::Glide,   90,   2,   60, 0.30f,   0, 0.00f, false},
    /* Shot2      */ {W::Square,    740,    740,  P::Glide,   90,   2,   60, 0.30f,   0, 0.00f, false},
    /* ShotSaucer */ {W::Square,   1480,   1480,  P::Glide,   60,   2,   40, 0.22f,   0, 0.00f, false},
    /* RockBig    */ {W::Noise,    1200,    350,  P::Glide,  520,   2,  480, 0.55f,   0, 0.00f, false},
    /* RockMedium */ {W::Noise,    2600,    900,  P::Glide,  320,   2,  290, 0.45f,   0, 0.00f, false},
    /* RockSmall  */ {W::Noise,    5000,   2000,  P::Glide,  180,   2,  160, 0.38f,   0, 0.00f, false},
    /* ShipBoom   */ {W::Noise,     700,    120,  P::Glide, 1400,   4, 1300, 0.70f,   0, 0.00f, false},
    /* Hyperspace */ {W::Triangle,  180,   1800,  P::Glide,  420,   5,  120, 0.35f,   0, 0.00f, false},
    /* Thrust1    */ {W::Saw,        70,     70,  P::Glide,  500,   0,    0, 0.20f,   0, 0.00f, true},
    /* Thrust2    */ {W::Saw,        82,     82,  P::Glide,  500,   0,    0, 0.20f,   0, 0.00f, true},
    /* Saucer0    */ {W::Square,    440,    440,  P::Glide, 1000,   0,    0, 0.16f,   7, 0.12f, true},
    /* Saucer1    */ {W::Square,    587,    587,  P::Glide, 1000,   0,    0, 0.12f,   9, 0.10f, true},
    /* Saucer2    */ {W::Square,    784,    784,  P::Glide, 1000,   0,    0, 0.10f,  11, 0.08f, true},
    /* ExtraShip  */ {W::Sine,     1047,   1568,  P::Step,   520,   3,  300, 0.40f,   0, 0.00f, false},
};

constexpr double TwoPi = 6.283185307179586;

// One cycle of a waveform at phase 0..1, each starting at or near zero going
// up, so an effect starts without a click.
float Shape(TWaveform wave, double phase)
{
    switch (wave) {
    case W::Sine: return float(std::sin(TwoPi * phase));
    case W::Square: return phase < 0.5 ? 1.0f : -1.0f;
    case W::Triangle:
        if (phase < 0.25) return float(4 * phase);
        if (phase < 0.75) return float(2 - 4 * phase);
        return float(4 * phase - 4);
    case W::Saw: return float(phase < 0.5 ? 2 * phase : 2 * phase - 2);
    case W::Noise: break;
    }
    return 0.0f;
}

// A whole number of cycles in `seconds`, at least one.
double WholeCycles(double hz, double seconds)
{
    return std::max(1.0, std::round(hz * seconds)) / seconds;
}

} // namespace

const TEffectRecipe& RecipeOf(TEffect effect)
{
    return Recipes[std::size_t(effect)];
}

std::vector<std::int16_t> RenderRecipe(const TEffectRecipe& r, int sampleRate, std::uint32_t noiseSeed)
{
    const int n = std::max(1, int(std::lround(r.Ms * sampleRate / 1000.0)));
    double hz0 = r.Hz0, hz1 = r.Hz1, wobbleHz = r.WobbleHz;
    int attack = int(std::lround(r.AttackMs * sampleRate / 1000.0));
    int release = int(std::lround(r.ReleaseMs * sampleRate / 1000.0));
    if (r.Loop) {
        const double seconds = double(n) / sampleRate;
        hz0 = hz1 = WholeCycles(hz0, seconds);
        if (wobbleHz > 0)
            wobbleHz = WholeCycles(wobbleHz, seconds);
        attack = release = 0;
    }
    release = std::min(release, n);

    TAudioNoise noise(noiseSeed);
    float held = 0.0f, next = noise.NextSigned();
    double phase = 0.0, wobblePhase = 0.0;
    std::vector<std::int16_t> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        double hz = r.Path == P::Step ? (t < 0.5 ? hz0 : hz1) : hz0 * std::pow(hz1 / hz0, t);
        if (wobbleHz > 0) {
            hz *= 1.0 + r.WobbleDepth * std::sin(TwoPi * wobblePhase);
            wobblePhase += wobbleHz / sampleRate;
        }

        float v;
        if (r.Wave == W::Noise) {
            // Values drawn hz times a second and joined by straight lines:
            // the slower the draws, the deeper the rumble.
            v = held + (next - held) * float(phase);
        } else {
            v = Shape(r.Wave, phase);
        }
        phase += hz / sampleRate;
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            held = next;
            next = noise.NextSigned();
        }

        float env = 1.0f;
        if (i < attack)
            env = float(i) / attack;
        if (i >= n - release) {
            const float x = float(n - i) / release;
            env *= x * x;
        }
        out[std::size_t(i)] = std::int16_t(std::lround(v * env * r.Gain * 32767.0f));
    }
    return out;
}

TEffectBank::TEffectBank(int sampleRate) : Rate(sampleRate)
{
    for (int e = 0; e < EffectCount; ++e)
        Buffers[std::size_t(e)] = RenderRecipe(Recipes[e], sampleRate, 0x5EED0000u + std::uint32_t(e));
}
