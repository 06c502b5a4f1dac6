// SPDX-License-Identifier: MIT
// The raw drawing routines, pixel by pixel, on tiny buffers whose expected
// contents can be checked by hand; and the vector forms held to the portable
// ones on random input.
#include "platform/pixelexpand.h"
#include "surface/drawbits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pixels = std::vector<std::pair<int, int>>;  // (x, row)

// Every non-zero byte of a Width-wide buffer, as (column, row), sorted.
Pixels SetPixels(const std::vector<Byte>& buf, int width)
{
    Pixels out;
    for (std::size_t i = 0; i < buf.size(); ++i)
        if (buf[i]) out.emplace_back(int(i % width), int(i / width));
    std::sort(out.begin(), out.end());
    return out;
}

Pixels Sorted(Pixels p)
{
    std::sort(p.begin(), p.end());
    return p;
}

// ---------------------------------------------------------------------------
// LineBits
// ---------------------------------------------------------------------------

struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    Pixels expected;
};

class LineBitsTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineBitsTable, DrawsExactlyTheseBytes)
{
    const LineCase& c = GetParam();
    constexpr int W = 12, H = 10;
    for (auto fn : {LineBits, drawbits_detail::LineBitsPortable}) {
        std::vector<Byte> buf(W * H, 0);
        fn(buf.data(), Word(c.x1), Word(c.y1), Word(c.x2), Word(c.y2), W, 7);
        EXPECT_EQ(SetPixels(buf, W), Sorted(c.expected));
        EXPECT_EQ(buf[c.y1 * W + c.x1], 7) << "a line starts at its first point";
        for (Byte b : buf) EXPECT_TRUE(b == 0 || b == 7);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineBitsTable,
    ::testing::Values(
        // x major: the first row step comes only when the error exceeds DX,
        // so a slanted line ends one row short, on the side of its start.
        LineCase{"x-major shallow stays in one row", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        LineCase{"x-major ends a row short", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
        LineCase{"x-major reversed is not the same line", 4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 2}, {1, 1}, {0, 1}}},
        LineCase{"x-major upwards", 1, 5, 7, 2, {{1, 5}, {2, 5}, {3, 5}, {4, 4}, {5, 4}, {6, 3}, {7, 3}}},
        // y major (and the diagonal): the first column step comes at once and
        // the line ends exactly on its second point.
        LineCase{"y-major ends exactly", 0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
        LineCase{"y-major leftwards and up", 5, 6, 3, 2, {{5, 6}, {4, 5}, {4, 4}, {3, 3}, {3, 2}}},
        LineCase{"diagonal is y-major", 1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        LineCase{"one point", 5, 5, 5, 5, {{5, 5}}},
        LineCase{"horizontal leftwards", 9, 3, 2, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 3}, {9, 3}}},
        LineCase{"vertical upwards", 2, 8, 2, 5, {{2, 5}, {2, 6}, {2, 7}, {2, 8}}},
        LineCase{"x-major long, eight and more pixels",
                 0, 0, 11, 3,
                 {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 1},
                  {8, 2}, {9, 2}, {10, 2}, {11, 2}}},
        LineCase{"y-major long", 0, 0, 1, 9,
                 {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(LineBits, RowBytesIsTheRowDistanceNotTheWidthDrawn)
{
    // A 16-byte-wide buffer with the line in its left part: rows are 16 apart.
    std::vector<Byte> buf(16 * 5, 0);
    LineBits(buf.data(), 0, 0, 2, 4, 16, 1);
    EXPECT_EQ(SetPixels(buf, 16), Sorted({{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}));
}

TEST(LineBits, OffsetsAreThirtyTwoBit)
{
    // The game's buffer is larger than 64 KB; a line near its bottom lies past it.
    constexpr int W = 368, H = 305;
    std::vector<Byte> buf(W * H, 0);
    LineBits(buf.data(), 360, 300, 364, 304, W, 9);
    EXPECT_EQ(buf[300 * W + 360], 9);
    EXPECT_EQ(buf[304 * W + 364], 9);
}

// LineBits (one loop with selects, two pixels a turn) against the stepping
// rule as two plain loops: every line between the points of a small grid,
// in a buffer with margins (every slope, direction and length parity), then
// long random lines.
TEST(LineBits, AgreesWithTheSteppingRuleOnEveryShortLine)
{
    constexpr int G = 14, W = 32, H = 32, M = 9;
    std::vector<Byte> a(W * H), b(W * H);
    for (int x1 = 0; x1 < G; ++x1)
        for (int y1 = 0; y1 < G; ++y1)
            for (int x2 = 0; x2 < G; ++x2)
                for (int y2 = 0; y2 < G; ++y2) {
                    std::fill(a.begin(), a.end(), 0);
                    std::fill(b.begin(), b.end(), 0);
                    drawbits_detail::LineBitsPortable(a.data(), Word(x1 + M), Word(y1 + M), Word(x2 + M), Word(y2 + M), W, 1);
                    LineBits(b.data(), Word(x1 + M), Word(y1 + M), Word(x2 + M), Word(y2 + M), W, 1);
                    ASSERT_EQ(a, b) << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
                }
}

TEST(LineBits, AgreesWithTheSteppingRuleOnRandomLongLines)
{
    constexpr int W = 368, H = 305;
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> rx(0, W - 1), ry(0, H - 1), rc(1, 255);
    std::vector<Byte> a(W * H, 0), b(W * H, 0);
    for (int i = 0; i < 3000; ++i) {
        const int x1 = rx(rng), y1 = ry(rng), x2 = rx(rng), y2 = ry(rng);
        const Byte c = Byte(rc(rng));
        drawbits_detail::LineBitsPortable(a.data(), Word(x1), Word(y1), Word(x2), Word(y2), W, c);
        LineBits(b.data(), Word(x1), Word(y1), Word(x2), Word(y2), W, c);
        ASSERT_EQ(a, b) << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
    }
}

// ---------------------------------------------------------------------------
// ClipLine
// ---------------------------------------------------------------------------

struct ClipCase {
    const char* name;
    int x1, y1, x2, y2;
    bool result;
    int ex1, ey1, ex2, ey2;
};

class ClipLineTable : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipLineTable, MovesThePointsOntoTheBorder)
{
    const ClipCase& c = GetParam();
    Integer x1 = Integer(c.x1), y1 = Integer(c.y1), x2 = Integer(c.x2), y2 = Integer(c.y2);
    EXPECT_EQ(ClipLine(x1, y1, x2, y2, Rect(0, 0, 79, 79)), c.result);
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{c.ex1, c.ey1, c.ex2, c.ey2}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipLineTable,
    ::testing::Values(
        ClipCase{"both inside untouched", 5, 6, 70, 3, true, 5, 6, 70, 3},
        ClipCase{"corners are inside", 0, 0, 79, 79, true, 0, 0, 79, 79},
        ClipCase{"left end pulled in", -10, 10, 10, 10, true, 0, 10, 10, 10},
        ClipCase{"first point moved, second kept", -10, 5, 10, 5, true, 0, 5, 10, 5},
        ClipCase{"both left: rejected untouched", -5, -5, -1, 100, false, -5, -5, -1, 100},
        ClipCase{"both below: rejected untouched", 3, 80, 90, 200, false, 3, 80, 90, 200},
        ClipCase{"through the whole square", -10, -10, 100, 100, true, 0, 0, 79, 79},
        ClipCase{"right side, rounded", 40, 40, 200, 60, true, 40, 40, 79, 45},
        ClipCase{"across two corners", -30, 100, 100, -30, true, 0, 70, 70, 0},
        ClipCase{"vertical through top and bottom", 10, -5, 10, 100, true, 10, 0, 10, 79},
        // The exact crossing is y = 16 here, but the quotient is taken first and
        // rounds down, so the sum lands just below 16 and truncates to 15.
        ClipCase{"quotient first decides the pixel", 50, 0, 224, 93, true, 50, 0, 79, 15},
        ClipCase{"quotient first, upwards", 58, 67, 86, 9, true, 58, 67, 79, 23},
        // Not rejected by the side tests, yet the line passes the corner: the
        // border points found lie outside, so nothing moves and the answer is no.
        ClipCase{"misses the corner", -10, 5, 5, -10, false, -10, 5, 5, -10},
        // Just outside the top-left corner: Trunc cuts -0.x to 0, so it comes in.
        ClipCase{"truncation toward zero", -1, -1, 10, 40, true, 0, 0, 10, 40}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// A clipped line drawn with LineBits stays inside the buffer; the buffer has a
// guard band around it that must stay untouched.
TEST(ClipLine, ClippedLinesStayInsideTheBuffer)
{
    constexpr int W = 40, H = 30, Pad = 64;
    std::vector<Byte> mem(Pad + W * H + Pad, 0);
    Byte* buf = mem.data() + Pad;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> r(-200, 240);
    for (int i = 0; i < 20000; ++i) {
        Integer x1 = Integer(r(rng)), y1 = Integer(r(rng)), x2 = Integer(r(rng)), y2 = Integer(r(rng));
        if (!ClipLine(x1, y1, x2, y2, Rect(0, 0, W - 1, H - 1))) continue;
        ASSERT_TRUE(x1 >= 0 && x1 < W && x2 >= 0 && x2 < W && y1 >= 0 && y1 < H && y2 >= 0 && y2 < H);
        LineBits(buf, Word(x1), Word(y1), Word(x2), Word(y2), W, 1);
    }
    for (int i = 0; i < Pad; ++i) {
        ASSERT_EQ(mem[i], 0);
        ASSERT_EQ(mem[Pad + W * H + i], 0);
    }
}

// ---------------------------------------------------------------------------
// BlitTransparent
// ---------------------------------------------------------------------------

// A 3 x 2 picture stored bottom row first; 0 is transparent.
const Byte kPicture[] = {1, 0, 2,   // stored first: the bottom row
                         3, 4, 0};  // the top row

std::vector<std::string> Rows(const std::vector<Byte>& buf, int width)
{
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < buf.size(); at += width) {
        std::string r;
        for (int x = 0; x < width; ++x) r += char(buf[at + x] < 10 ? '0' + buf[at + x] : '#');
        rows.push_back(r);
    }
    return rows;
}

TEST(BlitTransparent, TopDownTurnsTheStoredRowsUpright)
{
    std::vector<Byte> buf(6 * 4, 9);
    BlitTransparent(kPicture, buf.data(), 3, 2, 6, 4, 2, 1, 0, orTopDown);
    EXPECT_EQ(Rows(buf, 6), (std::vector<std::string>{"999999", "993499", "991929", "999999"}));
}

TEST(BlitTransparent, OtherOrdersCopyRowsAsStored)
{
    for (TDIBOrientation o : {orBottomUp, orAuto}) {
        std::vector<Byte> buf(6 * 4, 9);
        BlitTransparent(kPicture, buf.data(), 3, 2, 6, 4, 2, 1, 0, o);
        EXPECT_EQ(Rows(buf, 6), (std::vector<std::string>{"999999", "991929", "993499", "999999"}));
    }
}

TEST(BlitTransparent, OnlyTheTransparentColourIsSkipped)
{
    const Byte pic[] = {5, 5, 0, 200, 5, 255};
    std::vector<Byte> buf(6, 1);
    BlitTransparent(pic, buf.data(), 6, 1, 6, 1, 0, 0, 5, orBottomUp);
    EXPECT_EQ(buf, (std::vector<Byte>{1, 1, 0, 200, 1, 255}));
}

// The one-byte rule written out plainly.
void ReferenceBlit(const Byte* src, Byte* dst, int sw, int sh, int dw, int x, int y, Byte key,
                   TDIBOrientation o)
{
    for (int k = 0; k < sh; ++k) {
        const int row = o == orTopDown ? y + sh - 1 - k : y + k;
        for (int i = 0; i < sw; ++i) {
            const Byte v = src[k * sw + i];
            if (v != key) dst[row * dw + x + i] = v;
        }
    }
}

TEST(BlitTransparent, EveryFormAgreesWithTheByteRule)
{
    std::mt19937 rng(99);
    constexpr int DW = 160, DH = 12;
    std::vector<std::pair<const char*, drawbits_detail::BlitFn>> forms = {
        {"portable", drawbits_detail::BlitRowsPortable}};
    if (drawbits_detail::HaveSSE2()) forms.push_back({"sse2", drawbits_detail::BlitRowsSSE2});
    if (drawbits_detail::HaveAVX2()) forms.push_back({"avx2", drawbits_detail::BlitRowsAVX2});
    if (drawbits_detail::HaveAVX512()) forms.push_back({"avx512", drawbits_detail::BlitRowsAVX512});

    for (int sw = 1; sw <= 140; ++sw) {
        const int sh = 1 + sw % 7;
        const int x = int(rng() % (DW - sw + 1));
        const int y = int(rng() % (DH - sh + 1));
        const Byte key = Byte(rng());
        // Mostly transparent, mostly opaque and mixed pictures.
        const unsigned density = rng() % 3;
        std::vector<Byte> src(sw * sh);
        for (Byte& b : src) b = (rng() % 4 <= density) ? Byte(rng()) : key;
        std::vector<Byte> base(DW * DH);
        for (Byte& b : base) b = Byte(rng());

        for (TDIBOrientation o : {orTopDown, orBottomUp}) {
            std::vector<Byte> want = base;
            ReferenceBlit(src.data(), want.data(), sw, sh, DW, x, y, key, o);
            std::vector<Byte> got = base;
            BlitTransparent(src.data(), got.data(), Word(sw), Word(sh), DW, DH, Word(x), Word(y), key, o);
            ASSERT_EQ(got, want) << "selected form, width " << sw;
            for (auto& [name, fn] : forms) {
                got = base;
                const int first = o == orTopDown ? y + sh - 1 : y;
                fn(src.data(), got.data() + first * DW + x, Word(sw), Word(sh),
                   o == orTopDown ? -DW : DW, key);
                ASSERT_EQ(got, want) << name << ", width " << sw;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// FillBits and CopyBits
// ---------------------------------------------------------------------------

TEST(FillBits, FillsWholeGroupsOfFourAndLeavesTheTail)
{
    struct Case {
        Longint size;
        int filled;
    };
    for (Case c : {Case{10, 8}, Case{3, 0}, Case{0, 0}, Case{-5, 0}, Case{16, 16}, Case{17, 16}}) {
        std::vector<Byte> buf(20, 0xEE);
        FillBits(buf.data(), c.size, 0x42);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(buf[i], i < c.filled ? 0x42 : 0xEE) << "size " << c.size << ", byte " << i;
    }
}

TEST(CopyBits, TopDownPutsTheFirstStoredRowAtTheBottom)
{
    const Byte pic[] = {'A', 'A', 'A', 'A', 'B', 'B', 'B', 'B'};
    std::vector<Byte> buf(8, '.');
    CopyBits(pic, buf.data(), 4, 2, orTopDown);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), "BBBBAAAA");
    std::fill(buf.begin(), buf.end(), '.');
    CopyBits(pic, buf.data(), 4, 2, orBottomUp);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), "AAAABBBB");
}

TEST(CopyBits, RowsAreWholeGroupsOfFour)
{
    // Width 6: each row moves 4 bytes, read packed from the source; a top-down
    // buffer still places the rows 6 apart, a bottom-up one copies straight.
    const Byte pic[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l'};
    std::vector<Byte> buf(12, '.');
    CopyBits(pic, buf.data(), 6, 2, orTopDown);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), "efgh..abcd..");
    std::fill(buf.begin(), buf.end(), '.');
    CopyBits(pic, buf.data(), 6, 2, orAuto);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), "abcdefgh....");
    std::fill(buf.begin(), buf.end(), '.');
    CopyBits(pic, buf.data(), 3, 2, orTopDown);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), "............") << "narrower than one group";
}

// ---------------------------------------------------------------------------
// ExpandIndexed8
// ---------------------------------------------------------------------------

// Inputs of every kind the fast forms treat differently: lengths around the
// group sizes, runs of one index (whole groups, groups broken by one pixel
// at either end) and noise.
TEST(ExpandIndexed8, EveryFormGivesEachPixelItsTableEntry)
{
    std::uint32_t lut[256];
    for (int i = 0; i < 256; ++i) lut[i] = 0xFF000000u | std::uint32_t(i * 0x010203);
    std::mt19937 rng(5);
    std::vector<std::pair<const char*, pixelexpand_detail::ExpandFn>> forms = {
        {"selected", ExpandIndexed8},
        {"portable", pixelexpand_detail::ExpandIndexed8Portable}};
    if (pixelexpand_detail::HaveAVX2()) forms.push_back({"avx2", pixelexpand_detail::ExpandIndexed8AVX2});

    for (std::size_t count : {0u, 1u, 7u, 8u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 1000u, 368u * 305u}) {
        for (int kind = 0; kind < 3; ++kind) {
            std::vector<std::uint8_t> src(count);
            for (std::size_t i = 0; i < count; ++i) {
                if (kind == 0) src[i] = std::uint8_t(rng());                    // noise
                else if (kind == 1) src[i] = std::uint8_t((i / 40) * 3);        // runs across groups
                else src[i] = rng() % 29 == 0 ? std::uint8_t(rng()) : 0;        // background with specks
            }
            if (kind == 1 && count > 33) src[31] = 200, src[32] = 201;  // break a group at its edges
            std::vector<std::uint32_t> want(count + 4, 0xDEADBEEF);
            pixelexpand_detail::ExpandIndexed8Simple(src.data(), want.data(), count, lut);
            for (std::size_t i = 0; i < std::min<std::size_t>(count, 64); ++i) ASSERT_EQ(want[i], lut[src[i]]);
            for (auto& [name, fn] : forms) {
                std::vector<std::uint32_t> got(count + 4, 0xDEADBEEF);
                fn(src.data(), got.data(), count, lut);
                ASSERT_EQ(got, want) << name << ", " << count << " pixels, input kind " << kind;
            }
        }
    }
}

}  // namespace
