// SPDX-License-Identifier: MIT
// TSound: the game's sound. It hears the rules' events (TGameEvents) and
// turns them into effects on the mixer, keeps the player's volume and mute,
// and holds every voice still while the game is paused or the window is in
// the background.
//
// The rules never wait for it and it never draws from the game's random
// generator, so listening changes nothing in a game or its record.
//
// When nothing is heard (paused, in the background, or no sound for a
// second) the device sleeps, checked by a timer in the game thread's event
// loop; whatever sound comes next wakes it first, so nothing of it is lost.
//
// Ownership: owns the effects, the mixer, the output device and the idle
// timer; all die with it (the device first, so the callback is done before
// the mixer goes). Call everything from the game's thread.
#pragma once

#include "audio/effects.h"
#include "audio/mixer.h"
#include "audio/output.h"
#include "game/gameevents.h"

#include <memory>

class QTimer;

class TSound : public TGameEvents {
public:
    // Makes the effects (a few milliseconds); no device yet.
    TSound();
    ~TSound() override;

    // Opens the output. With no device the game plays silent and one line
    // on standard error says so; nothing is thrown or shown.
    void Start();
    void Stop();
    // True while a device that someone can hear plays the mix.
    bool Audible() const { return !Output.Silent(); }
    const TAudioOutput& Device() const { return Output; }

    // The player's level, 0..100, and mute, kept in the game's own settings
    // file by LoadSettings and SaveSettings.
    void SetVolume(int percent);
    int Volume() const { return VolumePercent; }
    void SetMuted(bool muted);
    bool Muted() const { return Mix.Muted(); }
    void ToggleMute() { SetMuted(!Muted()); }
    void LoadSettings();
    void SaveSettings() const;

    // Voices stand still while any reason holds.
    enum THold : unsigned { hoPaused = 1, hoNoFocus = 2 };
    void SetHeld(THold reason, bool held);
    bool Held() const { return Holds != 0; }

    // The frames have stopped under a box (a wave announced, a question):
    // hums wait, one-shots ring out.
    void SetPlayStopped(bool stopped);
    bool PlayStopped() const { return Mix.LoopsHeld(); }

    // The mixer, for tests that render it without a device.
    TMixer& Mixer() { return Mix; }

    // Puts the device to sleep if nothing has been heard for a second, or
    // at all since a hold began; the idle timer calls it. True when the
    // device sleeps afterwards.
    bool SleepIfIdle();
    static constexpr int IdleCheckMs = 1000;
    static constexpr int HeldCheckMs = 150;

    // --- the rules' events
    void MissileFired(int shooter) override;
    void RockBroken(TRockSize size) override;
    void ShipExploded(int player) override;
    void ShipJumped(int player) override;
    void ThrustChanged(int player, bool on) override;
    void SaucerArrived(TSaucerKind kind) override;
    void SaucerLeft(TSaucerKind kind) override;
    void ExtraShip(int player) override;
    void WaveBegun(int wave) override;
    void GameOver() override;
    // A tagged one-off's voice is cut with the mixer's ramp when retracted.
    void TagNext(std::uint32_t tag) override { NextTag = tag; }
    void Retract(std::uint32_t tag) override { Mix.Cut(tag); }

    static constexpr int DefaultVolume = 80;

private:
    static constexpr int SaucerKinds = 3;

    // Before anything that may be heard.
    void Wake();
    void CheckIdleIn(int ms);
    // Starts a one-off under the tag given for it, if any.
    void PlayOneOff(TEffect effect);

    TEffectBank Bank;
    TMixer Mix;
    TAudioOutput Output;
    int VolumePercent = DefaultVolume;
    unsigned Holds = 0;
    int SaucersOfKind[SaucerKinds] = {0, 0, 0};
    std::uint32_t NextTag = 0;
    std::unique_ptr<QTimer> IdleCheck;
};
