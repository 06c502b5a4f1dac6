// SPDX-License-Identifier: MIT
// The drawing routines as the paint box drives them, on arbitrary
// coordinates, colours and pictures: every line goes through ClipLine before
// LineBits (as DrawLine does), every picture through DrawDIB's margin test
// before BlitTransparent, every pixel within the buffer (as the sprites keep
// Pixels). The buffer sits between large guard zones that must come out
// untouched, every store a slow model of the routines makes is checked to
// fall inside the buffer, and the routines' results, the picture copy's
// portable and vector forms alike, must equal the model's byte for byte.
//
// Input: width, height, row order, then up to 64 operations.
#include "fuzz/fuzzsupport.h"
#include "surface/drawbits.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using fuzzsupport::TInput;
namespace dd = drawbits_detail;

// Far more than a row: a store a few rows off lands here, not in other memory.
constexpr std::size_t Guard = 16 * 1024;
constexpr Byte GuardByte = 0xA5;

// One buffer of W x H bytes between its guard zones.
struct TBuffer {
    explicit TBuffer(std::size_t n) : bytes(Guard + n + Guard, GuardByte), size(n)
    {
        std::fill_n(Bits(), n, Byte(0));
    }
    Byte* Bits() { return bytes.data() + Guard; }
    bool GuardsIntact() const
    {
        static const std::vector<Byte> pattern(Guard, GuardByte);
        return std::memcmp(bytes.data(), pattern.data(), Guard) == 0 &&
               std::memcmp(bytes.data() + Guard + size, pattern.data(), Guard) == 0;
    }
    std::vector<Byte> bytes;
    std::size_t size;
};

// The routines as documented, one checked store at a time.
struct TModel {
    TBuffer& buf;
    void Store(Longint offset, Byte color)
    {
        FUZZ_CHECK(offset >= 0 && std::size_t(offset) < buf.size, "a store at %d outside a buffer of %zu",
                   int(offset), buf.size);
        buf.Bits()[offset] = color;
    }
    void Line(int X1, int Y1, int X2, int Y2, int RowBytes, Byte Color)
    {
        Longint offset = Longint(Y1) * RowBytes + X1;
        int dx = X2 - X1, dy = Y2 - Y1;
        const bool xForward = dx > 0, yForward = dy > 0;
        dx = std::abs(dx);
        dy = std::abs(dy);
        const Longint row = yForward ? RowBytes : -RowBytes;
        const Longint col = xForward ? 1 : -1;
        int err = 0;
        if (dx > dy) {
            for (int n = 0; n <= dx; ++n) {
                Store(offset, Color);
                err += dy;
                if (err > dx) {
                    err -= dx;
                    offset += row;
                }
                offset += col;
            }
        } else {
            for (int n = 0; n <= dy; ++n) {
                Store(offset, Color);
                err += dx;
                if (err > 0) {
                    err -= dy;
                    offset += col;
                }
                offset += row;
            }
        }
    }
    void Blit(const Byte* src, int sw, int sh, int destWidth, int x, int y, Byte transparent, TDIBOrientation o)
    {
        for (int k = 0; k < sh; ++k) {
            const int memRow = o == orTopDown ? y + sh - 1 - k : y + k;
            for (int c = 0; c < sw; ++c)
                if (const Byte s = src[k * sw + c]; s != transparent)
                    Store(Longint(memRow) * destWidth + x + c, s);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TInput in(data, size);
    const int W = 1 + in.Word() % 400;
    const int H = 1 + in.Word() % 320;
    const TDIBOrientation orientation = (in.Byte() & 1) ? orBottomUp : orTopDown;
    const std::size_t n = std::size_t(W) * std::size_t(H);
    const TRect clip{0, 0, Integer(W - 1), Integer(H - 1)};

    // The public routines (the variants this processor picked), each variant
    // on its own, and the model.
    TBuffer chosen(n), portable(n), sse2(n), avx2(n), model(n);
    TModel ref{model};
    const bool haveSSE2 = dd::HaveSSE2(), haveAVX2 = dd::HaveAVX2();

    for (int op = 0; op < 64 && !in.AtEnd(); ++op) {
        switch (in.Byte() % 5) {
        case 0: {  // DrawLine
            const Integer ox1 = in.Integer(), oy1 = in.Integer(), ox2 = in.Integer(), oy2 = in.Integer();
            const Byte color = in.Byte();
            Integer x1 = ox1, y1 = oy1, x2 = ox2, y2 = oy2;
            const bool inside1 = ox1 >= 0 && ox1 < W && oy1 >= 0 && oy1 < H;
            const bool inside2 = ox2 >= 0 && ox2 < W && oy2 >= 0 && oy2 < H;
            if (!ClipLine(x1, y1, x2, y2, clip))
                break;
            FUZZ_CHECK(x1 >= 0 && x1 < W && y1 >= 0 && y1 < H && x2 >= 0 && x2 < W && y2 >= 0 && y2 < H,
                       "ClipLine(%d,%d,%d,%d) in %dx%d accepted (%d,%d,%d,%d)", ox1, oy1, ox2, oy2, W, H, x1, y1,
                       x2, y2);
            FUZZ_CHECK(!inside1 || (x1 == ox1 && y1 == oy1), "ClipLine moved an end point that was inside");
            FUZZ_CHECK(!inside2 || (x2 == ox2 && y2 == oy2), "ClipLine moved an end point that was inside");
            if (orientation == orBottomUp) {
                y1 = Integer(H - y1 - 1);
                y2 = Integer(H - y2 - 1);
            }
            ref.Line(x1, y1, x2, y2, W, color);
            for (TBuffer* b : {&chosen, &portable, &sse2, &avx2})
                LineBits(b->Bits(), x1, y1, x2, y2, Word(W), color);
            break;
        }
        case 1: {  // Pixels, within the buffer as the sprites keep it
            const Longint x = in.Word() % W, y = in.Word() % H;
            const Byte color = in.Byte();
            const Longint offset = orientation == orTopDown ? y * W + x : (H - y - 1) * Longint(W) + x;
            ref.Store(offset, color);
            for (TBuffer* b : {&chosen, &portable, &sse2, &avx2})
                PutPixel(b->Bits(), offset, color);
            break;
        }
        case 2: {  // DrawDIB
            const int sw = 1 + in.Byte() % 80, sh = 1 + in.Byte() % 64;
            const Byte transparent = in.Byte();
            const Longint px = in.Integer(), py = in.Integer();
            std::vector<Byte> picture(std::size_t(sw * sh));
            const QByteArray given = in.Bytes(picture.size());
            // What the input does not give repeats what it did, or is 1.
            for (std::size_t i = 0; i < picture.size(); ++i)
                picture[i] = given.isEmpty() ? 1 : Byte(given[qsizetype(i % std::size_t(given.size()))]);
            if (!(px > 0 && px + sw < W && py > 0 && py + sh < H))
                break;
            const Longint y = orientation == orTopDown ? py : H - py - sh;
            ref.Blit(picture.data(), sw, sh, W, px, y, transparent, orientation);
            BlitTransparent(picture.data(), chosen.Bits(), Word(sw), Word(sh), Word(W), Word(H), Word(px), Word(y),
                            transparent, orientation);
            // The variants take the first memory row and the step, as
            // BlitTransparent works them out.
            const Longint first = orientation == orTopDown ? (y + sh - 1) * W + px : y * W + px;
            const Longint step = orientation == orTopDown ? -W : W;
            dd::BlitRowsPortable(picture.data(), portable.Bits() + first, Word(sw), Word(sh), step, transparent);
            (haveSSE2 ? dd::BlitRowsSSE2 : dd::BlitRowsPortable)(picture.data(), sse2.Bits() + first, Word(sw),
                                                                 Word(sh), step, transparent);
            (haveAVX2 ? dd::BlitRowsAVX2 : dd::BlitRowsPortable)(picture.data(), avx2.Bits() + first, Word(sw),
                                                                 Word(sh), step, transparent);
            break;
        }
        case 3: {  // the frame's blanking
            const Byte color = in.Byte();
            std::memset(model.Bits(), color, n / 4 * 4);
            for (TBuffer* b : {&chosen, &portable, &sse2, &avx2})
                FillBits(b->Bits(), Longint(n), color);
            break;
        }
        case 4: {  // the frame's background copy, a picture of the buffer's size
            const Byte seed = in.Byte();
            std::vector<Byte> background(n);
            for (std::size_t i = 0; i < n; ++i)
                background[i] = Byte((i * (seed | 1)) >> 3);
            const std::size_t rowLen = std::size_t(W / 4) * 4;
            for (int k = 0; k < H; ++k) {
                const Longint to = orientation == orTopDown ? Longint(H - 1 - k) * W : Longint(k) * Longint(rowLen);
                FUZZ_CHECK(to >= 0 && std::size_t(to) + rowLen <= n, "background row %d outside the buffer", k);
                std::memcpy(model.Bits() + to, background.data() + std::size_t(k) * rowLen, rowLen);
            }
            for (TBuffer* b : {&chosen, &portable, &sse2, &avx2})
                CopyBits(background.data(), b->Bits(), Word(W), Word(H), orientation);
            break;
        }
        }
    }

    for (TBuffer* b : {&chosen, &portable, &sse2, &avx2, &model})
        FUZZ_CHECK(b->GuardsIntact(), "a write outside the %dx%d buffer", W, H);
    const char* names[] = {"the chosen routines", "the portable forms", "the SSE2 forms", "the AVX2 forms"};
    TBuffer* results[] = {&chosen, &portable, &sse2, &avx2};
    for (int i = 0; i < 4; ++i)
        FUZZ_CHECK(std::memcmp(results[i]->Bits(), model.Bits(), n) == 0, "%s differ from the model in %dx%d",
                   names[i], W, H);
    return 0;
}
