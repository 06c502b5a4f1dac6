// SPDX-License-Identifier: MIT
// The game's sound effects: every one is made in code at start-up from a
// small recipe (effects.cpp holds the one table to change them), so the game
// ships no sample files.
//
// Ownership: a TEffectBank owns the rendered 16-bit mono buffers of every
// effect and never changes them after construction; the mixer only refers to
// them, so the bank must outlive every mixer built on it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

enum class TEffect : std::uint8_t {
    Shot1,        // player 1 fires
    Shot2,        // player 2 fires, lower
    ShotSaucer,   // a saucer fires, higher and shorter
    RockBig,      // noise bursts: the smaller the rock, the shorter and higher
    RockMedium,
    RockSmall,
    ShipBoom,     // a ship explodes: long, deep, falling
    Hyperspace,   // a rising sweep
    Thrust1,      // loops: a low hum per player, a little apart so both are heard
    Thrust2,
    Saucer0,      // loops: a warble per saucer kind (TSaucerKind's order)
    Saucer1,
    Saucer2,
    ExtraShip,    // a two-note chime
    Count
};
constexpr int EffectCount = int(TEffect::Count);

enum class TWaveform : std::uint8_t { Sine, Square, Triangle, Saw, Noise };

// How the pitch moves from Hz0 to Hz1 over the effect: a glide that is even
// in musical terms (exponential), or one step at the middle.
enum class TPitchPath : std::uint8_t { Glide, Step };

struct TEffectRecipe {
    TWaveform Wave;
    float Hz0, Hz1;       // pitch at the start and the end; for noise, how
                          // often a new value is drawn (lower is deeper)
    TPitchPath Path;
    float Ms;             // length; for a loop, the length of one turn
    float AttackMs;       // linear rise at the start
    float ReleaseMs;      // fall to nothing at the end, in a curve that sounds even
    float Gain;           // peak level as a share of full scale
    float WobbleHz;       // vibrato rate and depth (share of the pitch): the warble
    float WobbleDepth;
    bool Loop;
};

// The recipe of an effect (the designer's table).
const TEffectRecipe& RecipeOf(TEffect effect);

// Renders one recipe at a sample rate. A loop comes out a whole number of
// pitch and vibrato cycles long (the pitch moves by less than a hertz for
// it), so it repeats without a click; a loop never has an attack or release.
std::vector<std::int16_t> RenderRecipe(const TEffectRecipe& recipe, int sampleRate, std::uint32_t noiseSeed);

class TEffectBank {
public:
    explicit TEffectBank(int sampleRate = 44100);

    int SampleRate() const { return Rate; }
    const std::vector<std::int16_t>& Samples(TEffect effect) const { return Buffers[std::size_t(effect)]; }
    bool Loops(TEffect effect) const { return RecipeOf(effect).Loop; }

private:
    int Rate;
    std::array<std::vector<std::int16_t>, EffectCount> Buffers;
};
