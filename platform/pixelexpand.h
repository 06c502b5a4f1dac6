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

// What ExpandIndexed8Resampled keeps from one call to the next, so that a
// frame of the sizes of the last one allocates nothing. Owned by the caller;
// one per thread that presents.
struct TResampleScratch {
    std::vector<std::uint32_t> Starts;  // per source column, the first target column showing it
    int SrcWidth = 0, DstWidth = 0;     // the sizes Starts was made for
    std::vector<std::uint32_t> Cut;     // Starts for the columns of one part, cut to it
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

// Only part of that target: columns Left .. Right - 1 and rows Top ..
// Bottom - 1 of the dstWidth x dstHeight picture, cut to it, with dst
// pointing at the place of the part's top-left pixel (Left, Top). A repaint
// of part of a window writes only that part.
struct TTargetPart {
    int Left, Top, Right, Bottom;
};
void ExpandIndexed8Resampled(const std::uint8_t* src, std::ptrdiff_t srcStride, int srcWidth, int srcHeight,
                             std::uint32_t* dst, std::ptrdiff_t dstStride, int dstWidth, int dstHeight,
                             const std::uint32_t lut[256], TResampleScratch& scratch, TTargetPart part);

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
