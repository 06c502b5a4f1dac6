// SPDX-License-Identifier: MIT
// The timer library as the program sees it: libchronome.so loaded at start
// with the real timer service behind it, plus fresh copies of the library
// loaded while the service is told to fail, for the paths where no timer can
// be had.
#include "chronome/chronome.h"
#include "platform/messages.h"
#include "platform/mmsystem.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <elf.h>
#include <dlfcn.h>
#include <sched.h>
#include <time.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// What the kill race watches for: a tick posted for a timer whose kill had
// already returned.
struct {
    std::mutex Lock;
    std::set<WPARAM> KillReturned;
    std::atomic<bool> Watching{false};
    std::atomic<int> PostedAfterKill{0};
} Race;

std::int64_t NowUs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

} // namespace

// This program exports its own PostMessage (ENABLE_EXPORTS), and the loader
// binds libchronome's call to the first definition it finds, which is this
// one; it forwards to the platform's. While the race test runs, each tick's
// post takes 30 us longer, which widens the moment a kill could slip past a
// callback still on its way, and then checks whether that timer's kill has
// already returned.
bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    using TPost = bool (*)(HWND, UINT, WPARAM, LPARAM);
    static const TPost platformPost = reinterpret_cast<TPost>(dlsym(RTLD_NEXT, "_Z11PostMessagejjml"));
    if (Msg == WM_CHRONOMER && Race.Watching) {
        const std::int64_t until = NowUs() + 30;
        while (NowUs() < until) {
        }
        std::lock_guard g(Race.Lock);
        if (Race.KillReturned.count(WParam) != 0)
            ++Race.PostedAfterKill;
    }
    return platformPost(Wnd, Msg, WParam, LParam);
}

namespace {

std::int64_t NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// A hidden window that writes down what arrives, with the time it arrived.
struct TInbox {
    struct TArrival {
        TMessage Msg;
        std::int64_t AtMs;
    };
    TInbox() : Wnd(AllocateHWnd([this](TMessage& m) { Got.push_back({m, NowMs()}); })) {}
    ~TInbox() { DeallocateHWnd(Wnd); }
    std::vector<TArrival> Got;
    HWND Wnd;
};

// The names a shared object exports: its defined global symbols in .dynsym.
std::set<std::string> ExportedNames(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray image = f.readAll();
    const char* base = image.constData();
    auto fits = [&](std::uint64_t off, std::uint64_t len) { return off <= std::uint64_t(image.size()) && len <= image.size() - off; };
    Elf64_Ehdr eh;
    if (!fits(0, sizeof eh))
        return {};
    std::memcpy(&eh, base, sizeof eh);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        !fits(eh.e_shoff, std::uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr)))
        return {};
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    std::memcpy(sections.data(), base + eh.e_shoff, sections.size() * sizeof(Elf64_Shdr));
    std::set<std::string> names;
    for (const Elf64_Shdr& sh : sections) {
        if (sh.sh_type != SHT_DYNSYM || sh.sh_link >= sections.size())
            continue;
        const Elf64_Shdr& strtab = sections[sh.sh_link];
        if (!fits(sh.sh_offset, sh.sh_size) || !fits(strtab.sh_offset, strtab.sh_size))
            return {};
        for (std::uint64_t off = sizeof(Elf64_Sym); off + sizeof(Elf64_Sym) <= sh.sh_size; off += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            std::memcpy(&sym, base + sh.sh_offset + off, sizeof sym);
            const int bind = ELF64_ST_BIND(sym.st_info);
            if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK) || sym.st_name >= strtab.sh_size)
                continue;
            const char* name = base + strtab.sh_offset + sym.st_name;
            names.insert(std::string(name, strnlen(name, strtab.sh_size - sym.st_name)));
        }
    }
    return names;
}

TEST(ChronomeLibrary, ExportsExactlyItsFiveNames)
{
    const std::set<std::string> expected{"SETCHRONOMER", "KILLCHRONOMER", "GETMINRES", "GETMAXRES", "WEP"};
    EXPECT_EQ(ExportedNames(QStringLiteral(CHRONOME_LIBRARY)), expected);
}

TEST(ChronomeLibrary, ReportsTheServicesRange)
{
    EXPECT_EQ(GETMINRES(), 1);
    EXPECT_EQ(GETMAXRES(), 65535);
}

TEST(ChronomeLibrary, SixteenTimersAtMostAndEachStopsOnce)
{
    TInbox w;
    std::vector<Word> ids;
    for (int i = 0; i < 16; ++i)
        ids.push_back(SETCHRONOMER(w.Wnd, 1, 1000));
    EXPECT_EQ(SETCHRONOMER(w.Wnd, 1, 1000), 0) << "the seventeenth";
    EXPECT_EQ(std::set<Word>(ids.begin(), ids.end()).size(), 16u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), Word(0)), 0);
    for (Word id : ids)
        EXPECT_TRUE(KILLCHRONOMER(id));
    for (Word id : ids)
        EXPECT_FALSE(KILLCHRONOMER(id)) << "a second kill finds nothing";
}

TEST(ChronomeLibrary, TicksArePostedToTheirOwnWindowEveryDelay)
{
    TInbox a, b;
    const std::int64_t startedMs = NowMs();
    const Word ida = SETCHRONOMER(a.Wnd, 1, 20);
    const Word idb = SETCHRONOMER(b.Wnd, 1, 7);
    ASSERT_NE(ida, 0);
    ASSERT_NE(idb, 0);
    const bool ticked = WaitUntil([&] { return a.Got.size() >= 10; });
    EXPECT_TRUE(KILLCHRONOMER(ida));
    EXPECT_TRUE(KILLCHRONOMER(idb));
    ASSERT_TRUE(ticked);
    for (size_t k = 0; k < a.Got.size(); ++k) {
        EXPECT_EQ(a.Got[k].Msg.Msg, 1408u);
        EXPECT_EQ(a.Got[k].Msg.WParam, ida);
        EXPECT_EQ(a.Got[k].Msg.LParam, 0);
        // Never before its deadline; there is no upper bound a loaded
        // machine would keep, so the pace is the benchmark's business.
        EXPECT_GE(a.Got[k].AtMs, startedMs + 20 * std::int64_t(k + 1)) << "tick " << k + 1;
    }
    ASSERT_FALSE(b.Got.empty());
    for (const auto& got : b.Got)
        EXPECT_EQ(got.Msg.WParam, idb) << "a tick went to the wrong window";
}

TEST(ChronomeLibrary, AStartTheServiceRefusesGivesZero)
{
    TInbox w;
    SetTimerServiceFaults({.SetEvent = true});
    const Word refused = SETCHRONOMER(w.Wnd, 1, 10);
    SetTimerServiceFaults({});
    EXPECT_EQ(refused, 0);
    // The slot stayed free: sixteen more still fit.
    std::vector<Word> ids;
    for (int i = 0; i < 16; ++i)
        ids.push_back(SETCHRONOMER(w.Wnd, 1, 1000));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), Word(0)), 0);
    for (Word id : ids)
        KILLCHRONOMER(id);
}

// Puts this thread and the timer service's thread on two different
// processors for as long as it lives (where there are two).
class TSeparateProcessors {
public:
    TSeparateProcessors()
    {
        KILLCHRONOMER(SETCHRONOMER(0, 1, 1000)); // the service thread starts with a first timer
        if (sched_getaffinity(0, sizeof Original, &Original) != 0 || CPU_COUNT(&Original) < 2)
            return;
        int cpus[2], n = 0;
        for (int c = 0; c < CPU_SETSIZE && n < 2; ++c)
            if (CPU_ISSET(c, &Original))
                cpus[n++] = c;
        // The thread names itself as it starts, so look until it has.
        const QDir tasks(QStringLiteral("/proc/self/task"));
        WaitUntil([&] {
            for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
                if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == TimerServiceThreadName)
                    ServiceThread = tid.toInt();
            }
            return ServiceThread != 0;
        }, 1000);
        if (ServiceThread == 0)
            return;
        Pin(0, cpus[0]);
        Pin(ServiceThread, cpus[1]);
    }
    ~TSeparateProcessors()
    {
        if (ServiceThread != 0) {
            sched_setaffinity(0, sizeof Original, &Original);
            sched_setaffinity(ServiceThread, sizeof Original, &Original);
        }
    }

private:
    static void Pin(pid_t tid, int cpu)
    {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        sched_setaffinity(tid, sizeof one, &one);
    }
    cpu_set_t Original;
    pid_t ServiceThread = 0;
};

TEST(ChronomeLibrary, NoTickIsPostedAfterItsKillReturned)
{
    // Start and kill many fast timers, half of them from inside the tick
    // handler and half from here at moments spread around one of their
    // deadlines, which is when the timer thread is likely to be inside their
    // callback. Every post of a tick is slowed a little (see PostMessage
    // above) and checked against the kills that have already returned.
    std::set<WPARAM> killInHandler, killed;
    std::map<WPARAM, int> ticks;
    int failedKills = 0;
    auto kill = [&](Word id) {
        if (!KILLCHRONOMER(id))
            ++failedKills;
        std::lock_guard g(Race.Lock);
        Race.KillReturned.insert(id);
        killed.insert(id);
    };
    const HWND wnd = AllocateHWnd([&](TMessage& m) {
        if (m.Msg == WM_CHRONOMER && ++ticks[m.WParam] == 1 && killInHandler.count(m.WParam) != 0)
            kill(Word(m.WParam));
    });
    // On one processor the timer thread and this one would take turns, and a
    // kill could never meet a callback halfway.
    TSeparateProcessors apart;
    Race.Watching = true;

    std::minstd_rand spread(1408);
    for (int round = 0; round < 200; ++round) {
        std::vector<Word> ids;
        std::vector<std::int64_t> started;
        for (int i = 0; i < 4; ++i) {
            const Word id = SETCHRONOMER(wnd, 1, Word(1 + i % 2));
            started.push_back(NowUs());
            ASSERT_NE(id, 0);
            if (i % 2 == 0)
                killInHandler.insert(id);
            ids.push_back(id);
        }
        for (int i = 1; i < 4; i += 2) {
            // Just after the second deadline of this 2 ms timer, where the
            // service wakes and calls back. Placing the kill, not waiting for
            // anything: hence a spin and no deadline.
            const std::int64_t aim = started[i] + 4000 + std::int64_t(spread() % 150);
            while (NowUs() < aim) {
            }
            kill(ids[i]);
        }
        ASSERT_TRUE(WaitUntil([&] {
            return std::all_of(ids.begin(), ids.end(), [&](Word id) { return killed.count(id) != 0; });
        }));
    }
    // Anything still on its way has been posted once another timer has ticked.
    TInbox probe;
    const Word probeId = SETCHRONOMER(probe.Wnd, 1, 2);
    EXPECT_TRUE(WaitUntil([&] { return probe.Got.size() >= 3; }));
    KILLCHRONOMER(probeId);
    Race.Watching = false;
    DrainEvents();
    DeallocateHWnd(wnd);
    EXPECT_EQ(failedKills, 0);
    EXPECT_EQ(Race.PostedAfterKill.load(), 0);
}

// A private copy of the library, loaded now. The loader maps a copy under
// another name as a library of its own, so its load step runs again, against
// the one timer service of the process.
class TLibraryCopy {
public:
    TLibraryCopy()
    {
        const QString path = Dir.filePath(QStringLiteral("libchronome-copy.so"));
        if (!QFile::copy(QStringLiteral(CHRONOME_LIBRARY), path))
            return;
        Handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (Handle == nullptr)
            return;
        Set = reinterpret_cast<decltype(Set)>(dlsym(Handle, "SETCHRONOMER"));
        Kill = reinterpret_cast<decltype(Kill)>(dlsym(Handle, "KILLCHRONOMER"));
        MinRes = reinterpret_cast<decltype(MinRes)>(dlsym(Handle, "GETMINRES"));
        MaxRes = reinterpret_cast<decltype(MaxRes)>(dlsym(Handle, "GETMAXRES"));
        Wep = reinterpret_cast<decltype(Wep)>(dlsym(Handle, "WEP"));
    }
    ~TLibraryCopy() { Unload(); }
    bool Loaded() const { return Set && Kill && MinRes && MaxRes && Wep && Set != &SETCHRONOMER; }
    void Unload()
    {
        if (Handle != nullptr)
            dlclose(Handle);
        Handle = nullptr;
    }

    Word (*Set)(HWND, Word, Word) = nullptr;
    bool (*Kill)(Word) = nullptr;
    Word (*MinRes)() = nullptr;
    Word (*MaxRes)() = nullptr;
    int (*Wep)(int) = nullptr;

private:
    QTemporaryDir Dir;
    void* Handle = nullptr;
};

TEST(ChronomeLibrary, LoadBeginsThePeriodAndUnloadEndsIt)
{
    const int before = TimerServicePeriodsInUse();
    {
        TLibraryCopy copy;
        ASSERT_TRUE(copy.Loaded());
        EXPECT_EQ(TimerServicePeriodsInUse(), before + 1);
        EXPECT_EQ(copy.Wep(0), 1);
        EXPECT_EQ(TimerServicePeriodsInUse(), before);
        EXPECT_EQ(copy.Wep(0), 1);
        EXPECT_EQ(TimerServicePeriodsInUse(), before) << "the period is ended once";
    }
    EXPECT_EQ(TimerServicePeriodsInUse(), before);
    {
        TLibraryCopy copy;
        ASSERT_TRUE(copy.Loaded());
        EXPECT_EQ(TimerServicePeriodsInUse(), before + 1);
        copy.Unload();
        EXPECT_EQ(TimerServicePeriodsInUse(), before) << "unloading runs the exit procedure";
    }
}

TEST(ChronomeLibrary, WithoutATimerServiceEveryRequestFails)
{
    struct Case {
        const char* name;
        TTimerServiceFaults fault;
        Word min, max;
    } cases[] = {
        // A failed capability query leaves the record as it was: empty.
        {"capabilities", {.DevCaps = true}, 0, 0},
        {"system period", {.BeginPeriod = true}, 1, 65535},
    };
    TInbox w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = TimerServicePeriodsInUse();
        SetTimerServiceFaults(c.fault);
        TLibraryCopy copy;
        SetTimerServiceFaults({});
        ASSERT_TRUE(copy.Loaded());
        EXPECT_EQ(copy.Set(w.Wnd, 1, 10), 0) << "fails even though the service works again";
        EXPECT_FALSE(copy.Kill(0));
        EXPECT_EQ(copy.MinRes(), c.min);
        EXPECT_EQ(copy.MaxRes(), c.max);
        EXPECT_EQ(TimerServicePeriodsInUse(), before);
        copy.Unload();
        EXPECT_EQ(TimerServicePeriodsInUse(), before) << "nothing to end";
    }
    DrainEvents();
    EXPECT_TRUE(w.Got.empty());
}

} // namespace
