// SPDX-License-Identifier: MIT
// One frame of the real game, whole and taken apart: the board's Paint with
// every sprite's Draw and Move, the message pump, the rules with the
// collision pass, and presenting, on a typical wave and on crowds of 100,
// 1,000 and 10,000 sprites. After the runs a table gives each part's share of
// the frame, the frame as a fraction of its 20 ms slot, the allocations made
// per frame and whether the targets are met.
//
// The parts are timed from outside, on the same scene as the frame: the
// sprites' Draw and Move in the frame's order, the pump as many times as the
// frame pumps, the post-paint handler, the collision pass on its own (the
// broad phase the game uses and the direct reference pass), and presenting as
// an empty paint box of the same size and palette presents.
//
// Scenes hold still: every sprite moves along a row, missiles in a band at
// the top, the saucers across the middle and the rocks in two bands of their
// own, far enough apart that nothing hits anything. The ships are kept
// invulnerable, missiles and explosions long-lived and the saucers from
// firing, so that every iteration does the same work. A second set of scenes
// ("mixed") scatters everything over the field, where hits happen, and times
// only the collision pass, undoing its effects between iterations.
#include "components/chronome.h"
#include "game/explode.h"
#include "game/rock.h"
#include "game/saucer.h"
#include "game/ship.h"
#include "pictures/dib.h"
#include "platform/keystate.h"
#include "platform/random.h"
#include "game/collide.h"
#include "shell/startup.h"
#include "surface/wingpnt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Counting every allocation: C++ new on its own, and every malloc of the
// process (Qt allocates its strings and containers with malloc).
// ---------------------------------------------------------------------------

namespace {
std::atomic<std::uint64_t> NewCount{0};
std::atomic<std::uint64_t> MallocCount{0};
} // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n)
{
    MallocCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size)
{
    MallocCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n)
{
    MallocCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
}

void* operator new(std::size_t n)
{
    NewCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Allocs {
    std::uint64_t news = NewCount.load(std::memory_order_relaxed);
    std::uint64_t mallocs = MallocCount.load(std::memory_order_relaxed);
};

// ---------------------------------------------------------------------------
// The game, built once: the real windows, headless, with a game in play.
// ---------------------------------------------------------------------------

constexpr double FrameSlotNs = 20e6; // Interval 20 ms

struct Game {
    QTemporaryDir dir;
    TProgramWindows windows{dir.filePath(QStringLiteral("VORLAN.INI"))};
    std::unique_ptr<TfrmMain>& main = windows.main;

    Game()
    {
        // Frames come from the benchmark alone.
        main->Timer1->SetInterval(60000);
        main->RunAheadWanted = false;
        ClearKeyState();
        SetRandSeed(1111);

        // Shown, so that presenting really repaints; the first display starts
        // a game, whose "Get Ready" box is answered here.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    box->accept();
        });
        answer.start(1);
        main->show();
        while (!(main->Timer1->Enabled() && main->board->SpriteList.Count() > 2 && !QApplication::activeModalWidget()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        answer.stop();
        QCoreApplication::processEvents();
    }

    TWinGPaintBox& board() const { return *main->board; }
};

Game* TheGame = nullptr;

// ---------------------------------------------------------------------------
// Scenes
// ---------------------------------------------------------------------------

// sprites == 0: the typical wave.
struct Scene {
    const char* name;
    int sprites;
};
const Scene Scenes[] = {{"typical", 0}, {"100", 100}, {"1000", 1000}, {"10000", 10000}};

constexpr int W = 368, H = 305;
constexpr int SaucerRow = 150;

int Between(int lo, int hi) { return lo + Random(hi - lo + 1); }

TAsteroid* AddRock(TRockSize size, TPoint at, bool mixed)
{
    auto rock = TPolygonSprite::Create<TAsteroid>(TheGame->main->Game.World(), size, TheGame->main->LookupTable1);
    rock->Position = at;
    if (mixed)
        rock->SetDestination(Point(Random(5000) - 2500, Random(5000) - 2500));
    else
        rock->SetDestination(Point(at.X + (Random(2) ? 2500 : -2500), at.Y)); // along its row
    return AddToPaintBox(std::move(rock), &TheGame->board());
}

TMissile* AddMissile(Integer tag, TPoint at, bool mixed)
{
    auto m = std::make_unique<TMissile>(Integer(30000), Byte(64 + 20 * (tag == 2)));
    m->Position = at;
    m->Tag = tag;
    if (mixed)
        m->SetDestination(Point(at.X + Random(200) - 100, at.Y + Random(200) - 100));
    else
        m->SetDestination(Point(at.X + (Random(2) ? 100 : -100), at.Y));
    return AddToPaintBox(std::move(m), &TheGame->board());
}

TSaucer* AddSaucer(TPoint at)
{
    auto s = std::make_unique<TSaucer>(TheGame->main->Game.World(), TheGame->main->Wave);
    s->Position = at;
    // Far along its row, so that it goes round and round and never vanishes.
    s->SetDestination(Point(Random(2) ? 30000 : -30000, at.Y));
    s->FireInterval = 0;
    return AddToPaintBox(std::move(s), &TheGame->board());
}

void AddExplosion(TPoint at)
{
    AddToPaintBox(std::make_unique<TExplosion>(at, Integer(30000), Byte(Random(255))), &TheGame->board());
}

// Undoes what time does to a still scene: ages, timers and drifting
// particles go back to where they were. Run every StableEvery frames.
constexpr int StableEvery = 64;

void Stabilise()
{
    TWinGPaintBox& board = TheGame->board();
    for (int i = 0; i < board.SpriteList.Count(); ++i) {
        TSprite* s = board.SpriteList[i];
        if (auto* m = dynamic_cast<TMissile*>(s))
            m->Age = 0;
        else if (auto* saucer = dynamic_cast<TSaucer*>(s))
            saucer->FireCount = 1;
        else if (auto* e = dynamic_cast<TExplosion*>(s)) {
            e->Life = 30000;
            for (TParticle& p : e->Particles) {
                p.X = e->Position.X;
                p.Y = e->Position.Y;
            }
        } else if (auto* ship = dynamic_cast<TShip*>(s))
            ship->SetInvulnerable(true);
    }
}

// Empties the board but for the ships, which stay put and invulnerable.
void ShipsOnly()
{
    TfrmMain& w = *TheGame->main;
    TWinGPaintBox& board = *w.board;
    for (int i = board.SpriteList.Count() - 1; i >= 0; --i)
        if (board.SpriteList[i] != w.Ship1 && board.SpriteList[i] != w.Ship2)
            board.SpriteList.Delete(i);
    w.Wave = 0; // no saucer launches: the chance is still drawn, never met
    w.PlayerScore[1] = w.PlayerScore[2] = 0;
    w.ShipsLeft[1] = w.ShipsLeft[2] = 3;
    for (TShip* ship : {w.Ship1, w.Ship2}) {
        ship->VelocityX = ship->VelocityY = 0;
        ship->Spin = spNone;
        ship->SetInvulnerable(true);
    }
    w.Ship1->Position = Point(84, 152);
    w.Ship2->Position = Point(284, 152);
}

// Builds a scene on the emptied board from a fixed seed. mixed: everything
// anywhere on the field (hits happen).
void BuildScene(const Scene& scene, bool mixed)
{
    ShipsOnly();
    SetRandSeed(20261222u + std::uint32_t(scene.sprites));

    int missiles, saucers, explosions, rocks;
    if (scene.sprites == 0) {
        missiles = 4;
        saucers = 1;
        explosions = 2;
        rocks = 7;
    } else {
        missiles = scene.sprites / 10;
        saucers = std::max(1, scene.sprites / 100);
        explosions = std::max(2, scene.sprites / 100);
        rocks = scene.sprites - 2 - missiles - saucers - explosions;
    }
    const auto anywhere = [] { return Point(Random(W + 1), Random(H + 1)); };
    for (int i = 0; i < rocks; ++i) {
        const TRockSize size = TRockSize(i % 3);
        // Two bands, clear of the missiles' band (by more than a big rock's
        // reach) and of the saucers' row (by more than 30).
        const int y = Random(2) ? Between(64, 112) : Between(188, 296);
        AddRock(size, mixed ? anywhere() : Point(Random(W + 1), y), mixed);
    }
    for (int i = 0; i < missiles; ++i) {
        const Integer tag = i % 10 == 9 ? TSaucer::MissileTag : Integer(1 + i % 2);
        AddMissile(tag, mixed ? anywhere() : Point(Random(W + 1), Between(6, 26)), mixed);
    }
    for (int i = 0; i < saucers; ++i)
        AddSaucer(mixed ? anywhere() : Point(Random(W + 1), SaucerRow));
    for (int i = 0; i < explosions; ++i)
        AddExplosion(anywhere());
    Stabilise();
    if (mixed)
        return; // timed as it was made, hits and all
    // One frame to settle screen positions and the first frame's work, drawing
    // on from where the scene's draws stopped, so that it is the same scene
    // whichever generator the game has.
    TheGame->main->Game.Field.Generator.Seed = RandSeed();
    TheGame->main->ftTimer(nullptr);
    Stabilise();
}

// ---------------------------------------------------------------------------
// The benchmarks
// ---------------------------------------------------------------------------

// Runs body once per iteration on a still scene, counting allocations.
template <class Body>
void RunStill(benchmark::State& state, const Scene& scene, Body body, bool build = true)
{
    if (build)
        BuildScene(scene, false);
    const int count = TheGame->board().SpriteList.Count();
    std::uint64_t news = 0, mallocs = 0;
    long frames = 0;
    for (auto _ : state) {
        if (++frames % StableEvery == 0) {
            state.PauseTiming();
            Stabilise();
            state.ResumeTiming();
        }
        const Allocs before;
        body();
        const Allocs after;
        news += after.news - before.news;
        mallocs += after.mallocs - before.mallocs;
    }
    if (TheGame->board().SpriteList.Count() != count)
        state.SkipWithError("the scene did not hold still");
    state.counters["sprites"] = count;
    state.counters["news"] = double(news) / double(std::max(1L, frames));
    state.counters["mallocs"] = double(mallocs) / double(std::max(1L, frames));
}

TCollisionPass MakePass(bool broad)
{
    TfrmMain& w = *TheGame->main;
    return TCollisionPass(w.Game, broad ? &w.CollisionGrid : nullptr);
}

// The baseline for small boards: the broad phase's grid built and walked
// whatever the board's size, as every board had it before the plain pass.
struct TGridAlways {
    TCollisionGrid& grid = TheGame->main->CollisionGrid;
    const int was = grid.PlainBelow;
    TGridAlways() { grid.PlainBelow = 0; }
    ~TGridAlways() { grid.PlainBelow = was; }
};

// The frames are timed without run-ahead, as they always were; with it
// (FrameAhead) a frame also saves the game, draws and moves the sprites once
// more and puts the game back.
void Frame(benchmark::State& state, const Scene* scene, bool broad, bool ahead)
{
    TheGame->main->CollisionGrid.Enabled = broad;
    TheGame->main->RunAheadWanted = ahead;
    RunStill(state, *scene, [] { TheGame->main->ftTimer(nullptr); });
    TheGame->main->RunAheadWanted = false;
    TheGame->main->CollisionGrid.Enabled = true;
}

// The baseline for the pump: the same frame with a pass of the loop after
// every sprite (a slice of nothing), as the paint box used to make.
void FrameEverySprite(benchmark::State& state, const Scene* scene)
{
    TMessagePump& pump = TheGame->main->FramePump();
    pump.SetSliceNs(0);
    RunStill(state, *scene, [] { TheGame->main->ftTimer(nullptr); });
    pump.SetSliceNs(TMessagePump::DefaultSliceNs);
}

void Draw(benchmark::State& state, const Scene* scene)
{
    RunStill(state, *scene, [] {
        TSpriteField& board = TheGame->main->Game.Field;
        for (int i = board.SpriteList.Count() - 1; i >= 0; --i)
            if (TSprite* s = board.SpriteList[i])
                s->Draw(&board);
    });
}

void Move(benchmark::State& state, const Scene* scene)
{
    RunStill(state, *scene, [] {
        TSpriteField& board = TheGame->main->Game.Field;
        for (int i = board.SpriteList.Count() - 1; i >= 0; --i)
            if (TSprite* s = board.SpriteList[i])
                s->Move();
    });
}

// The frame asks its pump after each sprite, which runs the loop only when
// something waits or a slice has passed; the pass after presenting, which
// carries the repaint, is counted with presenting.
void Pump(benchmark::State& state, const Scene* scene)
{
    RunStill(state, *scene, [] {
        TWinGPaintBox& board = TheGame->board();
        TMessagePump& pump = TheGame->main->FramePump();
        const int n = board.SpriteList.Count();
        pump.Restart();
        for (int i = 0; i < n; ++i)
            pump.Poll();
    });
}

// The baseline: a full pass of the loop after every sprite.
void PumpEverySprite(benchmark::State& state, const Scene* scene)
{
    RunStill(state, *scene, [] {
        const int n = TheGame->board().SpriteList.Count();
        for (int i = 0; i < n; ++i)
            QCoreApplication::processEvents();
    });
}

void Rules(benchmark::State& state, const Scene* scene)
{
    RunStill(state, *scene, [] { TheGame->main->Game.PostPaint(TFrameKeys{}); });
}

void Pass(benchmark::State& state, const Scene* scene, bool broad)
{
    RunStill(state, *scene, [broad] {
        MakePass(broad).Run();
        benchmark::ClobberMemory();
    });
}

void PassGrid(benchmark::State& state, const Scene* scene)
{
    const TGridAlways always;
    Pass(state, scene, true);
}

// One sprite joining the board and one leaving it, as a missile does when it
// is fired and when it dies: both walk and shift the list, so they cost in
// proportion to the sprites already there.
void Churn(benchmark::State& state, const Scene* scene)
{
    RunStill(state, *scene, [] {
        TMissile* m = AddToPaintBox(std::make_unique<TMissile>(Integer(30000), Byte(64)), &TheGame->board());
        m->Discard();
    });
}

// Blanking, presenting and the repaint it asks for: a frame of the real
// board with only the two ships on it and the rules off (as while a wave is
// announced; otherwise the empty field would bring the next wave).
void Present(benchmark::State& state)
{
    ShipsOnly();
    TheGame->main->Timer1->SetEnabled(false);
    // The board's own frame: the tick handler paints only while the timer runs.
    RunStill(state, Scene{"empty", 2}, [] { TheGame->board().Paint(); }, false);
    TheGame->main->Timer1->SetEnabled(true);
}

// The collision pass on a scattered scene where hits happen; each iteration
// starts from the same scene, generator and scores.
void PassMixed(benchmark::State& state, const Scene* scene, bool broad)
{
    BuildScene(*scene, true);
    TfrmMain& w = *TheGame->main;
    TWinGPaintBox& board = *w.board;
    std::vector<std::pair<TSprite*, bool>> dead;
    for (int i = 0; i < board.SpriteList.Count(); ++i)
        if (board.SpriteList[i])
            dead.emplace_back(board.SpriteList[i], board.SpriteList[i]->Dead);
    const std::uint32_t seed = RandSeed();
    int hits = 0;
    for (auto _ : state) {
        MakePass(broad).Run();
        state.PauseTiming();
        hits = int(w.NewSprites.size());
        w.NewSprites.clear();
        for (auto& [s, d] : dead)
            s->Dead = d;
        w.PlayerScore[1] = w.PlayerScore[2] = 0;
        w.ShipsLeft[1] = w.ShipsLeft[2] = 3;
        SetRandSeed(seed);
        state.ResumeTiming();
    }
    state.counters["sprites"] = board.SpriteList.Count();
    state.counters["created"] = hits;
}

void PassMixedGrid(benchmark::State& state, const Scene* scene)
{
    const TGridAlways always;
    PassMixed(state, scene, true);
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void Register()
{
    const auto tune = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMicrosecond)
            ->MinTime(0.2)
            ->Repetitions(3)
            ->DisplayAggregatesOnly(true)
            ->ComputeStatistics("min", Min);
    };
    for (const Scene& s : Scenes) {
        const std::string n = s.name;
        tune(benchmark::RegisterBenchmark(("Frame/" + n).c_str(), Frame, &s, true, false));
        tune(benchmark::RegisterBenchmark(("FrameDirect/" + n).c_str(), Frame, &s, false, false));
        tune(benchmark::RegisterBenchmark(("FrameAhead/" + n).c_str(), Frame, &s, true, true));
        tune(benchmark::RegisterBenchmark(("FrameEverySprite/" + n).c_str(), FrameEverySprite, &s));
        tune(benchmark::RegisterBenchmark(("Draw/" + n).c_str(), Draw, &s));
        tune(benchmark::RegisterBenchmark(("Move/" + n).c_str(), Move, &s));
        tune(benchmark::RegisterBenchmark(("Pump/" + n).c_str(), Pump, &s));
        tune(benchmark::RegisterBenchmark(("PumpEverySprite/" + n).c_str(), PumpEverySprite, &s));
        tune(benchmark::RegisterBenchmark(("Rules/" + n).c_str(), Rules, &s));
        tune(benchmark::RegisterBenchmark(("Pass/" + n).c_str(), Pass, &s, true));
        tune(benchmark::RegisterBenchmark(("PassDirect/" + n).c_str(), Pass, &s, false));
        tune(benchmark::RegisterBenchmark(("PassGrid/" + n).c_str(), PassGrid, &s));
        tune(benchmark::RegisterBenchmark(("Churn/" + n).c_str(), Churn, &s));
        tune(benchmark::RegisterBenchmark(("PassMixed/" + n).c_str(), PassMixed, &s, true));
        tune(benchmark::RegisterBenchmark(("PassMixedDirect/" + n).c_str(), PassMixed, &s, false));
        tune(benchmark::RegisterBenchmark(("PassMixedGrid/" + n).c_str(), PassMixedGrid, &s));
    }
    tune(benchmark::RegisterBenchmark("Present/empty", Present));
}

// ---------------------------------------------------------------------------
// The summary
// ---------------------------------------------------------------------------

struct Result {
    double ns = 0;
    std::map<std::string, double> counters;
};

// Shows what the console shows and keeps the fastest repetition of each.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, Result> best;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min") {
                Result& b = best[r.run_name.function_name];
                b.ns = r.GetAdjustedRealTime() * 1000.0; // reported in us
                for (const auto& [k, c] : r.counters)
                    b.counters[k] = c.value;
            }
    }
};

void Summary(const std::map<std::string, Result>& t)
{
    const auto get = [&t](const std::string& name) -> const Result* {
        auto it = t.find(name);
        return it == t.end() ? nullptr : &it->second;
    };
    const Result* present = get("Present/empty");
    std::printf("\nOne frame, its parts in microseconds and as shares of the frame\n");
    std::printf("%-8s %7s %9s %7s | %8s %8s %8s %8s %8s %8s | %6s | %9s %9s | %7s %7s\n", "scene", "sprites",
                "frame us", "of 20ms", "draw", "move", "pump", "rules", "pass", "present", "sum", "direct us",
                "of 20ms", "news", "mallocs");
    int missed = 0;
    std::map<std::string, double> frameNs, frameDirectNs, sprites;
    for (const Scene& s : Scenes) {
        const std::string n = s.name;
        const Result* f = get("Frame/" + n);
        const Result* fd = get("FrameDirect/" + n);
        const Result* d = get("Draw/" + n);
        const Result* m = get("Move/" + n);
        const Result* p = get("Pump/" + n);
        const Result* r = get("Rules/" + n);
        const Result* c = get("Pass/" + n);
        if (!f || !d || !m || !p || !r || !c || !present)
            continue;
        const double rules = std::max(0.0, r->ns - c->ns);
        const double parts[] = {d->ns, m->ns, p->ns, rules, c->ns, present->ns};
        double sum = 0;
        for (double x : parts)
            sum += x;
        const double count = f->counters.count("sprites") ? f->counters.at("sprites") : 0;
        frameNs[n] = f->ns;
        sprites[n] = count;
        std::printf("%-8s %7.0f %9.1f %6.2f%% |", n.c_str(), count, f->ns / 1e3, 100 * f->ns / FrameSlotNs);
        for (double x : parts)
            std::printf(" %7.1f%%", 100 * x / f->ns);
        std::printf(" | %5.0f%% |", 100 * sum / f->ns);
        if (fd) {
            frameDirectNs[n] = fd->ns;
            std::printf(" %9.1f %8.2f%% |", fd->ns / 1e3, 100 * fd->ns / FrameSlotNs);
        } else {
            std::printf(" %9s %9s |", "-", "-");
        }
        std::printf(" %7.1f %7.1f\n", f->counters.count("news") ? f->counters.at("news") : -1,
                    f->counters.count("mallocs") ? f->counters.at("mallocs") : -1);
    }

    std::printf("\nThe collision pass alone (us): as the game runs it (the plain pass below %d sprites, the grid\n"
                "from there), beside the direct pass and the grid on every board\n",
                TheGame->main->CollisionGrid.PlainBelow);
    std::printf("%-8s %10s %10s %10s %8s | %12s %12s %12s %8s %8s\n", "scene", "still", "grid", "direct", "ratio",
                "mixed", "grid", "direct", "ratio", "created");
    std::map<std::string, double> passNs, passGridNs;
    for (const Scene& s : Scenes) {
        const std::string n = s.name;
        const Result* a = get("Pass/" + n);
        const Result* g = get("PassGrid/" + n);
        const Result* b = get("PassDirect/" + n);
        const Result* c = get("PassMixed/" + n);
        const Result* h = get("PassMixedGrid/" + n);
        const Result* e = get("PassMixedDirect/" + n);
        if (!a || !g || !b || !c || !h || !e)
            continue;
        passNs[n] = a->ns;
        passGridNs[n] = g->ns;
        std::printf("%-8s %10.2f %10.2f %10.2f %8.1f | %12.2f %12.2f %12.2f %8.1f %8.0f\n", n.c_str(), a->ns / 1e3,
                    g->ns / 1e3, b->ns / 1e3, b->ns / a->ns, c->ns / 1e3, h->ns / 1e3, e->ns / 1e3, e->ns / c->ns,
                    c->counters.count("created") ? c->counters.at("created") : 0);
    }
    if (present)
        std::printf("\nan empty frame (blank, two ships, present, repaint): %.1f us, %.1f news, %.1f mallocs\n",
                    present->ns / 1e3, present->counters.at("news"), present->counters.at("mallocs"));

    std::printf("\nAllocations per frame (new / every malloc, new included), the most of any scene:\n");
    for (const char* part : {"Frame", "Draw", "Move", "Pump", "Rules", "Pass", "PassDirect"}) {
        double news = 0, mallocs = 0;
        for (const Scene& s : Scenes)
            if (const Result* r = get(std::string(part) + "/" + s.name)) {
                news = std::max(news, r->counters.count("news") ? r->counters.at("news") : 0);
                mallocs = std::max(mallocs, r->counters.count("mallocs") ? r->counters.at("mallocs") : 0);
            }
        std::printf("  %-12s %5.1f / %5.1f\n", part, news, mallocs);
    }
    std::printf("  (presenting: Qt's repaint of the frame allocates; the parts the game runs do not)\n");

    std::printf("\nOne sprite joining and one leaving the board (a missile fired, a missile gone)\n");
    for (const Scene& s : Scenes)
        if (const Result* c = get(std::string("Churn/") + s.name))
            std::printf("%-8s %9.2f us\n", s.name, c->ns / 1e3);

    std::printf("\n%-52s %10s  %-10s %s\n", "target", "measured", "limit", "");
    const auto check = [&missed](const char* what, double value, double limit) {
        const bool met = value <= limit;
        missed += !met;
        std::printf("%-52s %9.2f%%  <= %-7.4g%% %s\n", what, value, limit, met ? "met" : "not met");
    };
    if (frameNs.count("typical"))
        check("typical frame / 20 ms frame", 100 * frameNs["typical"] / FrameSlotNs, 1.0);
    if (frameNs.count("typical") && present)
        std::printf("%-52s %9.2f   (the floor: blank, present, repaint)\n", "typical frame / empty frame",
                    frameNs["typical"] / present->ns);
    if (const Result* old = get("FrameEverySprite/typical"); old && frameNs.count("typical"))
        check("typical frame / frame with a pass after every sprite", 100 * frameNs["typical"] / old->ns, 100.0);
    if (frameNs.count("1000"))
        check("1,000-sprite frame / 20 ms frame", 100 * frameNs["1000"] / FrameSlotNs, 3.0);
    if (frameNs.count("10000"))
        check("10,000-sprite frame / 20 ms frame", 100 * frameNs["10000"] / FrameSlotNs, 25.0);
    for (const Scene& s : Scenes) {
        const Result* p = get(std::string("Pump/") + s.name);
        if (!p || !frameNs.count(s.name))
            continue;
        const std::string what = std::string("pump / frame, ") + s.name;
        check(what.c_str(), 100 * p->ns / frameNs[s.name], 5.0);
    }
    for (const Scene& s : Scenes) {
        const Result* old = get(std::string("PumpEverySprite/") + s.name);
        const Result* p = get(std::string("Pump/") + s.name);
        if (old && p)
            std::printf("%-52s %9.1f   (a pass of the loop after every sprite / the pump)\n",
                        (std::string("pump saving, ") + s.name).c_str(), old->ns / p->ns);
    }
    if (frameNs.count("1000") && frameNs.count("10000")) {
        // Cost per sprite from 1,000 to 10,000 sprites: at most linear growth
        // means the per-sprite cost does not rise (a tenth of slack for cache).
        const double per1k = frameNs["1000"] / sprites["1000"], per10k = frameNs["10000"] / sprites["10000"];
        const double growth = std::log(frameNs["10000"] / frameNs["1000"]) / std::log(sprites["10000"] / sprites["1000"]);
        std::printf("%-52s %9.2f   (per sprite %.0f ns at 1,000, %.0f ns at 10,000)\n",
                    "growth exponent of the frame, 1,000 -> 10,000", growth, per1k, per10k);
        missed += growth > 1.1;
        std::printf("%-52s %9s  <= 1.1     %s\n", "", "", growth <= 1.1 ? "met" : "not met");
        if (frameDirectNs.count("1000") && frameDirectNs.count("10000")) {
            const double g = std::log(frameDirectNs["10000"] / frameDirectNs["1000"]) /
                             std::log(sprites["10000"] / sprites["1000"]);
            std::printf("%-52s %9.2f   (the reference, for comparison)\n", "growth exponent with the direct pass", g);
        }
    }
    if (passNs.count("1000") && passNs.count("10000") && sprites.count("1000") && sprites.count("10000")) {
        const double g = std::log(passNs["10000"] / passNs["1000"]) / std::log(sprites["10000"] / sprites["1000"]);
        std::printf("%-52s %9.2f   (%.1f us at 1,000, %.1f us at 10,000)\n",
                    "growth exponent of the collision pass, 1,000 -> 10,000", g, passNs["1000"] / 1e3,
                    passNs["10000"] / 1e3);
        missed += g > 1.1;
        std::printf("%-52s %9s  <= 1.1     %s\n", "", "", g <= 1.1 ? "met" : "not met");
    }
    // A small board pays nothing for the grid a crowd needs: the pass the
    // game runs there is no slower than the grid would be (a twentieth of
    // slack for the run's noise).
    for (const char* n : {"typical"})
        if (passNs.count(n) && passGridNs.count(n)) {
            const std::string what = std::string("collision pass / the grid's, ") + n;
            check(what.c_str(), 100 * passNs[n] / passGridNs[n], 105.0);
        }
    std::printf("\n%s\n", missed ? "Some targets are not met." : "All targets met.");
}

} // namespace

int main(int argc, char** argv)
{
    // Headless unless told otherwise; presenting still repaints off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Game game;
    TheGame = &game;
    Register();
    CollectingReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    Summary(rep.best);
    benchmark::Shutdown();
    TheGame = nullptr;
    // A missed target is reported, not a failure of `make bench`.
    return 0;
}
