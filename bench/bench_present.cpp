// SPDX-License-Identifier: MIT
// What it costs to show a frame at 1x, 2x and 3x, beside the floor of
// copying an already expanded frame one to one: the one pass that turns the
// 8-bit buffer into 32-bit pixels, then the paint event's draw of that image
// into the board's rectangle, scaled by Qt (any size) or, for whole
// multiples, written at its final size by the pass itself and only copied.
#include "platform/pixelexpand.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int W = 368;
constexpr int H = 305;

// A frame as the game draws one: mostly background, a few hundred outline
// pixels of rocks and ships, some sparks; the same every run.
struct Frame {
    std::vector<std::uint8_t> bits = std::vector<std::uint8_t>(std::size_t(W) * H, 0);
    std::uint32_t lut[256];
    QImage expanded{W, H, QImage::Format_RGB32};

    Frame()
    {
        std::mt19937 gen(368305);
        for (int i = 0; i < 256; ++i)
            lut[i] = 0xFF000000u | std::uint32_t(gen());
        for (int n = 0; n < 3000; ++n)
            bits[gen() % bits.size()] = std::uint8_t(225 + gen() % 8);
        Expand();
    }
    void Expand()
    {
        ExpandIndexed8(bits.data(), reinterpret_cast<std::uint32_t*>(expanded.bits()), bits.size(), lut);
    }
};

Frame& F()
{
    static Frame frame;
    return frame;
}

// The floor: an expanded frame copied one to one, as a 1x present that
// needs no scaling would at best.
void Present_OneToOneCopy(benchmark::State& st)
{
    Frame& f = F();
    QImage target(W, H, QImage::Format_RGB32);
    for (auto _ : st) {
        std::memcpy(target.bits(), f.expanded.constBits(), std::size_t(f.expanded.sizeInBytes()));
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * W * H);
}

// The plug-in's one pass over the frame buffer.
void Present_Expand(benchmark::State& st)
{
    Frame& f = F();
    for (auto _ : st) {
        f.Expand();
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * W * H);
}

// The whole of presenting at n x: the pass, then the draw into a target the
// size of the board on screen (as the window's backing store would hold it).
void Present_Scaled(benchmark::State& st)
{
    Frame& f = F();
    const int n = int(st.range(0));
    QImage target(W * n, H * n, QImage::Format_RGB32);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect area(0, 0, W * n, H * n);
    for (auto _ : st) {
        f.Expand();
        if (n == 1)
            painter.drawImage(QPoint(0, 0), f.expanded);
        else
            painter.drawImage(area, f.expanded);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * W * H * n * n);
}

// Whole pixels as the game presents them: the pass writes every pixel at its
// final size, and the paint event copies the image one to one.
void Present_WholePixels(benchmark::State& st)
{
    Frame& f = F();
    const int n = int(st.range(0));
    QImage image(W * n, H * n, QImage::Format_RGB32);
    QImage target(W * n, H * n, QImage::Format_RGB32);
    QPainter painter(&target);
    auto* out = reinterpret_cast<std::uint32_t*>(image.bits());
    const std::ptrdiff_t stride = image.bytesPerLine() / 4;
    for (auto _ : st) {
        for (int r = 0; r < H; ++r)
            ExpandIndexed8Scaled(f.bits.data() + std::ptrdiff_t(r) * W, out + std::ptrdiff_t(r) * n * stride, stride,
                                 W, n, n, f.lut);
        painter.drawImage(QPoint(0, 0), image);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * W * H * n * n);
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

} // namespace

#define ZK_BENCH(b) \
    b->Unit(benchmark::kMicrosecond)->MinTime(0.1)->Repetitions(5)->DisplayAggregatesOnly(true)->ComputeStatistics("min", Min)

ZK_BENCH(BENCHMARK(Present_OneToOneCopy));
ZK_BENCH(BENCHMARK(Present_Expand));
ZK_BENCH(BENCHMARK(Present_Scaled)->Arg(1)->Arg(2)->Arg(3));
ZK_BENCH(BENCHMARK(Present_WholePixels)->Arg(2)->Arg(3));

BENCHMARK_MAIN();
