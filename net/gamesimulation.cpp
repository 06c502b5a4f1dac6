// SPDX-License-Identifier: MIT
#include "net/gamesimulation.h"

#include "game/spritekind.h"

#include <algorithm>

#include "game/rules.h"
#include "game/saucer.h"
#include "game/world.h"
#include "surface/spritefield.h"

namespace net {

TGameSimulation::TGameSimulation(TGame& Game, TFrame Frame)
    : game_(Game), frame_(std::move(Frame)), snapshots_(Game, SlotCount), listener_(Game.Events())
{
    for (int p = 1; p <= 2; ++p)
        thrustHeard_[p] = game_.ThrustHeard[p];
    game_.SetEvents(this);
}

TGameSimulation::~TGameSimulation() { game_.SetEvents(listener_); }

void TGameSimulation::SaveState(int slot) { snapshots_.Save(slot); }

void TGameSimulation::LoadState(int slot) { snapshots_.Load(slot); }

void TGameSimulation::Advance(TFrameKeys keys, bool replaying)
{
    if (!replaying && replayed_)
        Reconcile();
    replaying_ = replaying;
    replayed_ = replayed_ || replaying;
    frame_(keys, !replaying);
    replaying_ = false;
}

std::uint32_t TGameSimulation::Checksum() { return game_.RecordChecksum(); }

void TGameSimulation::EndAt(const TRollback& rollback, std::uint32_t at)
{
    const std::uint32_t confirmed = std::min(at, rollback.ConfirmedFrames());
    // The state before frame `confirmed` was saved when that frame was run,
    // and is kept until SlotCount frames later.
    if (confirmed < rollback.Frame() && rollback.Frame() - confirmed < std::uint32_t(SlotCount)) {
        LoadState(int(confirmed % SlotCount));
        Reconcile();
    }
    if (game_.InPlay)
        game_.EndOfGame();
}

void TGameSimulation::Reconcile()
{
    replayed_ = false;
    if (!listener_)
        return;
    for (int p = 1; p <= 2; ++p)
        if (thrustHeard_[p] != game_.ThrustHeard[p])
            ThrustChanged(p, game_.ThrustHeard[p]);
    int saucers[3] = {0, 0, 0};
    const TSpriteList& list = game_.Field.SpriteList;
    for (int i = 0; i < list.Count(); ++i)
        if (auto* saucer = SpriteAs<TSaucer>(list[i]); saucer && !saucer->Dead && saucer->Kind <= skUs)
            ++saucers[saucer->Kind];
    for (int k = 0; k < 3; ++k) {
        while (saucersHeard_[k] < saucers[k])
            SaucerArrived(TSaucerKind(k));
        while (saucersHeard_[k] > saucers[k])
            SaucerLeft(TSaucerKind(k));
    }
}

// The one-off events: heard only the first time their frame runs.
void TGameSimulation::MissileFired(int shooter)
{
    if (listener_ && !replaying_)
        listener_->MissileFired(shooter);
}
void TGameSimulation::RockBroken(TRockSize size)
{
    if (listener_ && !replaying_)
        listener_->RockBroken(size);
}
void TGameSimulation::ShipExploded(int player)
{
    if (listener_ && !replaying_)
        listener_->ShipExploded(player);
}
void TGameSimulation::ShipJumped(int player)
{
    if (listener_ && !replaying_)
        listener_->ShipJumped(player);
}
void TGameSimulation::ExtraShip(int player)
{
    if (listener_ && !replaying_)
        listener_->ExtraShip(player);
}
void TGameSimulation::WaveBegun(int wave)
{
    if (listener_ && !replaying_)
        listener_->WaveBegun(wave);
}
void TGameSimulation::GameOver()
{
    if (listener_ && !replaying_)
        listener_->GameOver();
}

// The hums: counted as the listener hears them, so that Reconcile knows
// what to put right.
void TGameSimulation::ThrustChanged(int player, bool on)
{
    if (replaying_ || player < 1 || player > 2)
        return;
    thrustHeard_[player] = on;
    if (listener_)
        listener_->ThrustChanged(player, on);
}
void TGameSimulation::SaucerArrived(TSaucerKind kind)
{
    if (replaying_ || kind > skUs)
        return;
    ++saucersHeard_[kind];
    if (listener_)
        listener_->SaucerArrived(kind);
}
void TGameSimulation::SaucerLeft(TSaucerKind kind)
{
    if (replaying_ || kind > skUs || saucersHeard_[kind] == 0)
        return;
    --saucersHeard_[kind];
    if (listener_)
        listener_->SaucerLeft(kind);
}

} // namespace net
