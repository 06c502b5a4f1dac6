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
    // With a = 1.0, u is 1 and y is 0.6 + 0.4 * 1/2 = 0.8. The slope at the knee is 1 on both
    // sides, so the curve has no corner there.
    const float u = (a - Knee) * (1.0f / (1.0f - Knee));
    const float y = Knee + (1.0f - Knee) * u / (1.0f + u);
    return std::copysign(y, x);
}

} // namespace

TMixer::TMixer(const TEffectBank& bank) : Bank(bank)
{
    // Zero would name a real effect, Shot1, so the slots need NoLoop before the first Render.
    for (auto& want : LoopWanted)
        want.store(NoLoop, std::memory_order_relaxed);
}

bool TMixer::Play(TEffect effect, float gain, std::uint32_t tag)
{
    if (effect >= TEffect::Count)
        return false;
    return Commands.Push(TCommand{effect, std::max(0.0f, gain), tag});
}

bool TMixer::Cut(std::uint32_t tag)
{
    // Through the same queue as the starts, so a cut never overtakes the
    // start it is meant for.
    return tag != 0 && Commands.Push(TCommand{TEffect::Count, 0.0f, tag});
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
    // Raised after the slots are cleared: a Render that sees the new count also sees those clears,
    // so it does not restart the loops it has just faded.
    StopAllRequests.fetch_add(1, std::memory_order_release);
}

void TMixer::SetVolume(float volume)
{
    MasterVolume.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

TMixer::TVoice* TMixer::Start(TEffect effect, float gain, bool loop, std::uint32_t tag)
{
    const auto& samples = Bank.Samples(effect);
    if (samples.empty())
        return nullptr;
    // The limit counts the voices that play on; the oldest one-shot among
    // them is given up and fades out in a voice of its own. Loops are never
    // given up: there are fewer loop slots than voices, so a one-shot is
    // always there.
    int playing = 0;
    TVoice* oldest = nullptr;
    for (auto& v : Voices)
        if (v.Data && !v.Ending) {
            ++playing;
            if (v.Slot < 0 && (!oldest || std::int32_t(v.Serial - oldest->Serial) < 0))
                oldest = &v;
        }
    if (playing >= MaxVoices) {
        if (!oldest)
            return nullptr;
        Fade(*oldest);
    }
    TVoice* voice = nullptr;
    for (auto& v : Voices)
        if (!v.Data) {
            voice = &v;
            break;
        }
    if (!voice) {
        // A pile-up of fades: the one closest to its end is cut short.
        for (auto& v : Voices)
            if (v.Ending && (!voice || v.Level < voice->Level))
                voice = &v;
        if (!voice)
            return nullptr;
    }
    *voice = TVoice{};
    voice->Data = samples.data();
    voice->Length = std::uint32_t(samples.size());
    voice->Gain = gain * (1.0f / 32768.0f);
    voice->Serial = NextSerial++;
    voice->Tag = tag;
    voice->Loop = loop;
    // A one-shot rises by its own attack; a loop has none (it repeats
    // seamlessly), so it is brought in by the ramp.
    if (loop)
        voice->Level = 0;
    return voice;
}

void TMixer::Fade(TVoice& voice)
{
    if (voice.Data && !voice.Ending) {
        voice.Ending = true;
        voice.Dir = voice.Level > 0 ? -1 : 0;
        if (voice.Level == 0)
            voice.Data = nullptr; // standing still, so silent already
    }
    voice.Slot = -1;
}

// Which voices should be heard follows from the pause and the hold alone,
// so every voice is pointed up or down its ramp here, at each callback.
void TMixer::SteerRamps()
{
    const bool paused = Pause.load(std::memory_order_relaxed);
    const bool loopsHeld = HoldLoops.load(std::memory_order_relaxed);
    for (auto& v : Voices) {
        if (!v.Data || v.Ending)
            continue;
        const bool heard = !paused && !(v.Loop && loopsHeld);
        v.Dir = heard ? (v.Level < FadeFrames ? 1 : 0) : (v.Level > 0 ? -1 : 0);
    }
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
    while (Commands.Pop(command)) {
        if (command.Effect == TEffect::Count) {
            for (auto& v : Voices)
                if (v.Data && v.Slot < 0 && !v.Loop && v.Tag == command.Tag)
                    Fade(v);
        } else if (!paused)
            Start(command.Effect, command.Gain, false, command.Tag);
    }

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
    SteerRamps();
}

void TMixer::MixVoice(TVoice& voice, float* acc, int frames)
{
    constexpr float Step = 1.0f / FadeFrames;
    int done = 0;
    while (done < frames && voice.Data) {
        if (voice.Level == 0 && voice.Dir == 0)
            return; // faded out and standing still where it is
        int n = std::min<int>(frames - done, int(voice.Length - voice.Pos));
        const std::int16_t* src = voice.Data + voice.Pos;
        float* dst = acc + done;
        const float g = voice.Gain;
        if (voice.Dir == 0) {
            for (int i = 0; i < n; ++i)
                dst[i] += float(src[i]) * g;
        } else {
            n = std::min(n, voice.Dir > 0 ? FadeFrames - voice.Level : voice.Level);
            const float step = float(voice.Dir) * Step;
            float level = float(voice.Level) * Step;
            for (int i = 0; i < n; ++i) {
                level += step;
                dst[i] += float(src[i]) * g * level;
            }
            voice.Level += voice.Dir * n;
            if (voice.Level == 0 || voice.Level == FadeFrames)
                voice.Dir = 0;
        }
        voice.Pos += std::uint32_t(n);
        done += n;
        if (voice.Ending && voice.Level == 0)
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
    frames = std::max(frames, 0);
    const std::uint64_t start = Frames.load(std::memory_order_relaxed);
    const std::uint64_t total = start + std::uint64_t(frames);

    const float wanted = Mute.load(std::memory_order_relaxed) ? 0.0f : MasterVolume.load(std::memory_order_relaxed);
    if (Master < 0)
        Master = wanted; // the first sound starts at the level set, muted or not
    float acc[Chunk];
    bool heard = false;
    while (frames > 0) {
        const int n = std::min(frames, Chunk);
        std::fill(acc, acc + n, 0.0f);
        for (auto& v : Voices)
            if (v.Data) {
                heard |= v.Level > 0 || v.Dir > 0;
                MixVoice(v, acc, n);
            }
        // The master level moves to a new setting as fast as the voices'
        // ramps, so a volume change or a mute does not click either.
        constexpr float MaxStep = 1.0f / FadeFrames;
        for (int i = 0; i < n; ++i) {
            Master += std::clamp(wanted - Master, -MaxStep, MaxStep);
            out[i] = std::int16_t(std::lrintf(SoftClip(acc[i] * Master) * 32767.0f));
        }
        out += n;
        frames -= n;
    }

    int used = 0;
    for (const auto& v : Voices)
        used += v.Data != nullptr;
    VoicesInUse.store(used, std::memory_order_relaxed);
    if (heard)
        QuietFrom.store(NotQuiet, std::memory_order_relaxed);
    else if (QuietFrom.load(std::memory_order_relaxed) == NotQuiet)
        QuietFrom.store(start, std::memory_order_relaxed);
    Frames.store(total, std::memory_order_release);
}

bool TMixer::QuietFor(std::uint64_t frames) const
{
    const std::uint64_t now = Frames.load(std::memory_order_acquire);
    const std::uint64_t from = QuietFrom.load(std::memory_order_relaxed);
    return from != NotQuiet && now - from >= frames;
}
