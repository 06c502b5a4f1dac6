// SPDX-License-Identifier: MIT
// What it costs to show a frame at 1x, 2x and 3x, beside the floor of
// copying an already expanded frame one to one: the one pass that turns the
// 8-bit buffer into 32-bit pixels, then the paint event's draw of that image
// into the board's rectangle, scaled by Qt (any size) or written at its
// final size by the pass itself and only copied (whole multiples, and now
// any size). Full screen at 1280 x 1024, stretched or keeping the shape, is
// set beside the board in its window in the same run.
#include "platform/pixelexpand.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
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

// Full screen at 1280 x 1024: the board stretched over all of it, or
// keeping its shape (1208 x 1006, the paint box's width a multiple of 8,
// centred). Today's way: the pass at the board's own size, then Qt scales
// it into the screen's backing store at paint time.
constexpr int ScreenW = 1280, ScreenH = 1024;
const QRect StretchArea(0, 0, ScreenW, ScreenH);
const QRect KeepShapeArea(36, 9, 1208, 1006);

QRect AreaOf(const benchmark::State& st) { return st.range(0) == 0 ? StretchArea : KeepShapeArea; }

void Present_FullScreenScaledByQt(benchmark::State& st)
{
    Frame& f = F();
    const QRect area = AreaOf(st);
    QImage screen(ScreenW, ScreenH, QImage::Format_RGB32);
    QPainter painter(&screen);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (auto _ : st) {
        f.Expand();
        painter.drawImage(area, f.expanded);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * area.width() * area.height());
}

// Now: the pass samples the frame straight into an image of the board's
// size on screen, and the paint event copies it one to one.
void Present_FullScreenOnePass(benchmark::State& st)
{
    Frame& f = F();
    const QRect area = AreaOf(st);
    QImage image(area.size(), QImage::Format_RGB32);
    QImage screen(ScreenW, ScreenH, QImage::Format_RGB32);
    QPainter painter(&screen);
    TResampleScratch scratch;
    auto* out = reinterpret_cast<std::uint32_t*>(image.bits());
    for (auto _ : st) {
        ExpandIndexed8Resampled(f.bits.data(), W, W, H, out, image.bytesPerLine() / 4, area.width(), area.height(),
                                f.lut, scratch);
        painter.drawImage(area.topLeft(), image);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * area.width() * area.height());
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Prints what the console prints, and keeps each benchmark's fastest
// repetition for the comparison at the end.
class FastestReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Us;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
                Us[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] =
                    r.GetAdjustedRealTime();
    }
};

void Compare(const std::map<std::string, double>& us)
{
    auto at = [&us](const std::string& name) {
        const auto it = us.find(name);
        return it == us.end() ? -1.0 : it->second;
    };
    const double window = at("Present_Scaled/1");
    if (window <= 0)
        return;
    constexpr double FramesPerSecond = 50;
    std::printf("\nPresenting a frame, against the board in its window (368 x 305, one to one):\n");
    std::printf("%-44s %10s %12s %10s\n", "", "us/frame", "of a core", "x window");
    const auto row = [&](const char* what, double t) {
        if (t > 0)
            std::printf("%-44s %10.1f %11.2f%% %10.2f\n", what, t, t * FramesPerSecond / 1e4, t / window);
    };
    row("window", window);
    row("full screen, stretched: scaled by Qt (before)", at("Present_FullScreenScaledByQt/0"));
    row("full screen, stretched: one pass (now)", at("Present_FullScreenOnePass/0"));
    row("full screen, keeping the shape: by Qt (before)", at("Present_FullScreenScaledByQt/1"));
    row("full screen, keeping the shape: one pass (now)", at("Present_FullScreenOnePass/1"));
    row("whole pixels at 3x (one pass)", at("Present_WholePixels/3"));
    const double stretched = at("Present_FullScreenOnePass/0"), before = at("Present_FullScreenScaledByQt/0");
    if (stretched > 0 && before > 0)
        std::printf("stretched full screen, one pass against Qt's scaling: %.2fx faster\n", before / stretched);
}

} // namespace

#define ZK_BENCH(b) \
    b->Unit(benchmark::kMicrosecond)->MinTime(0.1)->Repetitions(5)->DisplayAggregatesOnly(true)->ComputeStatistics("min", Min)

ZK_BENCH(BENCHMARK(Present_OneToOneCopy));
ZK_BENCH(BENCHMARK(Present_Expand));
ZK_BENCH(BENCHMARK(Present_Scaled)->Arg(1)->Arg(2)->Arg(3));
ZK_BENCH(BENCHMARK(Present_WholePixels)->Arg(2)->Arg(3));
ZK_BENCH(BENCHMARK(Present_FullScreenScaledByQt)->Arg(0)->Arg(1));
ZK_BENCH(BENCHMARK(Present_FullScreenOnePass)->Arg(0)->Arg(1));

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Compare(reporter.Us);
    benchmark::Shutdown();
    return 0;
}
