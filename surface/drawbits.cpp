// SPDX-License-Identifier: MIT
#include "surface/drawbits.h"

#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#define ZK_DRAWBITS_X86 1
#include <immintrin.h>
#endif

namespace drawbits_detail {

// ---------------------------------------------------------------------------
// Transparent blit
// ---------------------------------------------------------------------------

// Eight pixels at once without vector registers: a byte of the mask is 0xFF
// where the source differs from the transparent colour. The zero-byte test
// is the exact form (no false hits from borrows), so this agrees with the
// one-byte rule everywhere.
static inline std::uint64_t OpaqueMask64(std::uint64_t s, std::uint64_t key)
{
    const std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t x = s ^ key;
    const std::uint64_t nonzero = (((x & low7) + low7) | x) & ~low7;  // high bit per byte
    return (nonzero >> 7) * 0xFF;
}

static inline void BlitRow8(const Byte* s, Byte* d, std::uint64_t key)
{
    std::uint64_t sv, dv;
    std::memcpy(&sv, s, 8);
    std::memcpy(&dv, d, 8);
    const std::uint64_t m = OpaqueMask64(sv, key);
    dv = (sv & m) | (dv & ~m);
    std::memcpy(d, &dv, 8);
}

// A row narrower than eight bytes. The select keeps the store unconditional
// so the cost does not follow the picture's content.
static inline void BlitRowShort(const Byte* s, Byte* d, Word w, Byte key)
{
    for (Word i = 0; i < w; ++i) {
        const Byte v = s[i];
        d[i] = v == key ? d[i] : v;
    }
}

void BlitRowsPortable(const Byte* Source, Byte* Dest, Word SrcWidth, Word SrcHeight,
                      Longint DestStep, Byte TransparentColor)
{
    const std::uint64_t key = 0x0101010101010101ULL * TransparentColor;
    if (SrcWidth < 8) {
        for (Word row = 0; row < SrcHeight; ++row, Source += SrcWidth, Dest += DestStep)
            BlitRowShort(Source, Dest, SrcWidth, TransparentColor);
        return;
    }
    // The last group of a row overlaps the one before it instead of running a
    // byte loop: a byte blended twice comes out as blended once. The tail is
    // read before the row is written, so no load waits on a partly
    // overlapping store.
    const Word last = SrcWidth - 8;
    for (Word row = 0; row < SrcHeight; ++row, Source += SrcWidth, Dest += DestStep) {
        std::uint64_t st, dt;
        std::memcpy(&st, Source + last, 8);
        std::memcpy(&dt, Dest + last, 8);
        for (Word i = 0; i < last; i += 8)
            BlitRow8(Source + i, Dest + i, key);
        const std::uint64_t m = OpaqueMask64(st, key);
        dt = (st & m) | (dt & ~m);
        std::memcpy(Dest + last, &dt, 8);
    }
}

#ifdef ZK_DRAWBITS_X86

__attribute__((target("sse2"))) void BlitRowsSSE2(const Byte* Source, Byte* Dest, Word SrcWidth,
                                                  Word SrcHeight, Longint DestStep,
                                                  Byte TransparentColor)
{
    if (SrcWidth < 16) {
        BlitRowsPortable(Source, Dest, SrcWidth, SrcHeight, DestStep, TransparentColor);
        return;
    }
    const __m128i key = _mm_set1_epi8(static_cast<char>(TransparentColor));
    const Word last = SrcWidth - 16;
    auto blend = [key](__m128i sv, __m128i dv) {
        const __m128i clear = _mm_cmpeq_epi8(sv, key);
        return _mm_or_si128(_mm_and_si128(clear, dv), _mm_andnot_si128(clear, sv));
    };
    for (Word row = 0; row < SrcHeight; ++row, Source += SrcWidth, Dest += DestStep) {
        const __m128i st = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Source + last));
        const __m128i dt = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dest + last));
        for (Word i = 0; i < last; i += 16) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Source + i));
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dest + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest + i), blend(sv, dv));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest + last), blend(st, dt));
    }
}

__attribute__((target("avx2"))) void BlitRowsAVX2(const Byte* Source, Byte* Dest, Word SrcWidth,
                                                  Word SrcHeight, Longint DestStep,
                                                  Byte TransparentColor)
{
    if (SrcWidth < 32) {
        BlitRowsSSE2(Source, Dest, SrcWidth, SrcHeight, DestStep, TransparentColor);
        return;
    }
    const __m256i key = _mm256_set1_epi8(static_cast<char>(TransparentColor));
    const Word last = SrcWidth - 32;
    for (Word row = 0; row < SrcHeight; ++row, Source += SrcWidth, Dest += DestStep) {
        // As in the portable form: the overlapping tail is read first.
        const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Source + last));
        const __m256i d1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Dest + last));
        Word i = 0;
        for (; i < last; i += 32) {
            const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Source + i));
            const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Dest + i));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(Dest + i),
                                _mm256_blendv_epi8(sv, dv, _mm256_cmpeq_epi8(sv, key)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Dest + last),
                            _mm256_blendv_epi8(s1, d1, _mm256_cmpeq_epi8(s1, key)));
    }
}

// A row in 64-byte groups, the last one (or a whole row narrower than 64)
// loaded and stored under the row's mask, so nothing beyond the row is read
// or written, and one blend a group instead of the two halves and their
// overlap that AVX2 needs for the game's 52-byte rows. The store's mask is
// the row's, never the picture's: a store whose mask selects no byte costs
// more here than one that writes them all (an all-transparent picture took
// a quarter longer), so the transparent bytes are blended back from the
// destination instead and the cost stays the picture's size.
__attribute__((target("avx512f,avx512bw,bmi2"))) void BlitRowsAVX512(const Byte* Source, Byte* Dest,
                                                                    Word SrcWidth, Word SrcHeight,
                                                                    Longint DestStep,
                                                                    Byte TransparentColor)
{
    const __m512i key = _mm512_set1_epi8(static_cast<char>(TransparentColor));
    const unsigned whole = SrcWidth & ~63u;
    const __mmask64 tail = _bzhi_u64(~0ULL, SrcWidth & 63u);
    for (Word row = 0; row < SrcHeight; ++row, Source += SrcWidth, Dest += DestStep) {
        for (unsigned i = 0; i < whole; i += 64) {
            const __m512i sv = _mm512_loadu_si512(Source + i);
            const __m512i dv = _mm512_loadu_si512(Dest + i);
            _mm512_storeu_si512(Dest + i, _mm512_mask_blend_epi8(_mm512_cmpneq_epi8_mask(sv, key), dv, sv));
        }
        const __m512i sv = _mm512_maskz_loadu_epi8(tail, Source + whole);
        const __m512i dv = _mm512_maskz_loadu_epi8(tail, Dest + whole);
        _mm512_mask_storeu_epi8(Dest + whole, tail,
                                _mm512_mask_blend_epi8(_mm512_cmpneq_epi8_mask(sv, key), dv, sv));
    }
}

// The init call makes these safe even from a static constructor that runs
// before the compiler's own processor probe.
bool HaveSSE2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2");
}

bool HaveAVX2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool HaveAVX512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("bmi2");
}

#else

void BlitRowsSSE2(const Byte* Source, Byte* Dest, Word SrcWidth, Word SrcHeight, Longint DestStep,
                  Byte TransparentColor)
{
    BlitRowsPortable(Source, Dest, SrcWidth, SrcHeight, DestStep, TransparentColor);
}

void BlitRowsAVX2(const Byte* Source, Byte* Dest, Word SrcWidth, Word SrcHeight, Longint DestStep,
                  Byte TransparentColor)
{
    BlitRowsPortable(Source, Dest, SrcWidth, SrcHeight, DestStep, TransparentColor);
}

void BlitRowsAVX512(const Byte* Source, Byte* Dest, Word SrcWidth, Word SrcHeight, Longint DestStep,
                    Byte TransparentColor)
{
    BlitRowsPortable(Source, Dest, SrcWidth, SrcHeight, DestStep, TransparentColor);
}

bool HaveSSE2() { return false; }
bool HaveAVX2() { return false; }
bool HaveAVX512() { return false; }

#endif

namespace {
struct BlitChoice {
    BlitFn fn;
    const char* name;
};

BlitChoice ChooseBlit()
{
    if (HaveAVX512()) return {BlitRowsAVX512, "avx512"};
    if (HaveAVX2()) return {BlitRowsAVX2, "avx2"};
    if (HaveSSE2()) return {BlitRowsSSE2, "sse2"};
    return {BlitRowsPortable, "portable"};
}

const BlitChoice& Blit()
{
    static const BlitChoice choice = ChooseBlit();
    return choice;
}
}  // namespace

BlitFn SelectedBlit() { return Blit().fn; }
const char* SelectedBlitName() { return Blit().name; }

}  // namespace drawbits_detail

// ---------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------

namespace drawbits_detail {

void LineBitsPortable(void* Dest, Word X1, Word Y1, Word X2, Word Y2, Word RowBytes, Byte Color)
{
    Byte* const p = static_cast<Byte*>(Dest);
    Longint off = Longint(Y1) * RowBytes + X1;
    int dx = Integer(X2 - X1);
    int dy = Integer(Y2 - Y1);
    const Longint colStep = dx > 0 ? 1 : -1;
    const Longint rowStep = dy > 0 ? Longint(RowBytes) : -Longint(RowBytes);
    if (dx < 0) dx = -dx;
    if (dy < 0) dy = -dy;
    int err = 0;
    if (dx > dy) {
        for (int n = 0; n <= dx; ++n) {
            p[off] = Color;
            err += dy;
            if (err > dx) {
                err -= dx;
                off += rowStep;
            }
            off += colStep;
        }
    } else {
        for (int n = 0; n <= dy; ++n) {
            p[off] = Color;
            err += dx;
            if (err > 0) {
                err -= dy;
                off += colStep;
            }
            off += rowStep;
        }
    }
}

}  // namespace drawbits_detail

// ---------------------------------------------------------------------------
// Clipping
// ---------------------------------------------------------------------------

namespace {

inline bool Inside(int x, int y, const TRect& R)
{
    return R.Left <= x && x <= R.Right && R.Top <= y && y <= R.Bottom;
}

// Moves (X, Y) onto R's border along the line seen from the fixed point
// (FX, FY). The rounding order matters for the exact pixels: quotient first,
// then the product, then 0.5, then the fixed coordinate, all in double.
void ClipEnd(Integer& X, Integer& Y, Integer FX, Integer FY, const TRect& R)
{
    const double fdx = double(X) - double(FX);
    const double fdy = double(Y) - double(FY);

    bool haveSide = false;
    int side = 0;
    int yv = 0;
    if (X > R.Right) {
        haveSide = true;
        side = R.Right;
    } else if (X < R.Left) {
        haveSide = true;
        side = R.Left;
    }
    if (haveSide)
        yv = fdx == 0 ? -1 : int(std::trunc((fdy / fdx) * double(side - FX) + 0.5 + double(FY)));

    bool haveEdge = false;
    int edge = 0;
    int xh = 0;
    if (Y > R.Bottom) {
        haveEdge = true;
        edge = R.Bottom;
    } else if (Y < R.Top) {
        haveEdge = true;
        edge = R.Top;
    }
    if (haveEdge)
        xh = fdy == 0 ? -1 : int(std::trunc((fdx / fdy) * double(edge - FY) + 0.5 + double(FX)));

    if (haveSide && R.Top <= yv && yv <= R.Bottom) {
        X = Integer(side);
        Y = Integer(yv);
    }
    if (haveEdge && R.Left <= xh && xh <= R.Right) {
        X = Integer(xh);
        Y = Integer(edge);
    }
}

}  // namespace

bool ClipLine(Integer& X1, Integer& Y1, Integer& X2, Integer& Y2, const TRect& R)
{
    const bool in1 = Inside(X1, Y1, R);
    const bool in2 = Inside(X2, Y2, R);
    if (in1 && in2) return true;
    if (!in1 && !in2) {
        if ((X1 < R.Left && X2 < R.Left) || (X1 > R.Right && X2 > R.Right) ||
            (Y1 < R.Top && Y2 < R.Top) || (Y1 > R.Bottom && Y2 > R.Bottom))
            return false;
    }
    if (!in2) ClipEnd(X2, Y2, X1, Y1, R);
    if (!in1) ClipEnd(X1, Y1, X2, Y2, R);
    return Inside(X1, Y1, R) && Inside(X2, Y2, R);
}

// ---------------------------------------------------------------------------
// Pictures and fills
// ---------------------------------------------------------------------------

void BlitTransparent(const void* Source, void* Dest, Word SrcWidth, Word SrcHeight,
                     Word DestWidth, Word /*DestHeight*/, Word X, Word Y,
                     Byte TransparentColor, TDIBOrientation Orientation)
{
    if (SrcWidth == 0 || SrcHeight == 0) return;
    Byte* first;
    Longint step;
    if (Orientation == orTopDown) {
        // Pictures are stored bottom row first.
        first = static_cast<Byte*>(Dest) + (Longint(Y) + SrcHeight - 1) * DestWidth + X;
        step = -Longint(DestWidth);
    } else {
        first = static_cast<Byte*>(Dest) + Longint(Y) * DestWidth + X;
        step = DestWidth;
    }
    drawbits_detail::SelectedBlit()(static_cast<const Byte*>(Source), first, SrcWidth, SrcHeight,
                                    step, TransparentColor);
}

void FillBits(void* Dest, Longint Size, Byte Color)
{
    // Every byte of the whole groups gets Color, so one fill of the groups
    // writes exactly what a loop of 4-byte stores would; the tail is kept.
    if (Size < 4) return;
    std::memset(Dest, Color, std::size_t(Size / 4) * 4);
}

void CopyBits(const void* Source, void* Dest, Word Width, Word Height, TDIBOrientation Orientation)
{
    const std::size_t rowLen = std::size_t(Width / 4) * 4;
    if (rowLen == 0 || Height == 0) return;
    const Byte* src = static_cast<const Byte*>(Source);
    Byte* dst = static_cast<Byte*>(Dest);
    if (Orientation == orTopDown) {
        // Stored bottom row first: the last destination row takes source row 0.
        dst += std::size_t(Height - 1) * Width;
        for (Word k = 0; k < Height; ++k, src += rowLen, dst -= Width)
            std::memcpy(dst, src, rowLen);
    } else {
        std::memcpy(dst, src, rowLen * Height);
    }
}
