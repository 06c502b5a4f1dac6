// SPDX-License-Identifier: MIT
// A field's whole buffer folded into 64 bits (FNV-1a), for tests that keep
// the picture of thousands of frames.
#pragma once

#include "surface/spritefield.h"

#include <cstdint>

inline std::uint64_t PictureOf(const TSpriteField& field)
{
    std::uint64_t h = 14695981039346656037ull;
    for (Longint i = 0; i < field.BufferSize(); ++i)
        h = (h ^ field.SurfaceBits()[i]) * 1099511628211ull;
    return h;
}
