// SPDX-License-Identifier: MIT
// The computer pilot's decision for one frame beside the frame itself, on a
// game crowded to 16, 100 and 1,000 sprites: rocks of every size scattered
// over the field and flying every way, both ships in play. The counter
// "pct_of_slot" is the per cent of the 20 ms frame slot; the target is a
// decision under 2 % of it at 1,000 sprites, whatever the level.
#include "bench/qtbench.h"
#include "game/headless.h"
#include "game/pilot.h"
#include "game/rock.h"
#include "game/ship.h"
#include "platform/random.h"

#include <memory>

namespace {

constexpr double SlotSeconds = 0.020;

THeadlessAssets Assets() { return AssetsIn(QStringLiteral(ZARNOK_SOURCE_DIR "/shell/resources/")); }

// A game with Sprites sprites on its field. Its own generator lays them out;
// the pilot never draws from it.
std::unique_ptr<THeadlessGame> Crowd(int Sprites)
{
    auto game = std::make_unique<THeadlessGame>(Assets());
    game->PlayOn = false;
    game->Begin(2027);
    TGame& g = game->Game;
    while (g.Field.SpriteList.Count() < Sprites) {
        auto rock = TPolygonSprite::Create<TAsteroid>(*game, TRockSize(Random(3)), g.Table());
        rock->Position = Point(Random(g.Field.PhysicalWidth()), Random(g.Field.PhysicalHeight()));
        rock->SetDestination(Point(Random(5000) - 2500, Random(5000) - 2500));
        AddToPaintBox(std::move(rock), &g.Field);
    }
    return game;
}

void KeepShipsOn(TGame& g)
{
    for (TShip* ship : {g.Ship1, g.Ship2})
        ship->SetInvulnerable(true);
}

void Frame(benchmark::State& state)
{
    auto game = Crowd(int(state.range(0)));
    for (auto _ : state) {
        KeepShipsOn(game->Game);
        game->Frame({});
    }
    state.counters["pct_of_slot"] = benchmark::Counter(SlotSeconds / 100, benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
}

void Decide(benchmark::State& state)
{
    auto game = Crowd(int(state.range(0)));
    TPilot pilot(1, TPilotLevel(state.range(1)), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(pilot.Decide(game->Game));
    state.counters["pct_of_slot"] = benchmark::Counter(SlotSeconds / 100, benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(Frame)->ArgName("sprites")->Arg(16)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Decide)->ArgNames({"sprites", "level"})->ArgsProduct({{16, 100, 1000}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
