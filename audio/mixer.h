// SPDX-License-Identifier: MIT
// TMixer: plays the effects of a TEffectBank, mixed into one 16-bit mono
// stream for the audio callback.
//
// Two threads meet here and neither waits for the other. The game thread
// calls Play, SetLoop, StopLoop, StopAll and the level setters: one-shots go
// through a single-producer ring, loops and levels are plain atomics that
// say what should be playing. The audio thread calls Render, which owns
// every voice; it takes no lock and allocates nothing, so it never stalls on
// the game or the heap. Only one thread may call the game-thread functions.
//
// Ownership: the mixer refers to the bank's buffers and never copies them;
// the bank must outlive the mixer. The voices and the ring are part of the
// object.
#pragma once

#include "audio/effects.h"
#include "audio/spscring.h"

#include <array>
#include <atomic>
#include <cstdint>

class TMixer {
public:
    static constexpr int MaxVoices = 16;
    // Looping voices, one per thing that hums while it lasts (a thrusting
    // ship, a saucer on the board); the caller numbers them.
    static constexpr int LoopSlots = 8;
    // Every start and stop that is not the effect's own (a loop starting or
    // stopping, a pause, a hold, a voice given up at the limit) ramps over
    // this many frames (5.8 ms at 44.1 kHz) instead of jumping with a click.
    static constexpr int FadeFrames = 256;
    // Voices given up at the limit fade out beside the ones that play on;
    // these are the extra voices they fade in.
    static constexpr int FadeVoices = 8;

    explicit TMixer(const TEffectBank& bank);

    // --- game thread ---

    // Starts a one-shot at the next callback (a looping effect plays one
    // turn). With every voice busy, the oldest one-shot makes room. False (and nothing happens) only if the
    // audio thread has fallen so far behind that the queue is full.
    // A tag other than 0 names the voice for Cut.
    bool Play(TEffect effect, float gain = 1.0f, std::uint32_t tag = 0);
    // Fades out whatever one-shot still plays under this tag (none: nothing
    // happens): what it stood for turned out never to have happened.
    bool Cut(std::uint32_t tag);
    // Loops `effect` in `slot` until StopLoop; setting the slot's own effect
    // again changes nothing, another effect replaces it.
    void SetLoop(int slot, TEffect effect);
    void StopLoop(int slot);
    // Ends every voice, loops included (a game is over).
    void StopAll();

    // The master level, 0..1, applied after the mix and before the soft clip.
    void SetVolume(float volume);
    float Volume() const { return MasterVolume.load(std::memory_order_relaxed); }
    // Muted voices keep running, so unmuting picks up a loop where it is.
    void SetMuted(bool muted) { Mute.store(muted, std::memory_order_relaxed); }
    bool Muted() const { return Mute.load(std::memory_order_relaxed); }
    // Paused voices fade out, then stand still, and fade in again where
    // they stood on resuming; one-shots asked for meanwhile are dropped, not
    // saved up for the moment play resumes.
    void SetPaused(bool paused) { Pause.store(paused, std::memory_order_relaxed); }
    bool Paused() const { return Pause.load(std::memory_order_relaxed); }

    // Loops fade out and stand still while one-shots play on: the game has
    // stopped under a box, so what hums while it lasts waits, and the last
    // explosion still rings out.
    void SetLoopsHeld(bool held) { HoldLoops.store(held, std::memory_order_relaxed); }
    bool LoopsHeld() const { return HoldLoops.load(std::memory_order_relaxed); }

    // --- audio thread ---

    void Render(std::int16_t* out, int frames);

    // --- any thread ---

    // Voices in use at the end of the last Render, and every frame Render
    // has written so far (its position in the output stream).
    int ActiveVoices() const { return VoicesInUse.load(std::memory_order_relaxed); }
    std::uint64_t FramesRendered() const { return Frames.load(std::memory_order_acquire); }
    // True once nothing has been heard for `frames` frames of the stream
    // (every voice gone, or standing still faded out), as of the last Render.
    bool QuietFor(std::uint64_t frames) const;

private:
    struct TVoice {
        const std::int16_t* Data = nullptr; // null: the voice is free
        std::uint32_t Length = 0;
        std::uint32_t Pos = 0;
        float Gain = 0;                     // per sample, full scale = 1
        std::uint32_t Serial = 0;           // start order, for the voice limit
        std::uint32_t Tag = 0;              // the caller's name for a one-shot, 0: none
        std::int8_t Slot = -1;              // the loop slot it plays, -1 for a one-shot
        bool Loop = false;
        bool Ending = false;                // fading out for good: free at level 0
        int Level = FadeFrames;             // the ramp, 0..FadeFrames; at 0 (not ending) it stands still
        int Dir = 0;                        // the ramp's way per frame: -1, 0 or +1
    };
    struct TCommand {
        TEffect Effect; // TEffect::Count: cut the voice tagged Tag
        float Gain;
        std::uint32_t Tag;
    };
    static constexpr std::uint8_t NoLoop = 0xFF;
    static constexpr int Chunk = 256;
    static constexpr std::uint64_t NotQuiet = ~std::uint64_t(0);

    TVoice* Start(TEffect effect, float gain, bool loop, std::uint32_t tag = 0);
    void Fade(TVoice& voice);
    void TakeRequests();
    void SteerRamps();
    void MixVoice(TVoice& voice, float* acc, int frames);

    const TEffectBank& Bank;

    // Shared between the threads.
    TSpscRing<TCommand, 64> Commands;
    std::array<std::atomic<std::uint8_t>, LoopSlots> LoopWanted;
    std::atomic<std::uint32_t> StopAllRequests{0};
    std::atomic<float> MasterVolume{1.0f};
    std::atomic<bool> Mute{false};
    std::atomic<bool> Pause{false};
    std::atomic<bool> HoldLoops{false};
    std::atomic<int> VoicesInUse{0};
    std::atomic<std::uint64_t> Frames{0};
    std::atomic<std::uint64_t> QuietFrom{0};    // the stream position since which nothing is heard

    // The audio thread's own.
    std::array<TVoice, MaxVoices + FadeVoices> Voices;
    std::array<TVoice*, LoopSlots> LoopVoice{};
    std::uint32_t NextSerial = 0;
    std::uint32_t StopAllSeen = 0;
    float Master = -1.0f;                   // the level reached, ramping to the wanted one; < 0 before the first Render
};
