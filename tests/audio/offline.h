// SPDX-License-Identifier: MIT
// Renders a mixer into memory, as the audio callback would, in the
// callback's usual block size.
#pragma once

#include "audio/effects.h"
#include "audio/mixer.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

constexpr int TestRate = 44100;

inline const TEffectBank& TestBank()
{
    static const TEffectBank bank(TestRate);
    return bank;
}

inline int Frames(double ms) { return int(ms * TestRate / 1000.0 + 0.5); }

inline std::vector<std::int16_t> RenderFor(TMixer& mixer, int frames, int block = 256)
{
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
    for (int done = 0; done < frames; done += block)
        mixer.Render(out.data() + done, std::min(block, frames - done));
    return out;
}

inline int Peak(const std::vector<std::int16_t>& s, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    int peak = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::abs(int(s[i])));
    return peak;
}

// Index one past the last sample that is not zero (0 for all silence).
inline std::size_t SoundEnd(const std::vector<std::int16_t>& s)
{
    std::size_t end = s.size();
    while (end > 0 && s[end - 1] == 0)
        --end;
    return end;
}

// Pitch from the sign changes in [from, to): two per cycle of a periodic
// wave; for noise, a measure of how bright it is.
inline double CrossingHz(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to)
{
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        crossings += (s[i - 1] < 0) != (s[i] < 0);
    return crossings / 2.0 / (double(to - from) / TestRate);
}
