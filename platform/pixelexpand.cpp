// SPDX-License-Identifier: MIT
#include "platform/pixelexpand.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZK_PIXELEXPAND_X86 1
#endif

namespace pixelexpand_detail {

void ExpandIndexed8Simple(const std::uint8_t* src, std::uint32_t* dst, std::size_t count,
                          const std::uint32_t lut[256])
{
    for (std::size_t i = 0; i < count; ++i)
        dst[i] = lut[src[i]];
}

// Two table entries as one 64-bit store, in memory order.
static inline std::uint64_t Pair(const std::uint32_t lut[256], std::uint32_t first, std::uint32_t second)
{
    if constexpr (std::endian::native == std::endian::little)
        return std::uint64_t(lut[first]) | std::uint64_t(lut[second]) << 32;
    else
        return std::uint64_t(lut[second]) | std::uint64_t(lut[first]) << 32;
}

// Eight pixels by table lookups: one load for the eight indices, taken apart
// in a register, and one store for each two pixels.
static inline void Expand8(const std::uint8_t* src, std::uint32_t* dst, const std::uint32_t lut[256])
{
    std::uint32_t a, b;
    std::memcpy(&a, src, 4);
    std::memcpy(&b, src + 4, 4);
    if constexpr (std::endian::native != std::endian::little) {
        a = __builtin_bswap32(a);
        b = __builtin_bswap32(b);
    }
    const std::uint64_t p0 = Pair(lut, a & 0xFF, (a >> 8) & 0xFF);
    const std::uint64_t p1 = Pair(lut, (a >> 16) & 0xFF, a >> 24);
    const std::uint64_t p2 = Pair(lut, b & 0xFF, (b >> 8) & 0xFF);
    const std::uint64_t p3 = Pair(lut, (b >> 16) & 0xFF, b >> 24);
    std::memcpy(dst, &p0, 8);
    std::memcpy(dst + 2, &p1, 8);
    std::memcpy(dst + 4, &p2, 8);
    std::memcpy(dst + 6, &p3, 8);
}

// A game frame is mostly background: long runs of one index. The lookups
// are what costs (a pixel a cycle at best, whatever the method), so a group
// of pixels that are all one index is written with a single lookup. A frame
// of all different pixels pays only the one compare per group.
void ExpandIndexed8Portable(const std::uint8_t* src, std::uint32_t* dst, std::size_t count,
                            const std::uint32_t lut[256])
{
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        std::uint64_t a, b;
        std::memcpy(&a, src + i, 8);
        std::memcpy(&b, src + i + 8, 8);
        const std::uint64_t same = (a & 0xFF) * 0x0101010101010101ULL;
        if (a == same && b == same) {
            const std::uint64_t pair = std::uint64_t(lut[a & 0xFF]) * 0x0000000100000001ULL;
            for (int k = 0; k < 16; k += 2) std::memcpy(dst + i + k, &pair, 8);
        } else {
            Expand8(src + i, dst + i, lut);
            Expand8(src + i + 8, dst + i + 8, lut);
        }
    }
    for (; i < count; ++i)
        dst[i] = lut[src[i]];
}

#ifdef ZK_PIXELEXPAND_X86

// Eight lookups straight into vector lanes, one 32-byte store. Faster than
// both the paired scalar stores and the gather instruction, which measured
// slowest of the three on the processors at hand.
__attribute__((target("avx2"))) static inline void Expand8Lanes(const std::uint8_t* src, std::uint32_t* dst,
                                                               const std::uint32_t lut[256])
{
    std::uint64_t v;
    std::memcpy(&v, src, 8);
    __m128i a = _mm_cvtsi32_si128(int(lut[v & 0xFF]));
    a = _mm_insert_epi32(a, int(lut[(v >> 8) & 0xFF]), 1);
    a = _mm_insert_epi32(a, int(lut[(v >> 16) & 0xFF]), 2);
    a = _mm_insert_epi32(a, int(lut[(v >> 24) & 0xFF]), 3);
    __m128i b = _mm_cvtsi32_si128(int(lut[(v >> 32) & 0xFF]));
    b = _mm_insert_epi32(b, int(lut[(v >> 40) & 0xFF]), 1);
    b = _mm_insert_epi32(b, int(lut[(v >> 48) & 0xFF]), 2);
    b = _mm_insert_epi32(b, int(lut[v >> 56]), 3);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_set_m128i(b, a));
}

// Runs found 32 pixels at a time; mixed groups go through the lanes.
__attribute__((target("avx2"))) void ExpandIndexed8AVX2(const std::uint8_t* src, std::uint32_t* dst,
                                                       std::size_t count, const std::uint32_t lut[256])
{
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i first = _mm256_broadcastb_epi8(_mm256_castsi256_si128(v));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, first)) == -1) {
            const __m256i c = _mm256_set1_epi32(int(lut[src[i]]));
            __m256i* d = reinterpret_cast<__m256i*>(dst + i);
            _mm256_storeu_si256(d, c);
            _mm256_storeu_si256(d + 1, c);
            _mm256_storeu_si256(d + 2, c);
            _mm256_storeu_si256(d + 3, c);
        } else {
            Expand8Lanes(src + i, dst + i, lut);
            Expand8Lanes(src + i + 8, dst + i + 8, lut);
            Expand8Lanes(src + i + 16, dst + i + 16, lut);
            Expand8Lanes(src + i + 24, dst + i + 24, lut);
        }
    }
    for (; i < count; ++i)
        dst[i] = lut[src[i]];
}

bool HaveAVX2()
{
    __builtin_cpu_init();  // safe even before the compiler's own processor probe
    return __builtin_cpu_supports("avx2");
}

#else

void ExpandIndexed8AVX2(const std::uint8_t* src, std::uint32_t* dst, std::size_t count,
                        const std::uint32_t lut[256])
{
    ExpandIndexed8Portable(src, dst, count, lut);
}

bool HaveAVX2() { return false; }

#endif

}  // namespace pixelexpand_detail

void ExpandIndexed8(const std::uint8_t* src, std::uint32_t* dst, std::size_t count,
                    const std::uint32_t lut[256])
{
    using namespace pixelexpand_detail;
    static const ExpandFn chosen = HaveAVX2() ? ExpandIndexed8AVX2 : ExpandIndexed8Portable;
    chosen(src, dst, count, lut);
}

namespace {

// Qt's step: the source's size over the target's in 16.16 fixed point, the
// ratio taken in floating point and cut towards zero, as its raster engine
// does. A hand-made (src << 16) / dst differs from it in the last bit for
// some sizes, and so by a whole pixel now and then.
inline std::int64_t StepOf(int src, int dst)
{
    return std::int64_t(65536 / (double(dst) / double(src)));
}

// The source column or row that target position i shows: the first sample
// sits half a step in, and one unit short of it where half a step is whole
// (Qt takes the ceiling of the half step less one), so an even shrink picks
// the pixel before the middle, as Qt does.
inline int SourceOf(std::int64_t i, std::int64_t step)
{
    return int(((step + 1) / 2 - 1 + i * step) >> 16);
}

// A run of one pixel value: a source pixel's stretch of the target, or a
// whole group of background. Sixteen bytes a store where the run allows;
// the compiler would store four at a time.
inline void Fill(std::uint32_t* from, std::uint32_t* to, std::uint32_t v)
{
    using TQuad = std::uint32_t __attribute__((vector_size(16)));
    const TQuad quad = {v, v, v, v};
    for (; to - from >= 8; from += 8) {
        std::memcpy(from, &quad, 16);
        std::memcpy(from + 4, &quad, 16);
    }
    if (to - from >= 4) {
        std::memcpy(from, &quad, 16);
        from += 4;
    }
    while (from < to)
        *from++ = v;
}

} // namespace

void ExpandIndexed8Resampled(const std::uint8_t* src, std::ptrdiff_t srcStride, int srcWidth, int srcHeight,
                             std::uint32_t* dst, std::ptrdiff_t dstStride, int dstWidth, int dstHeight,
                             const std::uint32_t lut[256], TResampleScratch& scratch)
{
    ExpandIndexed8Resampled(src, srcStride, srcWidth, srcHeight, dst, dstStride, dstWidth, dstHeight, lut, scratch,
                            TTargetPart{0, 0, dstWidth, dstHeight});
}

void ExpandIndexed8Resampled(const std::uint8_t* src, std::ptrdiff_t srcStride, int srcWidth, int srcHeight,
                             std::uint32_t* dst, std::ptrdiff_t dstStride, int dstWidth, int dstHeight,
                             const std::uint32_t lut[256], TResampleScratch& scratch, TTargetPart part)
{
    if (srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0 || srcWidth > MaxResampledSide ||
        srcHeight > MaxResampledSide || dstWidth > MaxResampledSide || dstHeight > MaxResampledSide)
        return;
    const int left = std::max(part.Left, 0), right = std::min(part.Right, dstWidth);
    const int top = std::max(part.Top, 0), bottom = std::min(part.Bottom, dstHeight);
    if (left >= right || top >= bottom)
        return;
    dst += std::ptrdiff_t(top - part.Top) * dstStride + (left - part.Left);
    const std::int64_t sx = StepOf(srcWidth, dstWidth);
    const std::int64_t sy = StepOf(srcHeight, dstHeight);

    // Source column c covers the target columns Starts[c] .. Starts[c + 1]:
    // the mapping never goes back, so a row is a run of fills, one a source
    // pixel (none for a column a smaller target leaves out).
    auto& starts = scratch.Starts;
    if (scratch.SrcWidth != srcWidth || scratch.DstWidth != dstWidth || starts.size() != std::size_t(srcWidth) + 1) {
        starts.resize(std::size_t(srcWidth) + 1);
        int x = 0;
        for (int c = 0; c <= srcWidth; ++c) {
            while (x < dstWidth && std::min(SourceOf(x, sx), srcWidth - 1) < c)
                ++x;
            starts[std::size_t(c)] = std::uint32_t(x);
        }
        scratch.SrcWidth = srcWidth;
        scratch.DstWidth = dstWidth;
    }
    // Only the source columns the part shows, and their stretches cut to it
    // once here rather than at every pixel.
    const int fromColumn = std::min(SourceOf(left, sx), srcWidth - 1);
    const int toColumn = std::min(SourceOf(right - 1, sx), srcWidth - 1) + 1;
    auto& cut = scratch.Cut;
    cut.resize(std::size_t(toColumn - fromColumn) + 1);
    for (int c = fromColumn; c <= toColumn; ++c)
        cut[std::size_t(c - fromColumn)] = std::uint32_t(std::clamp(int(starts[std::size_t(c)]), left, right) - left);
    const auto at = [first = cut.data(), fromColumn](int column) { return first[column - fromColumn]; };
    const bool oneToOne = srcWidth == dstWidth;
    const std::size_t rowBytes = std::size_t(right - left) * sizeof(std::uint32_t);

    int lastRow = -1;
    const std::uint32_t* lastOut = nullptr;
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* out = dst + std::ptrdiff_t(y - top) * dstStride;
        const int row = std::min(SourceOf(y, sy), srcHeight - 1);
        if (row == lastRow) {
            // A taller target shows a source row several times: copied, not made again.
            std::memcpy(out, lastOut, rowBytes);
            continue;
        }
        const std::uint8_t* in = src + std::ptrdiff_t(row) * srcStride;
        if (oneToOne) {
            ExpandIndexed8(in + left, out, std::size_t(right - left), lut);
        } else {
            int x = fromColumn;
            // Mostly background: sixteen source pixels of one index fill
            // their whole stretch of the target with one lookup.
            for (; x + 16 <= toColumn; x += 16) {
                std::uint64_t a, b;
                std::memcpy(&a, in + x, 8);
                std::memcpy(&b, in + x + 8, 8);
                const std::uint64_t same = (a & 0xFF) * 0x0101010101010101ULL;
                if (a == same && b == same) {
                    Fill(out + at(x), out + at(x + 16), lut[a & 0xFF]);
                } else {
                    // A speck or two in background: one fill a run of
                    // equal indices, not one a pixel.
                    for (int k = x, end = x + 16; k < end;) {
                        const std::uint8_t index = in[k];
                        int next = k + 1;
                        while (next < end && in[next] == index)
                            ++next;
                        Fill(out + at(k), out + at(next), lut[index]);
                        k = next;
                    }
                }
            }
            for (; x < toColumn; ++x)
                Fill(out + at(x), out + at(x + 1), lut[in[x]]);
        }
        lastRow = row;
        lastOut = out;
    }
}
