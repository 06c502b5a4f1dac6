// SPDX-License-Identifier: MIT
#include "platform/mmsystem.h"

#include "platform/ticktaker.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr UINT kMaxDelay = 65535;

// An identifier is the slot in its low bits and a per-slot generation above
// them, so that the identifier of a killed timer never names the next timer
// of the same slot. Generations start at 1, which keeps identifiers non-zero;
// together they stay within 16 bits because callers store them in a Word.
constexpr unsigned kSlotBits = 5;
static_assert((1 << kSlotBits) == TimerServiceCapacity);
constexpr unsigned kGenerations = 1u << (16 - kSlotBits);

constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

std::int64_t Now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

class TService;
TService& Service();

struct TTimer {
    UINT Id = 0; // 0 while the slot is free
    unsigned Generation = 0;
    std::int64_t Period = 0;
    std::int64_t Next = 0; // the next deadline, on the phase of the start
    LPTIMECALLBACK Callback = nullptr;
    DWORD_PTR User = 0;
    TTickTaker* Taker = nullptr; // the thread that takes its ticks, if any
};

// When a tick this thread takes is next due, kept by the thread itself (it
// arms its takers), so that a loop it runs only now and then can look
// without a lock.
thread_local std::int64_t TakenHere = kNever;

std::atomic<std::int64_t> TogetherNs{TakenTicksTogetherNs};

class TService {
public:
    // Run at exit: timers that callers left running must stop calling back
    // before the libraries they call into are torn down.
    void StopThread()
    {
        {
            std::lock_guard guard(Lock);
            Stopping = true;
            Wake();
        }
        if (!Thread.joinable())
            return;
        if (Thread.get_id() == std::this_thread::get_id())
            Thread.detach(); // the process is ending from inside a callback
        else
            Thread.join();
    }

    MMRESULT DevCaps(TIMECAPS* ptc, UINT cbtc)
    {
        std::lock_guard guard(Lock);
        if (Faults.DevCaps || ptc == nullptr || cbtc < sizeof(TIMECAPS))
            return TIMERR_NOCANDO;
        ptc->wPeriodMin = 1;
        ptc->wPeriodMax = kMaxDelay;
        return TIMERR_NOERROR;
    }

    MMRESULT BeginPeriod(UINT period)
    {
        std::lock_guard guard(Lock);
        if (Faults.BeginPeriod || period < 1 || period > kMaxDelay)
            return TIMERR_NOCANDO;
        ++Periods[period];
        return TIMERR_NOERROR;
    }

    MMRESULT EndPeriod(UINT period)
    {
        std::lock_guard guard(Lock);
        const auto it = Periods.find(period);
        if (it == Periods.end())
            return TIMERR_NOCANDO;
        if (--it->second == 0)
            Periods.erase(it);
        return TIMERR_NOERROR;
    }

    MMRESULT SetEvent(UINT delay, LPTIMECALLBACK callback, DWORD_PTR user, UINT mode)
    {
        std::lock_guard guard(Lock);
        if (Faults.SetEvent || Stopping || delay < 1 || delay > kMaxDelay || callback == nullptr ||
            mode != TIME_PERIODIC)
            return 0;
        if (!StartThread())
            return 0;
        // Round robin over the slots spreads the generations, so an
        // identifier comes back only after tens of thousands of starts.
        for (int n = 0; n < TimerServiceCapacity; ++n) {
            const int slot = (LastSlot + 1 + n) % TimerServiceCapacity;
            TTimer& t = Timers[slot];
            if (t.Id != 0)
                continue;
            t.Generation = t.Generation % (kGenerations - 1) + 1;
            t.Id = (t.Generation << kSlotBits) | UINT(slot);
            t.Period = std::int64_t(delay) * kNsPerMs;
            t.Next = Now() + t.Period;
            t.Callback = callback;
            t.User = user;
            LastSlot = slot;
            Wake(); // the new deadline may come before the one the thread waits for
            return t.Id;
        }
        return 0;
    }

    MMRESULT KillEvent(UINT id)
    {
        // The tick path holds this lock while it calls back, so once we have
        // it the callback has returned, and the cleared slot stops the next.
        std::lock_guard guard(Lock);
        TTimer* t = Find(id);
        if (t == nullptr)
            return MMSYSERR_INVALPARAM;
        t->Id = 0;
        t->Callback = nullptr;
        if (TTickTaker* taker = std::exchange(t->Taker, nullptr))
            ArmTaker(taker);
        return TIMERR_NOERROR;
    }

    MMRESULT Take(UINT id, TTickTaker* taker)
    {
        std::lock_guard guard(Lock);
        TTimer* t = Find(id);
        if (t == nullptr || taker == nullptr)
            return MMSYSERR_INVALPARAM;
        t->Taker = taker;
        ArmTaker(taker);
        ArmService(); // now its grace later
        return TIMERR_NOERROR;
    }

    // On the taker's thread, whose loop found its descriptor due.
    void TakeDue(TTickTaker* taker)
    {
        std::lock_guard guard(Lock);
        const std::int64_t now = Now();
        for (TTimer& t : Timers)
            if (t.Id != 0 && t.Taker == taker && t.Next <= now)
                Fire(t);
        ArmTaker(taker);
        ArmService();
    }

    // On the taker's thread, as the taker goes: its timers' ticks come from
    // the service's thread again, on time.
    void Forget(TTickTaker* taker)
    {
        std::lock_guard guard(Lock);
        bool had = false;
        for (TTimer& t : Timers)
            if (t.Taker == taker) {
                t.Taker = nullptr;
                had = true;
            }
        if (had) {
            ArmService();
            TakenHere = TakenDueOn(std::this_thread::get_id());
        }
    }

    void SetFaults(const TTimerServiceFaults& faults)
    {
        std::lock_guard guard(Lock);
        Faults = faults;
    }

    int PeriodsInUse()
    {
        std::lock_guard guard(Lock);
        int n = 0;
        for (const auto& [period, count] : Periods)
            n += count;
        return n;
    }

private:
    TTimer* Find(UINT id)
    {
        if (id == 0)
            return nullptr;
        TTimer& t = Timers[id & ((1u << kSlotBits) - 1)];
        return t.Id == id ? &t : nullptr;
    }

    // Arms a taker's descriptor for the earliest deadline of its timers (or
    // disarms it), which also clears its expirations. Lock held.
    void ArmTaker(TTickTaker* taker)
    {
        if (taker->Thread() != std::this_thread::get_id()) {
            // Only the taker's own thread keeps what it waits for (and what
            // its pump looks at): have it look at the table now.
            Arm(taker->Descriptor(), 1);
            return;
        }
        Arm(taker->Descriptor(), DueAt([taker](const TTimer& t) { return t.Taker == taker; }));
        TakenHere = TakenDueOn(taker->Thread());
    }

    std::int64_t TakenDueOn(std::thread::id thread) const
    {
        return DueAt([thread](const TTimer& t) { return t.Taker != nullptr && t.Taker->Thread() == thread; });
    }

    // When the ticks of the timers Of are next taken: the earliest deadline,
    // or the last of those within the window after it. Lock held.
    template <class F>
    std::int64_t DueAt(F Of) const
    {
        std::int64_t earliest = kNever;
        for (const TTimer& t : Timers)
            if (t.Id != 0 && Of(t) && t.Next < earliest)
                earliest = t.Next;
        if (earliest == kNever)
            return kNever;
        const std::int64_t until = earliest + TogetherNs.load(std::memory_order_relaxed);
        std::int64_t due = earliest;
        for (const TTimer& t : Timers)
            if (t.Id != 0 && Of(t) && t.Next <= until && t.Next > due)
                due = t.Next;
        return due;
    }

    // When the service's thread must next look: at a deadline of its own, or
    // a taken tick's grace after its deadline. Lock held.
    std::int64_t ServiceWake() const
    {
        std::int64_t earliest = kNever;
        for (const TTimer& t : Timers)
            if (t.Id != 0)
                earliest = std::min(earliest, t.Taker != nullptr ? t.Next + TakenTickGraceNs : t.Next);
        return earliest;
    }

    void ArmService()
    {
        if (TimerFd >= 0)
            Arm(TimerFd, ServiceWake());
    }

    static void Arm(int fd, std::int64_t at)
    {
        itimerspec when{};
        if (at != kNever) {
            when.it_value.tv_sec = at / 1'000'000'000;
            when.it_value.tv_nsec = at % 1'000'000'000;
        }
        timerfd_settime(fd, TFD_TIMER_ABSTIME, &when, nullptr);
    }

    // Makes the thread look at the table again now. It waits on nothing but
    // the timer descriptor, so a deadline long past does it. Lock held.
    void Wake()
    {
        if (TimerFd >= 0) {
            itimerspec now{};
            now.it_value.tv_nsec = 1;
            timerfd_settime(TimerFd, TFD_TIMER_ABSTIME, &now, nullptr);
        }
    }

    // Called with the lock held.
    bool StartThread()
    {
        if (Thread.joinable())
            return true;
        TimerFd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
        if (TimerFd < 0)
            return false;
        try {
            Thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            close(TimerFd);
            TimerFd = -1;
            return false;
        }
        std::atexit([] { Service().StopThread(); });
        return true;
    }

    void Run()
    {
        // A wake-up a few microseconds late is a few microseconds of jitter on
        // every tick; ask for none. Real-time scheduling keeps busy cores from
        // delaying us; without the privilege for it we carry on as we are.
        pthread_setname_np(pthread_self(), TimerServiceThreadName);
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        // One above the lowest, so that a tick's own thread taking prompt
        // wake-ups (platform/promptwake.h) never holds back the next tick.
        sched_param param{};
        param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 1;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);

        std::unique_lock lock(Lock);
        while (!Stopping) {
            FireDue();
            // One descriptor, one wait: a start or the exit re-arms it to
            // expire at once (see Wake), and a taker pushes it on as it takes
            // its ticks, so nothing is missed while unlocked.
            ArmService();
            lock.unlock();
            std::uint64_t expirations;
            while (read(TimerFd, &expirations, sizeof expirations) < 0 && errno == EINTR) {
            }
            lock.lock();
        }
    }

    // Calls back every timer whose deadline has passed, and every taken one
    // its taker has let pass its grace. Lock held.
    void FireDue()
    {
        const std::int64_t now = Now();
        for (TTimer& t : Timers)
            if (t.Id != 0 && (t.Taker != nullptr ? t.Next + TakenTickGraceNs : t.Next) <= now)
                Fire(t);
    }

    // Calls one timer back and moves it to its next deadline. Lock held.
    void Fire(TTimer& t)
    {
        const UINT id = t.Id;
        t.Callback(id, 0, t.User, 0, 0);
        if (t.Id != id)
            return; // killed from inside its own callback
        // Next phase point still ahead: one period on, or further when the
        // thread woke late or the callback took long and whole periods went
        // by. Those are skipped rather than fired in a burst.
        t.Next += t.Period;
        const std::int64_t after = Now();
        if (t.Next <= after)
            t.Next += ((after - t.Next) / t.Period + 1) * t.Period;
    }

    // Recursive, because a callback runs with it held and may start or kill
    // timers itself.
    std::recursive_mutex Lock;
    TTimer Timers[TimerServiceCapacity];
    int LastSlot = -1;
    std::map<UINT, int> Periods;
    TTimerServiceFaults Faults;
    std::thread Thread;
    int TimerFd = -1;
    bool Stopping = false;
};

// Never destroyed: a library's unload step may still end its period after
// every static object is gone. Only the thread is stopped at exit.
TService& Service()
{
    static TService* service = new TService;
    return *service;
}

} // namespace

MMRESULT timeGetDevCaps(TIMECAPS* ptc, UINT cbtc) { return Service().DevCaps(ptc, cbtc); }
MMRESULT timeBeginPeriod(UINT uPeriod) { return Service().BeginPeriod(uPeriod); }
MMRESULT timeEndPeriod(UINT uPeriod) { return Service().EndPeriod(uPeriod); }

MMRESULT timeSetEvent(UINT uDelay, UINT, LPTIMECALLBACK fptc, DWORD_PTR dwUser, UINT fuEvent)
{
    return Service().SetEvent(uDelay, fptc, dwUser, fuEvent);
}

MMRESULT timeKillEvent(UINT uTimerID) { return Service().KillEvent(uTimerID); }

MMRESULT timeTakeTicks(UINT uTimerID, TTickTaker* Taker) { return Service().Take(uTimerID, Taker); }
std::int64_t TakenTickDeadline() { return TakenHere; }
void SetTakenTicksTogetherNs(std::int64_t Ns) { TogetherNs.store(std::max<std::int64_t>(0, Ns), std::memory_order_relaxed); }
void TakeDueTicks(TTickTaker* Taker) { Service().TakeDue(Taker); }
void ForgetTickTaker(TTickTaker* Taker) { Service().Forget(Taker); }

void SetTimerServiceFaults(const TTimerServiceFaults& faults) { Service().SetFaults(faults); }
int TimerServicePeriodsInUse() { return Service().PeriodsInUse(); }
