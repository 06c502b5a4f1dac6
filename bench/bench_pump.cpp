// SPDX-License-Identifier: MIT
// What it costs to ask "does the event loop have anything to do?" between
// two sprites, with nothing pending: a full pass of the loop (what the frame
// did after every sprite) beside the cheaper checks that could decide
// whether to make one, and the frame's pump itself (TMessagePump::Poll).
//
// Run it on the platform to compare: offscreen by default, or
// QT_QPA_PLATFORM=xcb under an X server. Only the loop pass and the
// posted-events pass change with the platform; the others are plain reads.
#include "platform/messagepump.h"
#include "platform/messages.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>

#include <cstdio>

#include <dlfcn.h>
#include <poll.h>
#include <time.h>

namespace {

// The floor: a relaxed load of the count of our own undelivered messages.
void OurPendingMessages(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PendingMessages());
}

void ClockMonotonic(benchmark::State& state)
{
    for (auto _ : state) {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        benchmark::DoNotOptimize(ts);
    }
}

void DeadlineHasExpired(benchmark::State& state)
{
    QDeadlineTimer d(1, Qt::PreciseTimer);
    for (auto _ : state)
        benchmark::DoNotOptimize(d.hasExpired());
}

void ElapsedTimer(benchmark::State& state)
{
    QElapsedTimer t;
    t.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(t.nsecsElapsed());
}

// The frame's check: our messages, then the slice (a long one here, so that
// it never pumps and only the check is timed).
void FramePumpPoll(benchmark::State& state)
{
    TMessagePump pump(std::int64_t(1) << 50);
    for (auto _ : state)
        benchmark::DoNotOptimize(pump.Poll());
}

// Qt's posted events only, without the window system or timers.
void SendPostedEvents(benchmark::State& state)
{
    for (auto _ : state)
        QCoreApplication::sendPostedEvents();
}

// The baseline: one full pass, as the frame made after every sprite.
void ProcessEvents(benchmark::State& state)
{
    for (auto _ : state)
        QCoreApplication::processEvents();
}

// The X connection's descriptor, polled without waiting (xcb only). Qt reads
// the connection on a thread of its own, so readable data here says little
// about what the loop holds; this is what a system call costs.
int XConnectionFd()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return -1;
    using GetFd = int (*)(void*);
    auto fd = reinterpret_cast<GetFd>(dlsym(RTLD_DEFAULT, "xcb_get_file_descriptor"));
    return fd ? fd(x11->connection()) : -1;
}

void PollXConnection(benchmark::State& state)
{
    const int fd = XConnectionFd();
    if (fd < 0) {
        state.SkipWithError("not on xcb");
        return;
    }
    for (auto _ : state) {
        pollfd p{fd, POLLIN, 0};
        benchmark::DoNotOptimize(poll(&p, 1, 0));
    }
}

} // namespace

BENCHMARK(OurPendingMessages);
BENCHMARK(ClockMonotonic);
BENCHMARK(DeadlineHasExpired);
BENCHMARK(ElapsedTimer);
BENCHMARK(FramePumpPoll);
BENCHMARK(PollXConnection);
BENCHMARK(SendPostedEvents);
BENCHMARK(ProcessEvents);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A window shown, as in the game, so that the platform has something of
    // its own to look after.
    QWindow window;
    window.resize(200, 200);
    window.show();
    QCoreApplication::processEvents();
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
