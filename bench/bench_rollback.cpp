// SPDX-License-Identifier: MIT
// What a rollback costs: the game's state taken back eight frames (the
// most the network play allows) and the eight frames run again, each saved
// as the rollback saves it, as a share of the 20 ms frame; beside one
// ordinary frame, one save, and copying the same number of bytes with
// memcpy (the floor of any save).
//
// Beside them, the time sync over a real relay and the real clock: two
// sessions play through a relay that delays the datagrams as a 30 ms and an
// 80 ms line would, each side ticking at the game's pace and held as its
// play asks; both sides' rollbacks are printed, and whether they are within
// a factor of two of each other. The figure depends on how loaded the
// machine is, so it is shown here rather than asserted by a test.
//
// The scene is a game in play after a stretch of random keys (rocks broken,
// missiles flying, a saucer or two); every iteration starts from the same
// saved state, so each does the same work.
#include "bench/qtbench.h"
#include "game/headless.h"
#include "game/rules.h"
#include "game/snapshot.h"
#include "net/gamesimulation.h"
#include "net/netplay.h"
#include "net/session.h"
#include "platform/random.h"
#include "tests/net/toygame.h"
#include "tests/net/udpproxy.h"

#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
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

// Rollbacks of the host and the joiner over the relay until both have
// confirmed `frames` frames (a minute at most); -1 for a side that did not
// get to play.
struct TSyncRun {
    int host = -1, joiner = -1;
    std::uint32_t frames = 0;
};

TSyncRun PlayOverRelay(TUdpProxy::TLine line, std::uint32_t frames)
{
    net::TSessionSetup setup;
    setup.GameVersion = "bench";
    setup.RulesChecksum = 1;
    setup.JoinCode = {'K', '7', 'M', 'Q', 'X', '2'};
    setup.Seed = 0xBEEF;
    setup.InputDelay = 3;
    std::string error;
    auto host = net::TNetSession::Host(0, setup, &error);
    if (!host)
        throw std::runtime_error("cannot host: " + error);
    TUdpProxy relay(host->Port(), line, 31);
    auto joiner = net::TNetSession::Join("127.0.0.1", relay.Port(), setup, &error);
    if (!joiner)
        throw std::runtime_error("cannot join: " + error);
    net::TToyGame games[2];
    net::TNetSession* sessions[2] = {host.get(), joiner.get()};
    std::unique_ptr<net::TNetPlay> plays[2];
    std::mt19937 hands(12);
    std::uint8_t keys[2] = {0, 0};
    TClock::time_point next[2] = {TClock::now(), TClock::now()};
    auto confirmed = [&] {
        return plays[0] && plays[1] ? std::min(plays[0]->Rollback().ConfirmedFrames(), plays[1]->Rollback().ConfirmedFrames())
                                    : 0u;
    };
    const auto deadline = TClock::now() + std::chrono::seconds(60);
    while (confirmed() < frames && TClock::now() < deadline) {
        const int side = next[0] <= next[1] ? 0 : 1;
        std::this_thread::sleep_until(next[side]);
        if (!plays[side] && sessions[side]->State() == net::TNetSession::TState::Playing)
            plays[side] = std::make_unique<net::TNetPlay>(*sessions[side], games[side]);
        if (!plays[side]) {
            sessions[side]->Service();
            next[side] += std::chrono::milliseconds(20);
            continue;
        }
        if (hands() % 8 == 0)
            keys[side] ^= std::uint8_t(1u << (hands() % 5));
        if (plays[side]->Tick(keys[side]) == net::TNetPlay::TTick::Ended)
            break;
        next[side] += std::chrono::milliseconds(20 + plays[side]->HoldMs(20));
    }
    TSyncRun run;
    run.frames = confirmed();
    if (plays[0])
        run.host = int(plays[0]->Rollback().Rollbacks());
    if (plays[1])
        run.joiner = int(plays[1]->Rollback().Rollbacks());
    return run;
}

// Within a factor of two of each other, give or take a few for the start.
bool SharedFairly(const TSyncRun& r)
{
    return r.host >= 0 && r.joiner >= 0 && r.host <= 2 * r.joiner + 10 && r.joiner <= 2 * r.host + 10;
}

std::vector<std::string> syncVerdicts;

// One relay run per iteration (the run is 15 s of play): arg 0 is the 30 ms
// line, 1 the 80 ms one.
void TimeSyncOverRelay(benchmark::State& state)
{
    const bool far = state.range(0) != 0;
    const TUdpProxy::TLine line = far ? TUdpProxy::TLine{60, 100, 5, 0} : TUdpProxy::TLine{25, 35, 0, 0};
    TSyncRun run;
    for (auto _ : state)
        run = PlayOverRelay(line, 750);
    state.counters["host_rollbacks"] = run.host;
    state.counters["joiner_rollbacks"] = run.joiner;
    state.counters["frames"] = run.frames;
    char text[160];
    std::snprintf(text, sizeof text, "%-52s host %4d  joiner %4d  %s", far ? "rollbacks over an 80 ms line" : "rollbacks over a 30 ms line",
                  run.host, run.joiner, SharedFairly(run) && run.frames >= 750 ? "met" : "not met");
    syncVerdicts.push_back(text);
}

} // namespace

BENCHMARK(Rollback8)->Name("Rollback/8 frames restored and replayed");
BENCHMARK(OneFrame)->Name("Rollback/one frame (baseline)");
BENCHMARK(OneSave)->Name("Rollback/one save");
BENCHMARK(OneLoad)->Name("Rollback/one load");
BENCHMARK(MemcpyState)->Name("Rollback/memcpy of a state (floor)")->Arg(8192);

BENCHMARK(TimeSyncOverRelay)
    ->Name("Rollback/time sync over a relay")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    const int status = RunQtBenchmarks(argc, argv);
    if (!syncVerdicts.empty()) {
        std::printf("\nBoth sides' rollbacks within a factor of two (give or take 10):\n");
        bool missed = false;
        for (const std::string& v : syncVerdicts) {
            std::printf("%s\n", v.c_str());
            missed = missed || v.ends_with("not met");
        }
        std::printf("\n%s\n", missed ? "Some targets are not met." : "All targets met.");
    }
    return status;
}
