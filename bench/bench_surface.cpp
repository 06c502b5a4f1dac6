// SPDX-License-Identifier: MIT
// The surface's drawing routines beside their floors (memset, memcpy, stores
// of precomputed offsets) and beside SDL2 doing the same job on software
// surfaces, all in one run. After the runs a table gives every ratio and
// whether it meets its target. Each benchmark is repeated and the fastest
// repetition is compared, so that a busy machine skews the ratios less.
#include "platform/pixelexpand.h"
#include "platform/types.h"
#include "surface/drawbits.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Pixels are stored row after row with no padding, so an offset is y * W + x and a buffer holds
// 368 * 305 = 112240 bytes. W also serves as the row width handed to the drawing routines.
constexpr int W = 368, H = 305;  // the game's buffer
constexpr int PicW = 52, PicH = 48;
constexpr Byte Key = 0;  // transparent colour of the pictures

// ---------------------------------------------------------------------------
// Shared inputs, made once from fixed seeds
// ---------------------------------------------------------------------------

struct Line {
    // Both ends must lie inside the buffer. LineBits is given the row width but no height, so it
    // has nothing to clip against.
    Word x1, y1, x2, y2;
};

// A polygon outline of the kind rocks and ships are: a handful of vertices
// around a centre, which may lie near or across the buffer's edge.
struct Outline {
    // The outline is closed implicitly: users join the last point to the first, either by taking
    // the index modulo the size or by appending the first point again.
    std::vector<TPoint> pts;
};

// One frame's content, shared by our frame, its floors and the SDL frame so that the three do
// comparable work.
struct Scene {
    std::vector<Outline> outlines;  // 20
    TPoint pics[3];
    std::vector<TPoint> dots;  // missiles and explosion particles
};

// Everything the benchmarks read, built once and const afterwards. One generator feeds all parts
// in turn, so adding or removing a draw changes every random input made after it.
struct Inputs {
    std::vector<Byte> pictureMixed, pictureOpaque, pictureClear;
    std::vector<Line> lines;        // 300 lines of 10..40 pixels
    // Within a line the offsets ascend through the buffer and do not follow the drawing direction,
    // because RecordLine collects them by scanning.
    std::vector<Longint> lineOffs;  // their pixels' offsets, line after line
    // Line i owns the offsets from lineStart[i] up to, but not including, lineStart[i + 1]. The
    // extra last entry gives the last line its end.
    std::vector<int> lineStart;     // lines.size() + 1 entries into lineOffs
    std::uint32_t lut[256];
    Scene scene;
    // The floors of the whole frame: the pixels its clipped edges and dots
    // cover, as offsets.
    std::vector<Longint> frameLineOffs, frameDotOffs;
    // What a presented frame holds: that scene drawn once.
    std::vector<Byte> typicalFrame;

    // The order of the steps matters: the lines and outlines must exist before their offsets are
    // recorded, and DrawScene at the end reads the mixed picture and the complete scene.
    Inputs()
    {
        std::mt19937 rng(2024);
        pictureMixed.resize(PicW * PicH);
        pictureOpaque.resize(PicW * PicH);
        pictureClear.assign(PicW * PicH, Key);
        for (int i = 0; i < PicW * PicH; ++i) {
            // A saucer-like shape: an opaque ellipse, transparent corners, and
            // some scattered transparent pixels inside.
            const int x = i % PicW, y = i / PicW;
            // Distances from the centre, scaled so that the ellipse's edge is at 1. Pixel (26, 24)
            // gives 0 and 0, while the corner (0, 0) gives -1 and -1, whose squares sum to 2 and
            // put it outside.
            const double ex = (x - PicW / 2.0) / (PicW / 2.0), ey = (y - PicH / 2.0) / (PicH / 2.0);
            const bool inside = ex * ex + ey * ey < 1.0 && rng() % 8 != 0;
            // Inside values run from 10 to 209, so they never equal Key and only the pixels chosen
            // above are transparent.
            pictureMixed[i] = inside ? Byte(10 + rng() % 200) : Key;
            // Values run from 1 to 250, again avoiding Key, so a blit has to write every pixel of
            // this picture.
            pictureOpaque[i] = Byte(1 + rng() % 250);
        }

        std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
        std::uniform_int_distribution<int> length(10, 40);
        // Candidates are drawn until 300 are accepted; rejected ones simply cost more random
        // numbers.
        while (lines.size() < 300) {
            const int len = length(rng);
            const double a = angle(rng);
            const int x1 = int(rng() % W), y1 = int(rng() % H);
            const int x2 = x1 + int(std::lround(len * std::cos(a)));
            const int y2 = y1 + int(std::lround(len * std::sin(a)));
            if (x2 < 0 || x2 >= W || y2 < 0 || y2 >= H) continue;
            // The longer axis decides how many pixels a line has. A length of 10 at 45 degrees
            // rounds to 7 by 7 and is dropped here, though its true length is in range.
            if (std::max(std::abs(x2 - x1), std::abs(y2 - y1)) < 10) continue;
            lines.push_back({Word(x1), Word(y1), Word(x2), Word(y2)});
        }
        // One scratch buffer serves all recordings; RecordLine clears it at each call.
        std::vector<Byte> scratch(W * H, 0);
        lineStart.push_back(0);
        for (const Line& l : lines) {
            RecordLine(scratch, l.x1, l.y1, l.x2, l.y2, lineOffs);
            lineStart.push_back(int(lineOffs.size()));
        }

        // The multipliers are odd, so each channel runs through all 256 values and no two entries
        // share a colour. Entry 10 gives red 370 & 255 = 114, green 910 & 255 = 142 and blue 130.
        for (int i = 0; i < 256; ++i)
            lut[i] = 0xFF000000u | std::uint32_t((i * 37) & 0xFF) << 16 |
                     std::uint32_t((i * 91) & 0xFF) << 8 | std::uint32_t((i * 13) & 0xFF);

        for (int k = 0; k < 20; ++k) {
            Outline o;
            const int n = 5 + int(rng() % 6);
            // The first two outlines have radius 12, the others 8 to 31.
            const int r = k < 2 ? 12 : 8 + int(rng() % 24);  // two ships, rocks
            // Only the centre is sure to be inside the buffer. With cx = 0 some vertices get a
            // negative X, which is why the edges are clipped before they are drawn.
            const int cx = int(rng() % W), cy = int(rng() % H);
            for (int v = 0; v < n; ++v) {
                const double a = 2 * std::numbers::pi * v / n;
                // Each vertex is pulled in to between 0.7 and 0.997 of the radius, which makes the
                // outline uneven. For r = 12 that is 8.4 to about 11.96.
                const double rr = r * (0.7 + 0.3 * ((rng() % 100) / 100.0));
                o.pts.push_back(Point(cx + int(std::lround(rr * std::sin(a))),
                                      cy - int(std::lround(rr * std::cos(a)))));
            }
            scene.outlines.push_back(o);
        }
        // The ranges keep a picture wholly inside with a margin: X is at most 314, and 314 + 52 =
        // 366 is below 368; Y is at most 255, and 255 + 48 = 303 is below 305. DrawScene's test
        // therefore passes for all three, and Frame_floors can copy without testing.
        for (TPoint& p : scene.pics)
            p = Point(1 + int(rng() % (W - PicW - 2)), 1 + int(rng() % (H - PicH - 2)));
        for (int i = 0; i < 12 + 2 * 40; ++i)
            scene.dots.push_back(Point(int(rng() % W), int(rng() % H)));

        // Edges are recorded one by one, so a pixel shared by two edges appears twice, just as
        // DrawScene stores it twice. The clip rectangle must stay the same as DrawScene's or the
        // floor would cover other pixels.
        for (const Outline& o : scene.outlines)
            for (std::size_t v = 0; v < o.pts.size(); ++v) {
                const TPoint a = o.pts[v], b = o.pts[(v + 1) % o.pts.size()];
                Integer x1 = a.X, y1 = a.Y, x2 = b.X, y2 = b.Y;
                if (ClipLine(x1, y1, x2, y2, Rect(0, 0, W - 1, H - 1)))
                    RecordLine(scratch, Word(x1), Word(y1), Word(x2), Word(y2), frameLineOffs);
            }
        for (const TPoint& d : scene.dots) frameDotOffs.push_back(Longint(d.Y) * W + d.X);
        typicalFrame.assign(W * H, 0);
        DrawScene(typicalFrame.data());
    }

    // Draws outlines, then pictures, then dots, so later items cover earlier ones. It does not
    // clear b, which must hold W * H bytes; a caller wanting a fresh frame fills it first.
    void DrawScene(Byte* b) const
    {
        const TRect clip = Rect(0, 0, W - 1, H - 1);
        for (const Outline& o : scene.outlines)
            for (std::size_t v = 0; v < o.pts.size(); ++v) {
                const TPoint p = o.pts[v], q = o.pts[(v + 1) % o.pts.size()];
                // Copies, because the coordinates drawn are those left after ClipLine; the stored
                // outline must stay whole for the next frame.
                Integer x1 = p.X, y1 = p.Y, x2 = q.X, y2 = q.Y;
                if (ClipLine(x1, y1, x2, y2, clip))
                    LineBits(b, Word(x1), Word(y1), Word(x2), Word(y2), W, 15);
            }
        for (const TPoint& p : scene.pics)
            if (p.X > 0 && p.X + PicW < W && p.Y > 0 && p.Y + PicH < H)
                BlitTransparent(pictureMixed.data(), b, PicW, PicH, W, H, Word(p.X), Word(p.Y), Key,
                                orTopDown);
        for (const TPoint& d : scene.dots)
            if (d.X >= 0 && d.X < W && d.Y >= 0 && d.Y < H) PutPixel(b, Longint(d.Y) * W + d.X, 255);
    }

    // Finds a line's pixels by drawing it with colour 1 into a cleared buffer and collecting every
    // nonzero byte. The floors thus store to exactly the pixels LineBits covers, without repeating
    // its arithmetic here. It scans the whole buffer for each line, which is acceptable because it
    // runs only during setup. Offsets are appended to out, and scratch must hold W * H bytes.
    static void RecordLine(std::vector<Byte>& scratch, Word x1, Word y1, Word x2, Word y2,
                           std::vector<Longint>& out)
    {
        std::fill(scratch.begin(), scratch.end(), 0);
        LineBits(scratch.data(), x1, y1, x2, y2, W, 1);
        for (int i = 0; i < W * H; ++i)
            if (scratch[i]) out.push_back(i);
    }
};

const Inputs& In()
{
    // Built on the first call. The main function makes that call before the benchmarks run, so the
    // construction is not timed.
    static const Inputs in;
    return in;
}

// A 64-byte aligned block, as a frame buffer from the plug-in is.
struct Block {
    Byte* p;
    // aligned_alloc wants a size that is a multiple of the alignment, so n is rounded up: 112240
    // becomes 1754 * 64 = 112256.
    explicit Block(std::size_t n) : p(static_cast<Byte*>(std::aligned_alloc(64, (n + 63) / 64 * 64)))
    {
        // Besides giving defined contents, this touches the memory before the timed loop, so
        // first-use page faults do not count in the measurement.
        std::memset(p, 0, n);
    }
    ~Block() { std::free(p); }
    // The block owns p and frees it in the destructor; a copy would free the same memory twice.
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
};

// ---------------------------------------------------------------------------
// SDL2 on software surfaces; no display needed
// ---------------------------------------------------------------------------

struct Sdl {
    SDL_Surface* frame8 = nullptr;   // the 8-bit buffer
    SDL_Surface* frame32 = nullptr;  // the presented image
    SDL_Surface* shown8 = nullptr;   // the typical frame, for presenting
    SDL_Surface* picture = nullptr;  // 52 x 48, colour key 0
    SDL_Palette* palette = nullptr;
    SDL_Renderer* renderer = nullptr;  // software renderer drawing into frame8

    Sdl()
    {
        // The last argument 0 keeps a driver already set in the environment. This has to precede
        // SDL_Init, which reads the variable.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) Fail("SDL_Init");
        palette = SDL_AllocPalette(256);
        SDL_Color colours[256];
        for (int i = 0; i < 256; ++i) {
            // The palette takes its colours from the same table ExpandIndexed8 uses. Casting to
            // Uint8 drops the higher channels after each shift.
            const std::uint32_t c = In().lut[i];
            colours[i] = SDL_Color{Uint8(c >> 16), Uint8(c >> 8), Uint8(c), 255};
        }
        SDL_SetPaletteColors(palette, colours, 0, 256);
        frame8 = SDL_CreateRGBSurfaceWithFormat(0, W, H, 8, SDL_PIXELFORMAT_INDEX8);
        frame32 = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        picture = SDL_CreateRGBSurfaceWithFormat(0, PicW, PicH, 8, SDL_PIXELFORMAT_INDEX8);
        shown8 = SDL_CreateRGBSurfaceWithFormat(0, W, H, 8, SDL_PIXELFORMAT_INDEX8);
        if (!frame8 || !frame32 || !picture || !shown8) Fail("SDL_CreateRGBSurfaceWithFormat");
        SDL_SetSurfacePalette(shown8, palette);
        for (int y = 0; y < H; ++y)
            std::memcpy(static_cast<Byte*>(shown8->pixels) + y * shown8->pitch,
                        In().typicalFrame.data() + y * W, W);
        // The picture and the frame share one palette, so a blit between them carries the indices
        // over unchanged.
        SDL_SetSurfacePalette(frame8, palette);
        SDL_SetSurfacePalette(picture, palette);
        SDL_LockSurface(picture);
        // Copied row by row because SDL may pad its rows: pitch is the distance between rows in
        // the surface, while the source rows are PicW apart.
        for (int y = 0; y < PicH; ++y)
            std::memcpy(static_cast<Byte*>(picture->pixels) + y * picture->pitch,
                        In().pictureMixed.data() + y * PicW, PicW);
        SDL_UnlockSurface(picture);
        SDL_SetColorKey(picture, SDL_TRUE, Key);
        // The renderer writes into frame8's own pixels, so lines drawn through it and pictures
        // blitted to the surface end up in one image. The surface must outlive the renderer.
        renderer = SDL_CreateSoftwareRenderer(frame8);
        if (!renderer) Fail("SDL_CreateSoftwareRenderer");
        SDL_SetRenderDrawColor(renderer, 200, 100, 50, 255);
    }

    [[noreturn]] static void Fail(const char* what)
    {
        std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
        std::exit(1);
    }
};

// The constructor calls In() for the colours and pictures, so the shared inputs are complete
// before any surface is filled.
Sdl& S()
{
    static Sdl sdl;
    return sdl;
}

// ---------------------------------------------------------------------------
// Benchmarks
// ---------------------------------------------------------------------------

// Fill: the whole buffer, one colour.
void Fill_FillBits(benchmark::State& st)
{
    Block b(W * H);
    Byte c = 0;
    for (auto _ : st) {
        // The colour changes on each pass and wraps from 255 to 0. ClobberMemory makes the
        // compiler treat the buffer as read, so the stores cannot be dropped as dead.
        FillBits(b.p, W * H, ++c);
        benchmark::ClobberMemory();
    }
}
void Fill_memset(benchmark::State& st)
{
    Block b(W * H);
    Byte c = 0;
    for (auto _ : st) {
        std::memset(b.p, ++c, W * H);
        benchmark::ClobberMemory();
    }
}
void Fill_SDL_FillRect(benchmark::State& st)
{
    Uint32 c = 0;
    for (auto _ : st) {
        // A null rectangle means the whole surface. The mask keeps the growing count within the
        // 256 palette indices.
        SDL_FillRect(S().frame8, nullptr, ++c & 0xFF);
        benchmark::ClobberMemory();
    }
}

// Background copy into a top-down buffer: rows reversed.
void Copy_CopyBits(benchmark::State& st)
{
    Block src(W * H), dst(W * H);
    for (auto _ : st) {
        CopyBits(src.p, dst.p, W, H, orTopDown);
        benchmark::ClobberMemory();
    }
}
void Copy_memcpy_rows(benchmark::State& st)
{
    Block src(W * H), dst(W * H);
    // A width the compiler cannot see, so that this is the library's memcpy
    // per row and not an inlined copy of a known size.
    int w = W;
    benchmark::DoNotOptimize(w);
    for (auto _ : st) {
        // Source row 0 lands in row 304 and row 304 in row 0, the same reversal CopyBits is asked
        // for.
        for (int k = 0; k < H; ++k) std::memcpy(dst.p + (H - 1 - k) * w, src.p + k * w, w);
        benchmark::ClobberMemory();
    }
}

// One 52 x 48 picture with a transparent colour.
void BlitWith(benchmark::State& st, const std::vector<Byte>& pic)
{
    Block b(W * H);
    for (auto _ : st) {
        BlitTransparent(pic.data(), b.p, PicW, PicH, W, H, 100, 100, Key, orTopDown);
        benchmark::ClobberMemory();
    }
}
// These three differ only in the picture's mix of opaque and clear pixels, so a gap between them
// shows how far the cost depends on the data.
void Blit_BlitTransparent(benchmark::State& st) { BlitWith(st, In().pictureMixed); }
void Blit_BlitTransparent_opaque(benchmark::State& st) { BlitWith(st, In().pictureOpaque); }
void Blit_BlitTransparent_clear(benchmark::State& st) { BlitWith(st, In().pictureClear); }
void Blit_portable(benchmark::State& st)
{
    Block b(W * H);
    const Byte* pic = In().pictureMixed.data();
    for (auto _ : st) {
        // Picture row 0 goes to buffer row 100 + 48 - 1 = 147 and the stride of -W climbs from
        // there, so the last picture row lands in row 100. The AVX2 and memcpy versions start from
        // the same address.
        drawbits_detail::BlitRowsPortable(pic, b.p + (100 + PicH - 1) * W + 100, PicW, PicH, -W, Key);
        benchmark::ClobberMemory();
    }
}
// The vector form BlitTransparent took before it had a masked one, on the
// same picture: the baseline of that change.
void Blit_avx2(benchmark::State& st)
{
    // This calls the AVX2 form directly, and running it on a processor without those instructions
    // would end the program.
    if (!drawbits_detail::HaveAVX2()) {
        st.SkipWithError("no AVX2 on this processor");
        return;
    }
    Block b(W * H);
    const Byte* pic = In().pictureMixed.data();
    for (auto _ : st) {
        drawbits_detail::BlitRowsAVX2(pic, b.p + (100 + PicH - 1) * W + 100, PicW, PicH, -W, Key);
        benchmark::ClobberMemory();
    }
}
void Blit_memcpy_rows(benchmark::State& st)
{
    Block b(W * H);
    const Byte* pic = In().pictureMixed.data();
    for (auto _ : st) {
        Byte* d = b.p + (100 + PicH - 1) * W + 100;
        // A plain copy also writes the transparent pixels. It moves as many bytes as the blit
        // reads, but makes no decision per pixel.
        for (int k = 0; k < PicH; ++k, d -= W) std::memcpy(d, pic + k * PicW, PicW);
        benchmark::ClobberMemory();
    }
}
void Blit_SDL_BlitSurface_colorkey(benchmark::State& st)
{
    for (auto _ : st) {
        // Made anew on each pass because SDL_BlitSurface writes the clipped rectangle back into
        // it.
        SDL_Rect at{100, 100, PicW, PicH};
        SDL_BlitSurface(S().picture, nullptr, S().frame8, &at);
        benchmark::ClobberMemory();
    }
}

// 300 lines of 10..40 pixels.
void Lines_LineBits(benchmark::State& st)
{
    Block b(W * H);
    const auto& lines = In().lines;
    Byte c = 0;
    for (auto _ : st) {
        ++c;
        for (const Line& l : lines) LineBits(b.p, l.x1, l.y1, l.x2, l.y2, W, c);
        benchmark::ClobberMemory();
    }
}
// LineBits as it was before it walked a pointer and went inline into its
// header, called as it was: the baseline of that change.
__attribute__((noinline)) void LineBitsBefore(void* Dest, Word X1, Word Y1, Word X2, Word Y2, Word RowBytes,
                                              Byte Color)
{
    // Points at the first pixel; everything below is an offset from here.
    Byte* const p = static_cast<Byte*>(Dest) + (Longint(Y1) * RowBytes + X1);
    const int dx = Integer(X2 - X1);
    const int dy = Integer(Y2 - Y1);
    // The shift gives 0 for a positive or zero difference and -1 for a negative one, and (d ^ s) -
    // s then yields the absolute value without a branch: for -20 it is 19 + 1 = 20.
    const int sx = dx >> 31, sy = dy >> 31;
    const int ax = (dx ^ sx) - sx, ay = (dy ^ sy) - sy;
    const Longint colStep = sx | 1;
    // The same trick negates the row width for lines going up: with 368 and sy = -1 it gives -369
    // + 1 = -368.
    const Longint rowStep = (Longint(RowBytes) ^ sy) - sy;
    // Equal distances count as y-major, and minor - major is then 0.
    const bool xMajor = ax > ay;
    const int major = xMajor ? ax : ay;
    const int minor = xMajor ? ay : ax;
    const Longint majStep = xMajor ? colStep : rowStep;
    // Each move goes one pixel along the major axis; this is the move that also goes one along the
    // minor axis.
    const Longint bothSteps = majStep + (xMajor ? rowStep : colStep);
    const int drop = minor - major;
    // The start value depends on the major axis. A y-major line with a nonzero minor distance
    // steps sideways on its first move, while an x-major one does so only after the error has
    // built up.
    int err = xMajor ? -major : 0;
    const int len = major + 1;
    Longint off = 0;
    // Two pixels per pass. For dx = 2, dy = 5 and a row of 368: major is 5, minor 2, drop -3 and
    // err starts at 0. The offsets stored are 0, 369, 737, 1106, 1474 and 1842, and the last is 5
    // * 368 + 2, the end point.
    for (int n = len >> 1; n > 0; --n) {
        p[off] = Color;
        bool step = err > -minor;
        err += step ? drop : minor;
        off += step ? bothSteps : majStep;
        p[off] = Color;
        step = err > -minor;
        err += step ? drop : minor;
        off += step ? bothSteps : majStep;
    }
    // An odd length leaves one pixel for off. An even length is already complete, and the first
    // pixel is stored again so that no branch is needed. A single point has length 1, skips the
    // loop and is stored here.
    p[(len & 1) ? off : 0] = Color;
}
void Lines_before(benchmark::State& st)
{
    Block b(W * H);
    const auto& lines = In().lines;
    Byte c = 0;
    for (auto _ : st) {
        ++c;
        for (const Line& l : lines) LineBitsBefore(b.p, l.x1, l.y1, l.x2, l.y2, W, c);
        benchmark::ClobberMemory();
    }
}
// The floor: each line's pixel offsets known beforehand, stored line by line.
void Lines_precomputed_offsets(benchmark::State& st)
{
    Block b(W * H);
    const Longint* offs = In().lineOffs.data();
    const auto& start = In().lineStart;
    const int n = int(In().lines.size());
    Byte c = 0;
    for (auto _ : st) {
        ++c;
        // The loop still runs line by line, so it keeps the cost of starting and ending each short
        // run.
        for (int i = 0; i < n; ++i) {
            const Longint* o = offs + start[i];
            const Longint* e = offs + start[i + 1];
            while (o != e) b.p[*o++] = c;
        }
        benchmark::ClobberMemory();
    }
}
void Lines_SDL_RenderDrawLine(benchmark::State& st)
{
    const auto& lines = In().lines;
    SDL_Renderer* r = S().renderer;
    for (auto _ : st) {
        for (const Line& l : lines) SDL_RenderDrawLine(r, l.x1, l.y1, l.x2, l.y2);
        // SDL can queue render commands; without the flush inside the loop the time could cover
        // the queueing and not the drawing.
        SDL_RenderFlush(r);
        benchmark::ClobberMemory();
    }
}

// Presenting: the 8-bit buffer through the palette into the 32-bit image. The
// frame presented is the typical one (mostly background); the noise case,
// every pixel unlike its neighbour, shows the cost when nothing repeats.
void ExpandWith(benchmark::State& st, pixelexpand_detail::ExpandFn fn, bool noise)
{
    Block src(W * H), dst(W * H * 4);
    // Noise steps by 7 modulo 256 (0, 7, 14 and so on), so neighbouring pixels always differ.
    if (noise)
        for (int i = 0; i < W * H; ++i) src.p[i] = Byte(i * 7);
    else
        std::memcpy(src.p, In().typicalFrame.data(), W * H);
    for (auto _ : st) {
        fn(src.p, reinterpret_cast<std::uint32_t*>(dst.p), W * H, In().lut);
        benchmark::ClobberMemory();
    }
}
void Present_ExpandIndexed8(benchmark::State& st) { ExpandWith(st, ExpandIndexed8, false); }
void Present_ExpandIndexed8_noise(benchmark::State& st) { ExpandWith(st, ExpandIndexed8, true); }
void Present_portable(benchmark::State& st) { ExpandWith(st, pixelexpand_detail::ExpandIndexed8Portable, false); }
void Present_simple_loop(benchmark::State& st) { ExpandWith(st, pixelexpand_detail::ExpandIndexed8Simple, false); }
void Present_simple_loop_noise(benchmark::State& st) { ExpandWith(st, pixelexpand_detail::ExpandIndexed8Simple, true); }
void Present_memcpy32(benchmark::State& st)
{
    // The source is 32-bit too, so this floor writes as much as presenting does but reads four
    // times as many bytes and looks nothing up.
    Block src(W * H * 4), dst(W * H * 4);
    for (auto _ : st) {
        std::memcpy(dst.p, src.p, W * H * 4);
        benchmark::ClobberMemory();
    }
}
void Present_SDL_BlitSurface_8to32(benchmark::State& st)
{
    for (auto _ : st) {
        SDL_BlitSurface(S().frame8, nullptr, S().frame32, nullptr);
        benchmark::ClobberMemory();
    }
}

// One typical frame: fill, 20 outlines, 3 pictures, missiles and two
// explosions' particles, present.
void Frame_ours(benchmark::State& st)
{
    Block b(W * H), img(W * H * 4);
    for (auto _ : st) {
        // DrawScene only adds to the buffer, so the last pass has to be wiped first.
        FillBits(b.p, W * H, 0);
        In().DrawScene(b.p);
        ExpandIndexed8(b.p, reinterpret_cast<std::uint32_t*>(img.p), W * H, In().lut);
        benchmark::ClobberMemory();
    }
}
void Frame_floors(benchmark::State& st)
{
    Block b(W * H), img(W * H * 4), img2(W * H * 4);
    const Scene& sc = In().scene;
    const auto& lo = In().frameLineOffs;
    const auto& dots = In().frameDotOffs;
    const Byte* pic = In().pictureMixed.data();
    for (auto _ : st) {
        std::memset(b.p, 0, W * H);
        // Same scene and drawing order as DrawScene, with the clipping, line stepping and
        // transparency tests taken out.
        for (Longint o : lo) b.p[o] = 15;
        for (const TPoint& p : sc.pics) {
            Byte* d = b.p + (p.Y + PicH - 1) * W + p.X;
            for (int k = 0; k < PicH; ++k, d -= W) std::memcpy(d, pic + k * PicW, PicW);
        }
        for (Longint o : dots) b.p[o] = 255;
        // Stands for presenting: a 32-bit image of the same size is copied. It does not depend on
        // b, so the picture just drawn is not what gets copied.
        std::memcpy(img2.p, img.p, W * H * 4);
        benchmark::ClobberMemory();
    }
}
void Frame_SDL(benchmark::State& st)
{
    const Scene& sc = In().scene;
    Sdl& s = S();
    std::vector<SDL_Point> pts;
    std::vector<SDL_Point> dots;
    // The dots are converted once before timing. The outline points are converted inside the loop,
    // into a vector that keeps its capacity when cleared.
    for (const TPoint& d : sc.dots) dots.push_back({d.X, d.Y});
    for (auto _ : st) {
        SDL_FillRect(s.frame8, nullptr, 0);
        for (const Outline& o : sc.outlines) {
            pts.clear();
            for (const TPoint& p : o.pts) pts.push_back({p.X, p.Y});
            // SDL_RenderDrawLines joins consecutive points only, so the first is repeated to close
            // the outline.
            pts.push_back(pts.front());
            SDL_RenderDrawLines(s.renderer, pts.data(), int(pts.size()));
        }
        // The queued lines must reach frame8 before the pictures are blitted straight onto it, or
        // they could be drawn over them. The flush after the dots does the same for the final
        // conversion.
        SDL_RenderFlush(s.renderer);
        for (const TPoint& p : sc.pics) {
            SDL_Rect at{p.X, p.Y, PicW, PicH};
            SDL_BlitSurface(s.picture, nullptr, s.frame8, &at);
        }
        SDL_RenderDrawPoints(s.renderer, dots.data(), int(dots.size()));
        SDL_RenderFlush(s.renderer);
        SDL_BlitSurface(s.frame8, nullptr, s.frame32, nullptr);
        benchmark::ClobberMemory();
    }
}

// Needs at least one value, since it dereferences the result of min_element.
double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Runs five repetitions of at least 0.1 s and adds an aggregate called "min". CollectingReporter
// looks for that very name, and it stores times as nanoseconds because the unit is fixed here.
#define ZK_BENCH(fn) \
    BENCHMARK(fn)->Unit(benchmark::kNanosecond)->MinTime(0.1)->Repetitions(5)->DisplayAggregatesOnly(true)->ComputeStatistics("min", Min)

ZK_BENCH(Fill_FillBits);
ZK_BENCH(Fill_memset);
ZK_BENCH(Fill_SDL_FillRect);
ZK_BENCH(Copy_CopyBits);
ZK_BENCH(Copy_memcpy_rows);
ZK_BENCH(Blit_BlitTransparent);
ZK_BENCH(Blit_BlitTransparent_opaque);
ZK_BENCH(Blit_BlitTransparent_clear);
ZK_BENCH(Blit_portable);
ZK_BENCH(Blit_avx2);
ZK_BENCH(Blit_memcpy_rows);
ZK_BENCH(Blit_SDL_BlitSurface_colorkey);
ZK_BENCH(Lines_LineBits);
ZK_BENCH(Lines_before);
ZK_BENCH(Lines_precomputed_offsets);
ZK_BENCH(Lines_SDL_RenderDrawLine);
ZK_BENCH(Present_ExpandIndexed8);
ZK_BENCH(Present_ExpandIndexed8_noise);
ZK_BENCH(Present_portable);
ZK_BENCH(Present_simple_loop);
ZK_BENCH(Present_simple_loop_noise);
ZK_BENCH(Present_memcpy32);
ZK_BENCH(Present_SDL_BlitSurface_8to32);
ZK_BENCH(Frame_ours);
ZK_BENCH(Frame_floors);
ZK_BENCH(Frame_SDL);

// ---------------------------------------------------------------------------
// The summary
// ---------------------------------------------------------------------------

// Shows what the console shows, and keeps the fastest repetition of each.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> best;  // ns per iteration

    // Only the "min" aggregate is kept. The key is the bare function name, without the suffixes
    // for minimum time and repetitions, so it equals the name given to ZK_BENCH.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
                best[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
};

struct Row {
    const char* what;
    // This and den must match the names given to ZK_BENCH exactly, as they are looked up in the
    // reporter's map.
    const char* num;  // the slower side of the ratio
    const char* den;
    // An empty string means there is no target: the ratio is printed, limit is ignored and the row
    // cannot count as missed.
    const char* rule;  // "<= x" (num/den at most x) or ">= x"
    double limit;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv, so what remains is a mistyped option.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Both are built here so that no benchmark pays for the setup in its timed loop.
    In();
    S();
    std::printf("BlitTransparent uses its %s form\n", drawbits_detail::SelectedBlitName());

    CollectingReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    const auto& t = rep.best;

    const Row rows[] = {
        {"FillBits / memset", "Fill_FillBits", "Fill_memset", "<=", 1.2},
        {"SDL_FillRect / FillBits", "Fill_SDL_FillRect", "Fill_FillBits", "", 0},
        {"CopyBits / memcpy per row", "Copy_CopyBits", "Copy_memcpy_rows", "<=", 1.3},
        {"BlitTransparent / opaque row copy", "Blit_BlitTransparent", "Blit_memcpy_rows", "<=", 1.5},
        {"SDL colour-key blit / BlitTransparent", "Blit_SDL_BlitSurface_colorkey", "Blit_BlitTransparent", ">=", 10},
        {"BlitTransparent opaque / mixed picture", "Blit_BlitTransparent_opaque", "Blit_BlitTransparent", "<=", 1.15},
        {"BlitTransparent all clear / mixed", "Blit_BlitTransparent_clear", "Blit_BlitTransparent", "<=", 1.15},
        {"portable blit / BlitTransparent", "Blit_portable", "Blit_BlitTransparent", "", 0},
        {"AVX2 blit (before) / BlitTransparent", "Blit_avx2", "Blit_BlitTransparent", "", 0},
        {"LineBits / precomputed offsets", "Lines_LineBits", "Lines_precomputed_offsets", "<=", 1.4},
        {"SDL_RenderDrawLine / LineBits", "Lines_SDL_RenderDrawLine", "Lines_LineBits", ">=", 10},
        {"LineBits before / now", "Lines_before", "Lines_LineBits", "", 0},
        {"ExpandIndexed8 / memcpy 32-bit", "Present_ExpandIndexed8", "Present_memcpy32", "<=", 2.5},
        {"SDL 8->ARGB8888 blit / ExpandIndexed8", "Present_SDL_BlitSurface_8to32", "Present_ExpandIndexed8", ">=", 1.3},
        {"portable present / ExpandIndexed8", "Present_portable", "Present_ExpandIndexed8", "", 0},
        {"plain table loop / ExpandIndexed8", "Present_simple_loop", "Present_ExpandIndexed8", "", 0},
        {"ExpandIndexed8 on noise / memcpy 32-bit", "Present_ExpandIndexed8_noise", "Present_memcpy32", "", 0},
        {"SDL 8->ARGB8888 blit / ExpandIndexed8 noise", "Present_SDL_BlitSurface_8to32", "Present_ExpandIndexed8_noise", "", 0},
        {"plain table loop on noise / ExpandIndexed8", "Present_simple_loop_noise", "Present_ExpandIndexed8_noise", "", 0},
        {"frame / sum of floors", "Frame_ours", "Frame_floors", "", 0},
        {"SDL2 frame / frame", "Frame_SDL", "Frame_ours", ">=", 4},
    };

    std::printf("\n%-42s %10s %10s %8s  %-8s %s\n", "ratio", "ns", "ns", "ratio", "target", "");
    int missed = 0;
    for (const Row& r : rows) {
        const auto a = t.find(r.num), b = t.find(r.den);
        // Skipped rows do not count as missed either, so the closing sentence speaks only for the
        // rows shown.
        if (a == t.end() || b == t.end()) continue;  // filtered out of this run
        const double ratio = a->second / b->second;
        std::string target = "-", verdict = "";
        if (*r.rule) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%s %.3g", r.rule, r.limit);
            target = buf;
            // Any rule other than "<=" is taken as ">=". A pair of 130 ns and 100 ns gives 1.3,
            // which misses "<= 1.2" but would meet ">= 1.3".
            const bool met = std::string(r.rule) == "<=" ? ratio <= r.limit : ratio >= r.limit;
            verdict = met ? "met" : "not met";
            missed += !met;
        }
        std::printf("%-42s %10.0f %10.0f %8.2f  %-8s %s\n", r.what, a->second, b->second, ratio,
                    target.c_str(), verdict.c_str());
    }
    std::printf("\n%s\n", missed ? "Some targets are not met." : "All targets met.");
    benchmark::Shutdown();
    // A missed target is reported, not a failure of `make bench`.
    return 0;
}
