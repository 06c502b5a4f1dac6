// SPDX-License-Identifier: MIT
#include "audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Linear below the knee, then bending towards full scale without reaching
// it: a pile-up of loud voices gets rounder instead of wrapping or clipping
// flat, and quiet mixes pass untouched.
inline float SoftClip(float x)
{
    constexpr float Knee = 0.6f;
    const float a = std::fabs(x);
    if (a <= Knee)
        return x;
    const float u = (a - Knee) * (1.0f / (1.0f - Knee));
    const float y = Knee + (1.0f - Knee) * u / (1.0f + u);
    return std::copysign(y, x);
}

} // namespace

TMixer::TMixer(const TEffectBank& bank) : Bank(bank)
{
    for (auto& want : LoopWanted)
        want.store(NoLoop, std::memory_order_relaxed);
}

bool TMixer::Play(TEffect effect, float gain)
{
    if (effect >= TEffect::Count)
        return false;
    return Commands.Push(TCommand{effect, std::max(0.0f, gain)});
}

void TMixer::SetLoop(int slot, TEffect effect)
{
    if (slot >= 0 && slot < LoopSlots && effect < TEffect::Count)
        LoopWanted[std::size_t(slot)].store(std::uint8_t(effect), std::memory_order_release);
}

void TMixer::StopLoop(int slot)
{
    if (slot >= 0 && slot < LoopSlots)
        LoopWanted[std::size_t(slot)].store(NoLoop, std::memory_order_release);
}

void TMixer::StopAll()
{
    for (auto& want : LoopWanted)
        want.store(NoLoop, std::memory_order_release);
    StopAllRequests.fetch_add(1, std::memory_order_release);
}

void TMixer::SetVolume(float volume)
{
    MasterVolume.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

TMixer::TVoice* TMixer::Start(TEffect effect, float gain, bool loop)
{
    const auto& samples = Bank.Samples(effect);
    if (samples.empty())
        return nullptr;
    TVoice* voice = nullptr;
    for (auto& v : Voices)
        if (!v.Data) {
            voice = &v;
            break;
        }
    if (!voice) {
        // The limit: the oldest one-shot goes. Loops are never taken; there
        // are fewer loop slots than voices, so a one-shot is always there.
        for (auto& v : Voices)
            if (v.Slot < 0 && (!voice || std::int32_t(v.Serial - voice->Serial) < 0))
                voice = &v;
        if (!voice)
            return nullptr;
    }
    *voice = TVoice{};
    voice->Data = samples.data();
    voice->Length = std::uint32_t(samples.size());
    voice->Gain = gain * (1.0f / 32768.0f);
    voice->Serial = NextSerial++;
    voice->Loop = loop;
    return voice;
}

void TMixer::Fade(TVoice& voice)
{
    if (voice.Data && !voice.Fading) {
        voice.Fading = true;
        voice.FadeLeft = FadeFrames;
    }
    voice.Slot = -1;
}

void TMixer::TakeRequests()
{
    const std::uint32_t stopAll = StopAllRequests.load(std::memory_order_acquire);
    const bool paused = Pause.load(std::memory_order_relaxed);
    if (stopAll != StopAllSeen) {
        StopAllSeen = stopAll;
        for (auto& v : Voices)
            Fade(v);
        LoopVoice.fill(nullptr);
    }
    TCommand command;
    while (Commands.Pop(command))
        if (!paused)
            Start(command.Effect, command.Gain, false);

    for (int slot = 0; slot < LoopSlots; ++slot) {
        const std::uint8_t want = LoopWanted[std::size_t(slot)].load(std::memory_order_acquire);
        TVoice*& voice = LoopVoice[std::size_t(slot)];
        if (voice && (want == NoLoop || voice->Data != Bank.Samples(TEffect(want)).data())) {
            Fade(*voice);
            voice = nullptr;
        }
        if (!voice && want != NoLoop) {
            voice = Start(TEffect(want), 1.0f, true);
            if (voice)
                voice->Slot = std::int8_t(slot);
        }
    }
}

void TMixer::MixVoice(TVoice& voice, float* acc, int frames)
{
    int done = 0;
    while (done < frames && voice.Data) {
        int n = std::min<int>(frames - done, int(voice.Length - voice.Pos));
        const std::int16_t* src = voice.Data + voice.Pos;
        float* dst = acc + done;
        const float g = voice.Gain;
        if (!voice.Fading) {
            for (int i = 0; i < n; ++i)
                dst[i] += float(src[i]) * g;
        } else {
            n = std::min(n, voice.FadeLeft);
            constexpr float Step = 1.0f / FadeFrames;
            float level = float(voice.FadeLeft) * Step;
            for (int i = 0; i < n; ++i, level -= Step)
                dst[i] += float(src[i]) * g * level;
            voice.FadeLeft -= n;
        }
        voice.Pos += std::uint32_t(n);
        done += n;
        if (voice.Fading && voice.FadeLeft == 0)
            voice.Data = nullptr;
        else if (voice.Pos >= voice.Length) {
            if (voice.Loop)
                voice.Pos = 0;
            else
                voice.Data = nullptr;
        }
    }
}

void TMixer::Render(std::int16_t* out, int frames)
{
    TakeRequests();
    const std::uint64_t total = Frames.load(std::memory_order_relaxed) + std::uint64_t(std::max(frames, 0));
    if (Pause.load(std::memory_order_relaxed)) {
        std::memset(out, 0, sizeof(std::int16_t) * std::size_t(std::max(frames, 0)));
        Frames.store(total, std::memory_order_release);
        return;
    }

    const float wanted = Mute.load(std::memory_order_relaxed) ? 0.0f : MasterVolume.load(std::memory_order_relaxed);
    if (Master < 0)
        Master = wanted; // the first sound starts at the level set, muted or not
    const bool loopsHeld = HoldLoops.load(std::memory_order_relaxed);
    float acc[Chunk];
    while (frames > 0) {
        const int n = std::min(frames, Chunk);
        std::fill(acc, acc + n, 0.0f);
        for (auto& v : Voices)
            if (v.Data && !(loopsHeld && v.Slot >= 0))
                MixVoice(v, acc, n);
        // The master level moves to a new setting over one chunk, so a
        // volume change or a mute does not click.
        const float step = (wanted - Master) / float(n);
        for (int i = 0; i < n; ++i) {
            Master += step;
            out[i] = std::int16_t(std::lrintf(SoftClip(acc[i] * Master) * 32767.0f));
        }
        Master = wanted;
        out += n;
        frames -= n;
    }

    int used = 0;
    for (const auto& v : Voices)
        used += v.Data != nullptr;
    VoicesInUse.store(used, std::memory_order_relaxed);
    Frames.store(total, std::memory_order_release);
}
