// SPDX-License-Identifier: MIT
// What a rollback costs: the game's state taken back eight frames (the
// most the network play allows) and the eight frames run again, each saved
// as the rollback saves it, as a share of the 20 ms frame; beside one
// ordinary frame, one save, and copying the same number of bytes with
// memcpy (the floor of any save).
//
// The scene is a game in play after a stretch of random keys (rocks broken,
// missiles flying, a saucer or two); every iteration starts from the same
// saved state, so each does the same work.
#include "bench/qtbench.h"
#include "game/headless.h"
#include "game/rules.h"
#include "game/snapshot.h"
#include "net/gamesimulation.h"
#include "platform/random.h"

#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

THeadlessAssets Assets()
{
    const QString dir = QStringLiteral(ZARNOK_SOURCE_DIR "/shell/resources/");
    QFile file(dir + QStringLiteral("points.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read the rock outlines");
    return {QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts), dir + QStringLiteral("ovalith.bmp"),
            dir + QStringLiteral("brasko.bmp"), dir + QStringLiteral("hallow.bmp")};
}

constexpr int Depth = net::MaxRollback;

struct TScene {
    THeadlessGame Game{Assets()};
    std::unique_ptr<net::TGameSimulation> Sim;
    std::vector<TFrameKeys> Keys;

    std::size_t At = 0; // the frame the scene stands at

    TScene()
    {
        Game.PlayOn = false;
        Sim = std::make_unique<net::TGameSimulation>(Game.Game, [this](TFrameKeys k, bool) { Game.Frame(k); });
        std::mt19937 hands(3);
        std::uint16_t bits = 0;
        for (int f = 0; f < 4000 + Depth; ++f) {
            if (hands() % 4 == 0)
                bits ^= std::uint16_t(1u << (hands() % 8 == 7 ? 4 : hands() % 4));
            Keys.push_back(TFrameKeys{bits});
        }
        // Played to its most crowded moment: broken rocks, shots and bursts.
        Game.Begin(77);
        std::size_t crowdedAt = 0;
        int most = 0;
        for (std::size_t f = 0; f < 4000 && Game.Game.InPlay; ++f) {
            Game.Frame(Keys[f]);
            if (Game.Board().SpriteList.Count() > most)
                most = Game.Board().SpriteList.Count(), crowdedAt = f + 1;
        }
        Game.Begin(77);
        while (At < crowdedAt)
            Game.Frame(Keys[At++]);
        Sim->SaveState(0);
    }
};

TScene& Scene()
{
    static TScene scene;
    return scene;
}

using TClock = std::chrono::steady_clock;

// The mean time of an iteration as a share of the 20 ms frame, in percent.
double ShareOfFrame(TClock::duration spent, benchmark::IterationCount n)
{
    return n == 0 ? 0 : std::chrono::duration<double>(spent).count() / double(n) / 0.020 * 100;
}

void Rollback8(benchmark::State& state)
{
    TScene& s = Scene();
    const auto start = TClock::now();
    for (auto _ : state) {
        s.Sim->LoadState(0);
        for (int f = 0; f < Depth; ++f) {
            s.Sim->SaveState(1 + f);
            s.Sim->Advance(s.Keys[s.At + std::size_t(f)], true);
        }
    }
    state.counters["share_of_20ms_%"] = ShareOfFrame(TClock::now() - start, state.iterations());
    s.Sim->LoadState(0);
    state.counters["sprites"] = s.Game.Board().SpriteList.Count();
    state.counters["frame"] = double(s.At);
}

void OneFrame(benchmark::State& state)
{
    TScene& s = Scene();
    TClock::duration spent{};
    for (auto _ : state) {
        state.PauseTiming();
        s.Sim->LoadState(0);
        state.ResumeTiming();
        const auto start = TClock::now();
        s.Sim->Advance(s.Keys[s.At], false);
        spent += TClock::now() - start;
    }
    s.Sim->LoadState(0);
    state.counters["share_of_20ms_%"] = ShareOfFrame(spent, state.iterations());
}

void OneSave(benchmark::State& state)
{
    TScene& s = Scene();
    const auto start = TClock::now();
    for (auto _ : state)
        s.Sim->SaveState(1);
    state.counters["share_of_20ms_%"] = ShareOfFrame(TClock::now() - start, state.iterations());
}

void OneLoad(benchmark::State& state)
{
    TScene& s = Scene();
    const auto start = TClock::now();
    for (auto _ : state)
        s.Sim->LoadState(0);
    state.counters["share_of_20ms_%"] = ShareOfFrame(TClock::now() - start, state.iterations());
}

// The floor: the bytes of a state of this scene, copied. A ship is about
// 600 bytes with its debris, a rock or a saucer a few hundred.
void MemcpyState(benchmark::State& state)
{
    std::vector<char> from(std::size_t(state.range(0))), to(from.size());
    const auto start = TClock::now();
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.counters["share_of_20ms_%"] = ShareOfFrame(TClock::now() - start, state.iterations());
}

} // namespace

BENCHMARK(Rollback8)->Name("Rollback/8 frames restored and replayed");
BENCHMARK(OneFrame)->Name("Rollback/one frame (baseline)");
BENCHMARK(OneSave)->Name("Rollback/one save");
BENCHMARK(OneLoad)->Name("Rollback/one load");
BENCHMARK(MemcpyState)->Name("Rollback/memcpy of a state (floor)")->Arg(8192);

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
