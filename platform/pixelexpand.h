// SPDX-License-Identifier: MIT
// Turns 8-bit palette indices into 32-bit pixels through a 256-entry table:
// the step that presents a finished frame on a true-colour screen.
//
// Ownership: none. The caller owns src (count bytes), dst (count pixels) and
// the table, and keeps them alive for the call. The ranges must not overlap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

void ExpandIndexed8(const std::uint8_t* src, std::uint32_t* dst, std::size_t count,
                    const std::uint32_t lut[256]);

// One row of count indices as an nx x ny block of pixels per index: the
// first of the ny output rows starts at dst, the next ones follow every
// dstStride pixels. Each row of dst must hold count * nx pixels. Used to draw
// a frame at a whole multiple of its size in one pass.
void ExpandIndexed8Scaled(const std::uint8_t* src, std::uint32_t* dst, std::ptrdiff_t dstStride, std::size_t count,
                          int nx, int ny, const std::uint32_t lut[256]);

// What ExpandIndexed8Resampled keeps from one call to the next, so that a
// frame of the sizes of the last one allocates nothing. Owned by the caller;
// one per thread that presents.
struct TResampleScratch {
    std::vector<std::uint32_t> Starts;  // per source column, the first target column showing it
    int SrcWidth = 0, DstWidth = 0;     // the sizes Starts was made for
};

constexpr int MaxResampledSide = 16384;

// A srcWidth x srcHeight frame of indices (its rows srcStride bytes apart,
// negative for a bottom-up frame whose first row on screen is at src) as
// dstWidth x dstHeight pixels, in one pass, sampled as Qt's raster engine
// samples an image it draws scaled without smoothing (nearest pixel, in its
// 16.16 steps): a frame scaled here is the picture Qt would have made of the
// expanded frame, to the bit. Rows of dst are dstStride pixels apart; src and
// dst must not overlap. Sizes past MaxResampledSide draw nothing.
void ExpandIndexed8Resampled(const std::uint8_t* src, std::ptrdiff_t srcStride, int srcWidth, int srcHeight,
                             std::uint32_t* dst, std::ptrdiff_t dstStride, int dstWidth, int dstHeight,
                             const std::uint32_t lut[256], TResampleScratch& scratch);

// The forms ExpandIndexed8 chooses from (once, by what the processor
// supports), exposed so that tests can hold them to the plain loop and
// benchmarks can time each.
namespace pixelexpand_detail {
using ExpandFn = void (*)(const std::uint8_t* src, std::uint32_t* dst, std::size_t count,
                          const std::uint32_t lut[256]);
// One pixel at a time, the reference.
void ExpandIndexed8Simple(const std::uint8_t* src, std::uint32_t* dst, std::size_t count,
                          const std::uint32_t lut[256]);
void ExpandIndexed8Portable(const std::uint8_t* src, std::uint32_t* dst, std::size_t count,
                            const std::uint32_t lut[256]);
// Runs of one index found 32 at a time with AVX2; the same as the portable
// form where AVX2 is missing.
void ExpandIndexed8AVX2(const std::uint8_t* src, std::uint32_t* dst, std::size_t count,
                        const std::uint32_t lut[256]);
bool HaveAVX2();
}  // namespace pixelexpand_detail
