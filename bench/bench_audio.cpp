// SPDX-License-Identifier: MIT
// The time from a sound asked for to the callback that mixed it, on SDL's
// dummy driver (which runs the callback on the clock as a device would,
// every 256 frames = 5.8 ms): the share of the event-to-speaker latency that
// is ours. The device's own queue comes on top (typically two periods).
//
// One second of sound mixed in the audio callback's blocks of 256 frames,
// with all 16 voices busy, as a share of that second (the target is under
// 1 %), beside the floor (clearing the second's buffer) and beside SDL2's own
// mixing routine doing the same sum of 16 streams without a soft clip.
#include "audio/effects.h"
#include "audio/mixer.h"
#include "audio/output.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <stdexcept>
#include <cstring>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr int Block = 256;

const TEffectBank& Bank()
{
    static const TEffectBank bank(Rate);
    return bank;
}

// Runs `second` once per iteration and reports its wall time as a share of
// the second of sound it makes.
template <typename F>
void PerSecond(benchmark::State& state, F&& second)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        second();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["percent_of_second"] = 100.0 * total / double(state.iterations());
}

void BM_Floor_ClearOneSecond(benchmark::State& state)
{
    std::vector<std::int16_t> out(Rate);
    PerSecond(state, [&] {
        for (int done = 0; done < Rate; done += Block)
            std::memset(out.data() + done, 0, sizeof(std::int16_t) * std::size_t(std::min(Block, Rate - done)));
        benchmark::DoNotOptimize(out.data());
    });
}

void BM_Mixer_SixteenVoices(benchmark::State& state)
{
    std::vector<std::int16_t> out(Rate);
    PerSecond(state, [&] {
        TMixer mixer(Bank());
        // Eight loops and eight explosions, each longer than the second.
        const TEffect loops[] = {TEffect::Thrust1, TEffect::Thrust2, TEffect::Saucer0, TEffect::Saucer1,
                                 TEffect::Saucer2, TEffect::Thrust1, TEffect::Saucer0, TEffect::Thrust2};
        for (int slot = 0; slot < TMixer::LoopSlots; ++slot)
            mixer.SetLoop(slot, loops[slot]);
        for (int i = 0; i < TMixer::MaxVoices - TMixer::LoopSlots; ++i)
            mixer.Play(TEffect::ShipBoom);
        for (int done = 0; done < Rate; done += Block)
            mixer.Render(out.data() + done, std::min(Block, Rate - done));
        if (mixer.ActiveVoices() != TMixer::MaxVoices)
            throw std::logic_error("not every voice was busy");
        benchmark::DoNotOptimize(out.data());
    });
}

void BM_Sdl_MixAudioFormatSixteenStreams(benchmark::State& state)
{
    std::vector<std::int16_t> out(Rate);
    const auto& boom = Bank().Samples(TEffect::ShipBoom);
    PerSecond(state, [&] {
        for (int done = 0; done < Rate; done += Block) {
            const int n = std::min(Block, Rate - done);
            std::memset(out.data() + done, 0, sizeof(std::int16_t) * std::size_t(n));
            for (int v = 0; v < TMixer::MaxVoices; ++v)
                SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data() + done),
                                   reinterpret_cast<const Uint8*>(boom.data() + done), AUDIO_S16SYS,
                                   Uint32(n * 2), SDL_MIX_MAXVOLUME / 2);
        }
        benchmark::DoNotOptimize(out.data());
    });
}

void BM_EventToMixed_DummyDevice(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TMixer mixer(Bank());
    TAudioOutput output(mixer);
    if (!output.Open(TAudioOutput::DefaultBufferFrames)) {
        state.SkipWithError("SDL's dummy audio driver would not open");
        return;
    }
    double worst = 0;
    int n = 0;
    for (auto _ : state) {
        // Asked for at any moment of the device's period, as a game frame is.
        std::this_thread::sleep_for(std::chrono::microseconds(700 * (n++ % 9)));
        const auto start = std::chrono::steady_clock::now();
        mixer.Play(TEffect::ShotSaucer);
        while (mixer.ActiveVoices() == 0)
            std::this_thread::yield();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        worst = std::max(worst, took);
        mixer.StopAll();
        while (mixer.ActiveVoices() != 0)
            std::this_thread::yield();
    }
    state.counters["worst_ms"] = worst * 1000.0;
    state.counters["buffer_ms"] = 1000.0 * output.BufferFrames() / TAudioOutput::SampleRate;
}

BENCHMARK(BM_EventToMixed_DummyDevice)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_ClearOneSecond)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixer_SixteenVoices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sdl_MixAudioFormatSixteenStreams)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
