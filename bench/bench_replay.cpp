// SPDX-License-Identifier: MIT
// Checking a record (what zarnok --verify does): a game of an hour, played
// again headless from its record and compared at every checksum, as a share
// of the hour it took to play. The baseline is the hour itself; the floor is
// the same frames run without the record (no cursor, no comparisons).
#include "bench/qtbench.h"
#include "game/headless.h"
#include "game/playback.h"
#include "platform/random.h"

#include <QApplication>

#include <benchmark/benchmark.h>


namespace {

constexpr std::uint32_t HourOfFrames = 50 * 60 * 60;

THeadlessAssets Assets() { return AssetsIn(QStringLiteral(ZARNOK_SOURCE_DIR "/shell/resources/")); }

// Two players who survive an hour: both keep jumping through hyperspace
// (a ship away cannot be hit) and fire and turn whenever they are back.
TFrameKeys Survivor(std::uint32_t frame)
{
    TFrameKeys keys;
    for (int p = 1; p <= 2; ++p) {
        keys.Set(p, TPlayerAction::Hyperspace, true);
        keys.Set(p, TPlayerAction::Fire, frame % 2 == 0);
        keys.Set(p, frame / 40 % 2 ? TPlayerAction::Left : TPlayerAction::Right, true);
    }
    return keys;
}

const TGameRecord& HourRecord()
{
    static const TGameRecord record = [] {
        THeadlessGame table(Assets());
        table.PlayOn = false;
        table.Begin(20261224);
        for (std::uint32_t f = 0; f < HourOfFrames && table.Game.InPlay; ++f)
            table.Frame(Survivor(f));
        if (table.Game.InPlay)
            table.Game.EndOfGame();
        return table.Game.Record;
    }();
    return record;
}

void VerifyHour(benchmark::State& state)
{
    const TGameRecord& record = HourRecord();
    for (auto _ : state) {
        THeadlessGame table(Assets());
        table.PlayOn = false;
        TPlayback playback(record);
        playback.Begin(table.Game);
        while (playback.State() == TPlayback::TState::Playing) {
            table.Frame(playback.NextKeys());
            playback.AfterFrame(table.Game);
        }
        if (playback.State() != TPlayback::TState::Finished)
            state.SkipWithError("the record did not play to its end");
    }
    state.counters["frames"] = record.FrameCount();
    state.counters["record_bytes"] = double(record.Serialize().size());
    // Seconds spent per second of play; under 0.02 is the target.
    state.counters["share_of_play"] = benchmark::Counter(
        double(state.iterations()) * record.FrameCount() / 50.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void FramesAlone(benchmark::State& state)
{
    const TGameRecord& record = HourRecord();
    for (auto _ : state) {
        THeadlessGame table(Assets());
        table.PlayOn = false;
        table.Begin(record.Seed);
        for (std::uint32_t f = 0; f < record.FrameCount(); ++f)
            table.Frame(Survivor(f));
    }
    state.counters["share_of_play"] = benchmark::Counter(
        double(state.iterations()) * record.FrameCount() / 50.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(VerifyHour)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(FramesAlone)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
