// SPDX-License-Identifier: MIT
// Tick accuracy of a 20 ms timer delivered to a Qt window: the Chronome
// library (through the platform's timer service and posted messages) beside a
// plain clock_nanosleep loop on absolute deadlines (the floor: no message
// delivery at all) and QTimer with Qt::PreciseTimer (what a Qt program would
// otherwise use). Each runs idle, and again with every processor but one kept
// busy by spinning child processes.
//
// The timer service's own thread (ticks taken in its callback, before any
// message) is measured too, to tell its share of the jitter from the wake-up
// of the user-interface thread. Through the component, the user-interface
// thread takes its ticks itself (one wake-up a tick); through the library
// alone, they are posted from the service's thread (two), as before.
//
// A full run takes about 190 s (eleven runs of 500 ticks, then the rounds
// of the CPU figures, twenty of 100, and those of the idle jitter, twenty
// more); pass --short for 100 ticks each (about 45 s), or --ticks=N.
#include "chronome/chronome.h"
#include "components/chronome.h"
#include "platform/messages.h"
#include "platform/mmsystem.h"
#include "platform/promptwake.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr std::int64_t kPeriodNs = 20'000'000;
int Ticks = 500;

std::int64_t Now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::int64_t CpuNs()
{
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    auto ns = [](const timeval& tv) { return std::int64_t(tv.tv_sec) * 1'000'000'000 + std::int64_t(tv.tv_usec) * 1000; };
    return ns(ru.ru_utime) + ns(ru.ru_stime);
}

// Keeps all processors but one busy while it lives, with child processes so
// that their time does not count as ours.
class TBusyCores {
public:
    TBusyCores()
    {
        cpu_set_t set;
        int cpus = int(std::thread::hardware_concurrency());
        if (sched_getaffinity(0, sizeof set, &set) == 0)
            cpus = CPU_COUNT(&set);
        for (int i = 0; i + 1 < cpus; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (pid > 0)
                Children.push_back(pid);
        }
    }
    ~TBusyCores()
    {
        for (pid_t pid : Children)
            kill(pid, SIGKILL);
        for (pid_t pid : Children)
            waitpid(pid, nullptr, 0);
    }
    int Count() const { return int(Children.size()); }

private:
    std::vector<pid_t> Children;
};

double Percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(std::ceil(q * double(v.size()))) - 1)];
}

// Arrival times of the ticks of one run, and what they add up to.
struct TRun {
    std::int64_t Start = 0;           // when the timer was asked for
    std::vector<std::int64_t> Arrivals;
    std::int64_t CpuNs = 0;
    std::int64_t WallNs = 0;
    const char* Wakeups = "-"; // what the tick's thread held, through the component
    // Processor time from the first tick to the last, leaving out what
    // starting and stopping cost (kept only where the runs mark them).
    std::int64_t FirstAt = 0, FirstCpu = 0, LastAt = 0, LastCpu = 0;

    // In the tick's handler, after its arrival is kept.
    void Mark(int ticks)
    {
        const int n = int(Arrivals.size());
        if (n == 1) {
            FirstAt = Arrivals.back();
            FirstCpu = ::CpuNs();
        } else if (n == ticks) {
            LastAt = Arrivals.back();
            LastCpu = ::CpuNs();
        }
    }
    double SteadyCpuPct() const
    {
        return LastAt > FirstAt ? 100.0 * double(LastCpu - FirstCpu) / double(LastAt - FirstAt) : CpuPct;
    }

    // Filled in by Summarise.
    double MeanPeriodMs = 0, DriftUs = 0, LastUs = 0, JitterP99Us = 0, JitterMaxUs = 0;
    double DelayMeanUs = 0, DelayP99Us = 0, WithinMsPct = 0, CpuPct = 0;
    int Lost = 0;

    // How far each period between two ticks was off 20 ms.
    std::vector<double> JitterUs() const
    {
        std::vector<double> jitter;
        for (size_t k = 1; k < Arrivals.size(); ++k)
            jitter.push_back(std::fabs(double(Arrivals[k] - Arrivals[k - 1] - kPeriodNs)) / 1000.0);
        return jitter;
    }

    void Summarise()
    {
        const size_t n = Arrivals.size();
        if (n < 2)
            return;
        std::vector<double> jitter = JitterUs(), delay;
        std::vector<std::int64_t> indices;
        std::int64_t lastDeadline = 0;
        int within = 0;
        for (size_t k = 0; k < n; ++k) {
            // The deadline this tick answers: the latest one not after it
            // (a quarter period of grace for timers that fire a little early).
            const std::int64_t index = (Arrivals[k] - Start + kPeriodNs / 4) / kPeriodNs;
            const std::int64_t deadline = Start + index * kPeriodNs;
            const double late = double(Arrivals[k] - deadline) / 1000.0;
            delay.push_back(late);
            indices.push_back(index);
            within += std::fabs(late) < 1000.0;
            lastDeadline = index;
        }
        // The period the ticks keep over the run: the least-squares slope of
        // arrival time against deadline number, so that one late tick at
        // either end does not pass for a slow clock.
        {
            double si = 0, sa = 0, sii = 0, sia = 0;
            for (size_t k = 0; k < n; ++k) {
                const double i = double(indices[k]);
                const double a = double(Arrivals[k] - Start) / 1e6;
                si += i, sa += a, sii += i * i, sia += i * a;
            }
            const double dn = double(n);
            MeanPeriodMs = (dn * sia - si * sa) / (dn * sii - si * si);
        }
        // Drift: how far the tick train has moved off its deadlines by the
        // end, the typical lateness of the last tenth against that of the
        // first tenth; the last tick's own lateness is printed beside it.
        {
            const size_t tenth = std::max<size_t>(1, n / 10);
            auto median = [](std::vector<double> v) {
                std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
                return v[v.size() / 2];
            };
            DriftUs = median({delay.end() - std::ptrdiff_t(tenth), delay.end()}) -
                      median({delay.begin(), delay.begin() + std::ptrdiff_t(tenth)});
            LastUs = delay.back();
        }
        JitterP99Us = Percentile(jitter, 0.99);
        JitterMaxUs = *std::max_element(jitter.begin(), jitter.end());
        double sum = 0;
        for (double d : delay)
            sum += d;
        DelayMeanUs = sum / double(n);
        DelayP99Us = Percentile(delay, 0.99);
        WithinMsPct = 100.0 * within / double(n);
        Lost = int(lastDeadline - std::int64_t(n));
        CpuPct = WallNs > 0 ? 100.0 * double(CpuNs) / double(WallNs) : 0;
    }
};

std::map<std::string, TRun> Results;

const char* WakeupsName(TWakeups w)
{
    switch (w) {
    case TWakeups::RealTime:
        return "real-time";
    case TWakeups::Unchanged:
        break;
    }
    return "unchanged";
}

// Runs the Qt event loop until the run has all its ticks (or far too long
// has passed), measuring wall and processor time around it.
void RunLoop(TRun& run, const std::function<void()>& start, const std::function<void()>& stop,
             QEventLoop& loop, int ticks = Ticks)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(int(ticks * 2 * kPeriodNs / 1'000'000 + 2000));
    const std::int64_t cpu0 = CpuNs();
    run.Start = Now();
    start();
    loop.exec();
    stop();
    run.WallNs = Now() - run.Start;
    run.CpuNs = CpuNs() - cpu0;
}

// Through the library alone, as the component used to start it: the ticks
// are posted from the service's thread, and the tick's thread keeps the
// scheduling it has.
TRun ChronomeLibraryRun(int timers)
{
    const int ticks = Ticks;
    TRun run;
    run.Arrivals.reserve(size_t(ticks));
    QEventLoop loop;
    Word first = 0;
    const HWND wnd = AllocateHWnd([&](TMessage& m) {
        if (m.Msg != WM_CHRONOMER || m.WParam != first)
            return;
        run.Arrivals.push_back(Now());
        if (int(run.Arrivals.size()) == ticks)
            loop.quit();
    });
    std::vector<Word> ids;
    RunLoop(
        run,
        [&] {
            for (int i = 0; i < timers; ++i)
                ids.push_back(SETCHRONOMER(wnd, 1, 20));
            first = ids.front();
        },
        [&] {
            for (Word id : ids)
                KILLCHRONOMER(id);
        },
        loop);
    DeallocateHWnd(wnd);
    return run;
}

// Through the component, as the game has it: while its timer runs, the
// thread that handles the ticks takes them itself from its loop, and holds
// prompt wake-ups when the system grants them.
TRun ChronomeRun(int timers, int ticks)
{
    TRun run;
    run.Arrivals.reserve(size_t(ticks));
    QEventLoop loop;
    std::vector<std::unique_ptr<TChronomer>> timer;
    for (int i = 0; i < timers; ++i) {
        timer.push_back(std::make_unique<TChronomer>());
        timer.back()->SetInterval(20);
        timer.back()->SetResolution(1);
        timer.back()->OnTimer = [](QObject*) {};
    }
    timer.front()->OnTimer = [&](QObject*) {
        run.Arrivals.push_back(Now());
        run.Mark(ticks);
        if (int(run.Arrivals.size()) == ticks)
            loop.quit();
    };
    RunLoop(
        run,
        [&] {
            for (auto& t : timer)
                t->SetEnabled(true);
            run.Wakeups = WakeupsName(HeldWakeups());
        },
        [&] {
            for (auto& t : timer)
                t->SetEnabled(false);
        },
        loop, ticks);
    return run;
}

TRun QTimerRun(int ticks)
{
    TRun run;
    run.Arrivals.reserve(size_t(ticks));
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        run.Arrivals.push_back(Now());
        if (int(run.Arrivals.size()) == ticks)
            loop.quit();
    });
    RunLoop(run, [&] { timer.start(); }, [&] { timer.stop(); }, loop, ticks);
    return run;
}

// The service's own thread, before any message: where its ticks land when
// nothing has to wake the user-interface thread.
TRun ServiceRun()
{
    struct TState {
        TRun Run;
        std::mutex Lock;
        std::condition_variable Done;
    } state;
    state.Run.Arrivals.reserve(size_t(Ticks));
    const std::int64_t cpu0 = CpuNs();
    state.Run.Start = Now();
    const UINT id = timeSetEvent(20, 1, [](UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
        auto* s = reinterpret_cast<TState*>(user);
        const std::int64_t at = Now();
        std::lock_guard g(s->Lock);
        if (int(s->Run.Arrivals.size()) < Ticks)
            s->Run.Arrivals.push_back(at);
        if (int(s->Run.Arrivals.size()) == Ticks)
            s->Done.notify_all();
    }, reinterpret_cast<DWORD_PTR>(&state), TIME_PERIODIC);
    {
        std::unique_lock g(state.Lock);
        state.Done.wait_for(g, std::chrono::milliseconds(Ticks * 40 + 2000),
                            [&] { return int(state.Run.Arrivals.size()) >= Ticks; });
    }
    timeKillEvent(id);
    state.Run.WallNs = Now() - state.Run.Start;
    state.Run.CpuNs = CpuNs() - cpu0;
    return std::move(state.Run);
}

// With realTime, the sleeping thread holds prompt wake-ups as the thread of
// a timer component does: what the machine gives a real-time thread that
// does nothing but wake, the floor of the component's own ticks.
TRun SleepLoopRun(int ticks, bool realTime = false)
{
    TRun run;
    run.Arrivals.reserve(size_t(ticks));
    const std::int64_t cpu0 = CpuNs();
    run.Start = Now();
    std::thread sleeper([&] {
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL); // as the timer service does
        if (realTime)
            run.Wakeups = WakeupsName(HoldPromptWakeups());
        for (int k = 1; k <= ticks; ++k) {
            const std::int64_t deadline = run.Start + k * kPeriodNs;
            const timespec ts{time_t(deadline / 1'000'000'000), long(deadline % 1'000'000'000)};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
            }
            run.Arrivals.push_back(Now());
            run.Mark(ticks);
        }
        if (realTime)
            ReleasePromptWakeups();
    });
    sleeper.join();
    run.WallNs = Now() - run.Start;
    run.CpuNs = CpuNs() - cpu0;
    return run;
}

void Report(benchmark::State& state, const std::string& name, const std::function<TRun()>& measure, bool busy)
{
    for (auto _ : state) {
        std::unique_ptr<TBusyCores> load;
        if (busy)
            load = std::make_unique<TBusyCores>();
        TRun run = measure();
        load.reset();
        run.Summarise();
        state.SetIterationTime(double(run.WallNs) / 1e9);
        state.counters["mean_ms"] = run.MeanPeriodMs;
        state.counters["drift_us"] = run.DriftUs;
        state.counters["last_us"] = run.LastUs;
        state.counters["p99_us"] = run.JitterP99Us;
        state.counters["max_us"] = run.JitterMaxUs;
        state.counters["delay_us"] = run.DelayMeanUs;
        state.counters["in1ms_%"] = run.WithinMsPct;
        state.counters["lost"] = run.Lost;
        state.counters["cpu_%"] = run.CpuPct;
        state.counters["dly99_us"] = run.DelayP99Us;
        state.counters["ticks"] = Ticks;
        state.counters["real_time"] = std::strcmp(run.Wakeups, "real-time") == 0;
        Results[name] = std::move(run);
    }
}

// The processor time of a tick is a few tens of microseconds, most of it the
// wake-up itself, and on this shared machine that moves with whatever else
// runs: a bare wake-up has cost anywhere from 0.07 % to 0.40 % of a processor
// at 50 Hz over one day. One run of each, tens of seconds apart, compares a
// timer with a floor measured under another load, and a burst of other work
// during a run decides its figure. So the CPU targets are judged on rounds
// of a fifth of the ticks: the floor, one timer and sixteen (and sixteen
// with each tick taken at its own deadline, the baseline of taking them
// together) back to back, each first in turn, each counted from its first
// tick to its last; the median round of each is the figure. A burst spoils
// a round, not the verdict, and on a quiet machine the median is no kinder
// than the whole run.
constexpr int kCpuRounds = 5;

struct TCpuRound {
    double Floor = 0, One = 0, Sixteen = 0;
    double SixteenApart = 0; // each tick at its own deadline, as before ticks were taken together
};
std::vector<TCpuRound> CpuRounds;

int CpuRoundTicks() { return std::max(25, Ticks / kCpuRounds); }

double CpuOf(TRun run)
{
    run.Summarise();
    return run.SteadyCpuPct();
}

double MedianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::vector<double> RoundsOf(double TCpuRound::*field)
{
    std::vector<double> v;
    for (const TCpuRound& r : CpuRounds)
        v.push_back(r.*field);
    return v;
}

void CpuRoundsBench(benchmark::State& state)
{
    for (auto _ : state) {
        CpuRounds.clear();
        const int ticks = CpuRoundTicks();
        const std::int64_t start = Now();
        for (int r = 0; r < kCpuRounds; ++r) {
            TCpuRound round;
            for (int k = 0; k < 4; ++k)
                switch ((r + k) % 4) {
                case 0:
                    round.Floor = CpuOf(SleepLoopRun(ticks));
                    break;
                case 1:
                    round.One = CpuOf(ChronomeRun(1, ticks));
                    break;
                case 2:
                    round.Sixteen = CpuOf(ChronomeRun(16, ticks));
                    break;
                default:
                    SetTakenTicksTogetherNs(0);
                    round.SixteenApart = CpuOf(ChronomeRun(16, ticks));
                    SetTakenTicksTogetherNs(TakenTicksTogetherNs);
                    break;
                }
            CpuRounds.push_back(round);
        }
        state.SetIterationTime(double(Now() - start) / 1e9);
        state.counters["floor_cpu_%"] = MedianOf(RoundsOf(&TCpuRound::Floor));
        state.counters["one_cpu_%"] = MedianOf(RoundsOf(&TCpuRound::One));
        state.counters["sixteen_cpu_%"] = MedianOf(RoundsOf(&TCpuRound::Sixteen));
        state.counters["sixteen_apart_cpu_%"] = MedianOf(RoundsOf(&TCpuRound::SixteenApart));
        state.counters["ticks"] = ticks;
    }
}

// The idle jitter targets compare a percentile over a few hundred ticks, and
// on this shared machine a stretch of a few seconds in which other work runs
// puts a handful of late ticks into whichever run it falls on: one long run
// of each, tens of seconds apart, judged Chronome and QTimer on different
// stretches. So they are judged on rounds of a fifth of the ticks, one of
// each kind back to back, each first in turn, and each kind's p99 is taken
// over all its rounds' periods together: as many ticks as a long run, from
// the same stretches as the others. The floor runs twice, as it is and
// holding prompt wake-ups like the component's thread, which tells the
// machine's share of a late tick from the delivery's.
constexpr int kJitterRounds = 5;

enum TJitterKind { kJitterChronome, kJitterQTimer, kJitterFloor, kJitterFloorRealTime, kJitterKinds };

const char* const JitterKindName[kJitterKinds] = {"Chronome (component)", "QTimer, Qt::PreciseTimer",
                                                   "clock_nanosleep (the floor)",
                                                   "clock_nanosleep, real-time as the component"};

struct TJitterPool {
    std::vector<double> Jitter; // every period of every round
    std::vector<double> RoundP99;
    const char* Wakeups = "-";
    double P99() const { return Percentile(Jitter, 0.99); }
    int Over(double us) const { return int(std::count_if(Jitter.begin(), Jitter.end(), [us](double j) { return j > us; })); }
};
std::vector<TJitterPool> JitterPools;

int JitterRoundTicks() { return std::max(25, Ticks / kJitterRounds); }

void JitterRoundsBench(benchmark::State& state)
{
    for (auto _ : state) {
        JitterPools.assign(kJitterKinds, {});
        const int ticks = JitterRoundTicks();
        const std::int64_t start = Now();
        for (int r = 0; r < kJitterRounds; ++r)
            for (int k = 0; k < kJitterKinds; ++k) {
                const int kind = (r + k) % kJitterKinds;
                TRun run;
                switch (kind) {
                case kJitterChronome:
                    run = ChronomeRun(1, ticks);
                    break;
                case kJitterQTimer:
                    run = QTimerRun(ticks);
                    break;
                case kJitterFloor:
                    run = SleepLoopRun(ticks);
                    break;
                default:
                    run = SleepLoopRun(ticks, true);
                    break;
                }
                TJitterPool& pool = JitterPools[size_t(kind)];
                const std::vector<double> jitter = run.JitterUs();
                pool.Jitter.insert(pool.Jitter.end(), jitter.begin(), jitter.end());
                pool.RoundP99.push_back(Percentile(jitter, 0.99));
                pool.Wakeups = run.Wakeups;
            }
        state.SetIterationTime(double(Now() - start) / 1e9);
        state.counters["chronome_p99_us"] = JitterPools[kJitterChronome].P99();
        state.counters["qtimer_p99_us"] = JitterPools[kJitterQTimer].P99();
        state.counters["floor_p99_us"] = JitterPools[kJitterFloor].P99();
        state.counters["floor_rt_p99_us"] = JitterPools[kJitterFloorRealTime].P99();
        state.counters["ticks"] = ticks;
    }
}

void Register(const std::string& name, std::function<TRun()> measure, bool busy)
{
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { Report(s, name, measure, busy); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

const char* Verdict(bool met) { return met ? "met" : "NOT met"; }

void PrintSummary()
{
    std::printf("\nTimer ticks: %d ticks of 20 ms per run\n", Ticks);
    std::printf("%-30s %9s %9s %8s %8s %8s %9s %9s %7s %5s %7s  %s\n", "run", "period ms", "drift us", "last us",
                "p99 us", "max us", "delay us", "dly99 us", "<1ms %", "lost", "CPU %", "wake-ups");
    for (const auto& [name, r] : Results)
        std::printf("%-30s %9.4f %9.1f %8.1f %8.1f %8.1f %9.1f %9.1f %7.2f %5d %7.3f  %s\n", name.c_str(),
                    r.MeanPeriodMs, r.DriftUs, r.LastUs, r.JitterP99Us, r.JitterMaxUs, r.DelayMeanUs, r.DelayP99Us, r.WithinMsPct, r.Lost,
                    r.CpuPct, r.Wakeups);
    auto get = [](const char* name) -> const TRun* {
        const auto it = Results.find(name);
        return it == Results.end() ? nullptr : &it->second;
    };
    const TRun* idle = get("Tick/Chronome/idle");
    const TRun* busy = get("Tick/Chronome/busy");
    const TRun* sixteen = get("Tick/Chronome16/idle");
    const TRun* qtIdle = get("Tick/QTimerPrecise/idle");
    const TRun* qtBusy = get("Tick/QTimerPrecise/busy");
    const TRun* floorIdle = get("Tick/clock_nanosleep/idle");
    const TRun* serviceIdle = get("Tick/TimerService/idle");
    std::printf("\nRatios (p99 jitter, higher is better for Chronome):\n");
    if (idle && qtIdle)
        std::printf("  QTimer / Chronome, idle: %.1fx\n", qtIdle->JitterP99Us / std::max(idle->JitterP99Us, 0.001));
    if (busy && qtBusy)
        std::printf("  QTimer / Chronome, busy: %.1fx\n", qtBusy->JitterP99Us / std::max(busy->JitterP99Us, 0.001));
    if (idle && floorIdle)
        std::printf("  Chronome / clock_nanosleep floor, idle: %.2fx\n",
                    idle->JitterP99Us / std::max(floorIdle->JitterP99Us, 0.001));
    if (serviceIdle && floorIdle)
        std::printf("  timer service thread / clock_nanosleep floor, idle: %.2fx\n",
                    serviceIdle->JitterP99Us / std::max(floorIdle->JitterP99Us, 0.001));
    // Where a late tick's time goes: the service's own wake-up, then the
    // hand-off to the thread that takes it, with and without prompt wake-ups.
    const TRun* serviceBusy = get("Tick/TimerService/busy");
    const TRun* libraryBusy = get("Tick/ChronomeLibrary/busy");
    if (serviceBusy && libraryBusy && busy) {
        std::printf("\nBusy, lateness p99 / within 1 ms: service thread %.0f us / %.2f %%; delivered as before (library, "
                    "the thread as it is) %.0f us / %.2f %%; through the component (%s) %.0f us / %.2f %%",
                    serviceBusy->DelayP99Us, serviceBusy->WithinMsPct, libraryBusy->DelayP99Us, libraryBusy->WithinMsPct,
                    busy->Wakeups, busy->DelayP99Us, busy->WithinMsPct);
        std::printf("\n");
    }
    // A thread that only wakes up costs this much on the machine as it is
    // now; what a timer adds to it is what its own code can change.
    const bool rounds = !CpuRounds.empty();
    double floorCpu = 0, oneCpu = 0, sixteenCpu = 0;
    if (rounds) {
        const auto floors = RoundsOf(&TCpuRound::Floor), ones = RoundsOf(&TCpuRound::One),
                   sixteens = RoundsOf(&TCpuRound::Sixteen);
        floorCpu = MedianOf(floors), oneCpu = MedianOf(ones), sixteenCpu = MedianOf(sixteens);
        std::vector<double> oneAbove, sixteenAbove;
        for (const TCpuRound& r : CpuRounds) {
            oneAbove.push_back(r.One - r.Floor);
            sixteenAbove.push_back(r.Sixteen - r.Floor);
        }
        auto range = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            char buf[48];
            std::snprintf(buf, sizeof buf, "%.3f-%.3f", v.front(), v.back());
            return std::string(buf);
        };
        std::printf("\nIdle CPU, %d rounds of %d ticks, each run back to back (median, and the rounds' range):\n",
                    kCpuRounds, CpuRoundTicks());
        std::printf("  bare wake-up a tick (the floor) %.3f %% (%s), one timer %.3f %% (%s), sixteen %.3f %% (%s)\n",
                    floorCpu, range(floors).c_str(), oneCpu, range(ones).c_str(), sixteenCpu,
                    range(sixteens).c_str());
        std::printf("  above the floor of the same round: one timer +%.3f %%, sixteen +%.3f %%\n", MedianOf(oneAbove),
                    MedianOf(sixteenAbove));
        std::vector<double> apart = RoundsOf(&TCpuRound::SixteenApart), saved;
        for (const TCpuRound& r : CpuRounds)
            saved.push_back(r.SixteenApart / std::max(r.Sixteen, 1e-6));
        std::printf("  sixteen with each tick at its own deadline (as before) %.3f %% (%s), %.2fx the CPU of sixteen "
                    "taken together in the same round\n",
                    MedianOf(apart), range(apart).c_str(), MedianOf(saved));
    } else if (floorIdle && idle && sixteen) {
        std::printf("\nIdle CPU above the floor of one bare wake-up a tick (%.3f %%): one timer +%.3f %%, sixteen "
                    "+%.3f %%\n",
                    floorIdle->CpuPct, idle->CpuPct - floorIdle->CpuPct, sixteen->CpuPct - floorIdle->CpuPct);
    }
    const bool jitterRounds = !JitterPools.empty();
    double chronomeP99 = 0, qtimerP99 = 0;
    if (jitterRounds) {
        chronomeP99 = JitterPools[kJitterChronome].P99();
        qtimerP99 = JitterPools[kJitterQTimer].P99();
        std::printf("\nIdle jitter, %d rounds of %d ticks, each kind back to back (p99 over all rounds' periods; the "
                    "rounds' own p99 range; periods off by more than 150 us):\n",
                    kJitterRounds, JitterRoundTicks());
        for (int k = 0; k < kJitterKinds; ++k) {
            const TJitterPool& pool = JitterPools[size_t(k)];
            auto [lo, hi] = std::minmax_element(pool.RoundP99.begin(), pool.RoundP99.end());
            std::printf("  %-44s p99 %7.1f us (%.1f-%.1f), %3d of %zu over 150 us%s%s\n", JitterKindName[k], pool.P99(),
                        *lo, *hi, pool.Over(150), pool.Jitter.size(), std::strcmp(pool.Wakeups, "-") ? ", " : "",
                        std::strcmp(pool.Wakeups, "-") ? pool.Wakeups : "");
        }
        std::printf("  QTimer / Chronome %.1fx; Chronome / real-time floor %.2fx\n",
                    qtimerP99 / std::max(chronomeP99, 0.001),
                    chronomeP99 / std::max(JitterPools[kJitterFloorRealTime].P99(), 0.001));
    }
    std::printf("\nTargets:\n");
    // The long runs' figures beside, where they ran.
    auto longRun = [](const char* format, bool ran, double value) {
        static char buf[64];
        buf[0] = '\0';
        if (ran)
            std::snprintf(buf, sizeof buf, format, value);
        return buf;
    };
    if (jitterRounds)
        std::printf("  p99 jitter under 150 us idle (rounds %.1f%s): %s\n", chronomeP99,
                    longRun("; the one long run %.1f", idle, idle ? idle->JitterP99Us : 0), Verdict(chronomeP99 < 150));
    else if (idle)
        std::printf("  p99 jitter under 150 us idle (%.1f): %s\n", idle->JitterP99Us, Verdict(idle->JitterP99Us < 150));
    if (idle) {
        std::printf("  drift under 0.5 ms (%.1f us): %s\n", idle->DriftUs, Verdict(std::fabs(idle->DriftUs) < 500));
        std::printf("  mean period 20.000 +- 0.001 ms (%.4f): %s\n", idle->MeanPeriodMs,
                    Verdict(std::fabs(idle->MeanPeriodMs - 20.0) <= 0.001));
        if (rounds)
            std::printf("  CPU under 0.3 %% for one timer (median round %.3f %%; the one long run %.3f %%): %s\n", oneCpu,
                        idle->CpuPct, Verdict(oneCpu < 0.3));
        else
            std::printf("  CPU under 0.3 %% for one timer (%.3f %%): %s\n", idle->CpuPct, Verdict(idle->CpuPct < 0.3));
    }
    if (busy) {
        std::printf("  busy: at least 99.5 %% within 1 ms (%.2f %%) and none lost (%d): %s\n", busy->WithinMsPct,
                    busy->Lost, Verdict(busy->WithinMsPct >= 99.5 && busy->Lost == 0));
        std::printf("  busy: p99 jitter under 1 ms (%.1f us): %s\n", busy->JitterP99Us, Verdict(busy->JitterP99Us < 1000));
    }
    if (jitterRounds)
        std::printf("  at least 4x better p99 than QTimer (rounds %.1fx%s): %s\n", qtimerP99 / std::max(chronomeP99, 0.001),
                    longRun("; the one long runs %.1fx", idle && qtIdle,
                            idle && qtIdle ? qtIdle->JitterP99Us / std::max(idle->JitterP99Us, 0.001) : 0),
                    Verdict(qtimerP99 >= 4 * chronomeP99));
    else if (idle && qtIdle)
        std::printf("  at least 4x better p99 than QTimer (%.1fx): %s\n",
                    qtIdle->JitterP99Us / std::max(idle->JitterP99Us, 0.001),
                    Verdict(qtIdle->JitterP99Us >= 4 * idle->JitterP99Us));
    if (rounds)
        std::printf("  CPU under 0.5 %% for sixteen timers (median round %.3f %%; the one long run %.3f %%): %s\n",
                    sixteenCpu, sixteen ? sixteen->CpuPct : 0.0, Verdict(sixteenCpu < 0.5));
    else if (sixteen)
        std::printf("  CPU under 0.5 %% for sixteen timers (%.3f %%): %s\n", sixteen->CpuPct,
                    Verdict(sixteen->CpuPct < 0.5));
}

} // namespace

int main(int argc, char** argv)
{
    // Our own options first, so that Google Benchmark sees only its own.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0)
            Ticks = 100;
        else if (std::strncmp(argv[i], "--ticks=", 8) == 0)
            Ticks = std::max(10, std::atoi(argv[i] + 8));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    for (const bool busy : {false, true}) {
        const std::string load = busy ? "/busy" : "/idle";
        Register("Tick/Chronome" + load, [] { return ChronomeRun(1, Ticks); }, busy);
        Register("Tick/ChronomeLibrary" + load, [] { return ChronomeLibraryRun(1); }, busy);
        Register("Tick/clock_nanosleep" + load, [] { return SleepLoopRun(Ticks); }, busy);
        Register("Tick/TimerService" + load, ServiceRun, busy);
        Register("Tick/QTimerPrecise" + load, [] { return QTimerRun(Ticks); }, busy);
    }
    Register("Tick/Chronome16/idle", [] { return ChronomeRun(16, Ticks); }, false);
    benchmark::RegisterBenchmark("Tick/CpuRounds/idle", CpuRoundsBench)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Tick/JitterRounds/idle", JitterRoundsBench)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);


    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
