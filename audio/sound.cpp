// SPDX-License-Identifier: MIT
#include "audio/sound.h"

#include "game/rock.h"
#include "game/saucer.h"
#include "platform/appsettings.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The mixer's loop slots: a hum per player, a warble per saucer kind.
constexpr int ThrustSlot(int player) { return player - 1; }
constexpr int SaucerSlot(int kind) { return 2 + kind; }

const QString VolumeKey = QStringLiteral("Sound/Volume");
const QString MutedKey = QStringLiteral("Sound/Muted");

static_assert(rsBig == 0 && rsMedium == 1 && rsSmall == 2, "RockBroken indexes the bursts by size");
static_assert(skOvalith == 0 && skBrasko == 1 && skUs == 2, "a saucer's warble is its kind's");

} // namespace

TSound::TSound() : Bank(TAudioOutput::SampleRate), Mix(Bank), Output(Mix), IdleCheck(std::make_unique<QTimer>())
{
    SetVolume(DefaultVolume);
    IdleCheck->setSingleShot(true);
    QObject::connect(IdleCheck.get(), &QTimer::timeout, [this] {
        if (!SleepIfIdle())
            CheckIdleIn(Held() ? HeldCheckMs : IdleCheckMs);
    });
}

TSound::~TSound()
{
    Stop();
}

void TSound::Start()
{
    if (Output.Open())
        CheckIdleIn(IdleCheckMs);
}

void TSound::Stop()
{
    IdleCheck->stop();
    Output.Close();
}

void TSound::CheckIdleIn(int ms)
{
    // Only where an event loop runs the timer: tests that render the mixer
    // by hand have none, and call SleepIfIdle themselves.
    if (Output.IsOpen() && QCoreApplication::instance())
        IdleCheck->start(ms);
}

bool TSound::SleepIfIdle()
{
    if (Output.IsOpen() && !Output.Asleep() && Mix.QuietFor(Held() ? 0 : std::uint64_t(TAudioOutput::SampleRate)))
        Output.Sleep();
    return Output.Asleep();
}

void TSound::Wake()
{
    if (!Output.Asleep())
        return;
    Output.Wake();
    CheckIdleIn(IdleCheckMs);
}

void TSound::SetVolume(int percent)
{
    VolumePercent = std::clamp(percent, 0, 100);
    // Even steps of loudness rather than of amplitude: the lower half of the
    // range stays useful.
    const float level = float(VolumePercent) / 100.0f;
    Mix.SetVolume(level * level);
}

void TSound::SetMuted(bool muted)
{
    Mix.SetMuted(muted);
}

void TSound::LoadSettings()
{
    const auto settings = OpenAppSettings();
    bool ok = false;
    const int volume = settings->value(VolumeKey).toInt(&ok);
    SetVolume(ok ? volume : DefaultVolume);
    // Anything but a plain yes leaves the sound on: a damaged file must not
    // silence the game without the player knowing why.
    const QString muted = settings->value(MutedKey).toString().trimmed().toLower();
    SetMuted(muted == QLatin1String("true") || muted == QLatin1String("1"));
}

void TSound::SaveSettings() const
{
    auto settings = OpenAppSettings();
    settings->setValue(VolumeKey, VolumePercent);
    settings->setValue(MutedKey, Muted());
}

void TSound::SetHeld(THold reason, bool held)
{
    Holds = held ? Holds | reason : Holds & ~unsigned(reason);
    Mix.SetPaused(Holds != 0);
    if (Holds != 0)
        CheckIdleIn(HeldCheckMs); // the voices fade out, then the device may sleep
    else
        Wake();
}

void TSound::SetPlayStopped(bool stopped)
{
    Mix.SetLoopsHeld(stopped);
    if (!stopped)
        Wake();
}

void TSound::PlayOneOff(TEffect effect)
{
    Wake();
    Mix.Play(effect, 1.0f, std::exchange(NextTag, 0));
}

void TSound::MissileFired(int shooter)
{
    PlayOneOff(shooter == 1 ? TEffect::Shot1 : shooter == 2 ? TEffect::Shot2 : TEffect::ShotSaucer);
}

void TSound::RockBroken(TRockSize size)
{
    static constexpr TEffect Bursts[] = {TEffect::RockBig, TEffect::RockMedium, TEffect::RockSmall};
    if (size <= rsSmall)
        PlayOneOff(Bursts[size]);
    else
        NextTag = 0;
}

void TSound::ShipExploded(int)
{
    PlayOneOff(TEffect::ShipBoom);
}

void TSound::ShipJumped(int)
{
    PlayOneOff(TEffect::Hyperspace);
}

void TSound::ThrustChanged(int player, bool on)
{
    if (player != 1 && player != 2)
        return;
    if (on) {
        Wake();
        Mix.SetLoop(ThrustSlot(player), player == 1 ? TEffect::Thrust1 : TEffect::Thrust2);
    } else
        Mix.StopLoop(ThrustSlot(player));
}

void TSound::SaucerArrived(TSaucerKind kind)
{
    static constexpr TEffect Warbles[] = {TEffect::Saucer0, TEffect::Saucer1, TEffect::Saucer2};
    if (kind >= SaucerKinds)
        return;
    // Two saucers of one kind share one warble, which lasts until both are gone.
    if (SaucersOfKind[kind]++ == 0) {
        Wake();
        Mix.SetLoop(SaucerSlot(kind), Warbles[kind]);
    }
}

void TSound::SaucerLeft(TSaucerKind kind)
{
    if (kind >= SaucerKinds || SaucersOfKind[kind] == 0)
        return;
    if (--SaucersOfKind[kind] == 0)
        Mix.StopLoop(SaucerSlot(kind));
}

void TSound::ExtraShip(int)
{
    PlayOneOff(TEffect::ExtraShip);
}

void TSound::WaveBegun(int)
{
    // Nothing is heard of it, so a tag given for it names nothing.
    NextTag = 0;
}

void TSound::GameOver()
{
    NextTag = 0;
    // Whatever hums stops; the last explosion rings out.
    for (int player = 1; player <= 2; ++player)
        Mix.StopLoop(ThrustSlot(player));
    for (int kind = 0; kind < SaucerKinds; ++kind) {
        SaucersOfKind[kind] = 0;
        Mix.StopLoop(SaucerSlot(kind));
    }
}
