// SPDX-License-Identifier: MIT
// What it costs to show a frame in its window and full screen at
// 1280 x 1024 in each view, beside the floor of copying an already expanded
// frame one to one: before, the pass that turns the 8-bit buffer into
// 32-bit pixels at the board's size, then the paint event's draw of that
// image into the backing store, scaled by Qt; now, a copy of the 8-bit frame
// when it is presented, and one pass from it straight into the backing store
// at the board's size on screen. Every place is set beside the window.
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

// Where the board goes: in its window one to one and at twice its size (a
// window opens at the largest whole multiple that fits), and full screen at
// 1280 x 1024 in each view (Whole pixels at 3x, Stretch over all of it, Keep
// the shape 1208 x 1006, the paint box's width a multiple of 8, centred).
struct TPlace {
    const char* Name;
    QRect Area;
};
constexpr int ScreenW = 1280, ScreenH = 1024;
const TPlace Places[] = {
    {"window, one to one", QRect(0, 0, W, H)},
    {"window, twice the size", QRect(0, 0, 2 * W, 2 * H)},
    {"full screen, whole pixels (3x)", QRect(88, 54, 3 * W, 3 * H)},
    {"full screen, stretched", QRect(0, 0, ScreenW, ScreenH)},
    {"full screen, keeping the shape", QRect(36, 9, 1208, 1006)},
};
const TPlace& PlaceOf(const benchmark::State& st) { return Places[st.range(0)]; }
QSize ScreenOf(const TPlace& place)
{
    return place.Area.topLeft() == QPoint(0, 0) && place.Area.width() < ScreenW ? place.Area.size()
                                                                                  : QSize(ScreenW, ScreenH);
}

// Before: the pass at the board's own size when the frame is presented,
// then the paint event has Qt draw that image into the board's place in the
// window's backing store, scaling it where the sizes differ.
void Present_ScaledByQt(benchmark::State& st)
{
    Frame& f = F();
    const QRect area = PlaceOf(st).Area;
    QImage screen(ScreenOf(PlaceOf(st)), QImage::Format_RGB32);
    QPainter painter(&screen);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (auto _ : st) {
        f.Expand();
        if (area.size() == f.expanded.size())
            painter.drawImage(area.topLeft(), f.expanded);
        else
            painter.drawImage(area, f.expanded);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * area.width() * area.height());
}

// Now: presenting keeps a copy of the 8-bit frame, and the paint event
// expands and scales it in one pass straight into the backing store.
void Present_OnePass(benchmark::State& st)
{
    Frame& f = F();
    const QRect area = PlaceOf(st).Area;
    QImage screen(ScreenOf(PlaceOf(st)), QImage::Format_RGB32);
    std::vector<std::uint8_t> kept(f.bits.size());
    TResampleScratch scratch;
    auto* out = reinterpret_cast<std::uint32_t*>(screen.bits());
    const std::ptrdiff_t stride = screen.bytesPerLine() / 4;
    for (auto _ : st) {
        std::memcpy(kept.data(), f.bits.data(), kept.size());
        ExpandIndexed8Resampled(kept.data(), W, W, H, out + std::ptrdiff_t(area.top()) * stride + area.left(), stride,
                                area.width(), area.height(), f.lut, scratch);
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
    auto at = [&us](const char* family, int place) {
        const auto it = us.find(std::string(family) + "/" + std::to_string(place));
        return it == us.end() ? -1.0 : it->second;
    };
    const double windowBefore = at("Present_ScaledByQt", 0), windowNow = at("Present_OnePass", 0);
    if (windowBefore <= 0 || windowNow <= 0)
        return;
    constexpr double FramesPerSecond = 50;
    std::printf("\nPresenting a frame (us), and as a share of a core at 50 frames a second:\n");
    std::printf("%-32s %9s %9s %9s %9s %8s %9s\n", "", "before", "of a core", "now", "of a core", "saved",
                "x window");
    for (int i = 0; i < int(std::size(Places)); ++i) {
        const double before = at("Present_ScaledByQt", i), now = at("Present_OnePass", i);
        std::printf("%-32s %9.1f %8.2f%% %9.1f %8.2f%% %7.2fx %9.2f\n", Places[i].Name, before,
                    before * FramesPerSecond / 1e4, now, now * FramesPerSecond / 1e4, before / now, now / windowNow);
    }
}

} // namespace

#define ZK_BENCH(b) \
    b->Unit(benchmark::kMicrosecond)->MinTime(0.1)->Repetitions(5)->DisplayAggregatesOnly(true)->ComputeStatistics("min", Min)

ZK_BENCH(BENCHMARK(Present_OneToOneCopy));
ZK_BENCH(BENCHMARK(Present_Expand));
ZK_BENCH(BENCHMARK(Present_ScaledByQt)->DenseRange(0, 4));
ZK_BENCH(BENCHMARK(Present_OnePass)->DenseRange(0, 4));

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
