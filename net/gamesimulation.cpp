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
    : game_(Game), run_(std::move(Frame)), snapshots_(Game, SlotCount), listener_(Game.Events())
{
    for (int p = 1; p <= 2; ++p)
        thrustHeard_[p] = game_.ThrustHeard[p];
    game_.SetEvents(this);
}

TGameSimulation::~TGameSimulation() { game_.SetEvents(listener_); }

void TGameSimulation::SaveState(int slot)
{
    snapshots_.Save(slot);
    slotFrame_[slot] = frame_;
}

void TGameSimulation::LoadState(int slot)
{
    snapshots_.Load(slot);
    frame_ = slotFrame_[slot];
    book_.RunAgainFrom(frame_);
}

void TGameSimulation::Advance(TFrameKeys keys, bool replaying)
{
    if (!replaying && (replayed_ || book_.Settling()))
        Reconcile();
    // What was heard is kept as far back as the game may be taken, so that
    // a frame run again there is not heard twice.
    if (!replaying && frame_ >= ReachFrames)
        book_.Forget(frame_ - ReachFrames);
    replaying_ = replaying;
    replayed_ = replayed_ || replaying;
    running_ = true;
    run_(keys, !replaying);
    running_ = false;
    replaying_ = false;
    ++frame_;
}

std::uint32_t TGameSimulation::Checksum() { return game_.RecordChecksum(); }

bool TGameSimulation::EndAt(const TRollback& rollback, std::uint32_t at)
{
    const bool reached = GoBackTo(rollback, at);
    if (game_.InPlay)
        game_.EndOfGame();
    return reached;
}

bool TGameSimulation::GoBackTo(const TRollback& rollback, std::uint32_t at)
{
    const std::uint32_t to = std::min(at, rollback.ConfirmedFrames());
    bool reached = true;
    if (to < rollback.Frame()) {
        if (const auto way = rollback.WayBackTo(to)) {
            LoadState(way->Slot);
            for (std::uint32_t f = way->From; f < to; ++f)
                Advance(rollback.ConfirmedKeys(f), true);
        } else {
            // Past the oldest state kept: the oldest one after `to` that
            // holds only what both sides had (the confirmed frames are
            // always within the ring).
            reached = false;
            for (std::uint32_t f = to + 1; f <= rollback.ConfirmedFrames(); ++f)
                if (const auto slot = rollback.SlotBefore(f)) {
                    LoadState(*slot);
                    break;
                }
        }
    }
    // What was heard of the frames past the end did not happen.
    if (replayed_ || book_.Settling())
        Reconcile();
    return reached;
}

std::optional<TGameRecord> TGameSimulation::PlayOnFrom(const TRollback& rollback, std::uint32_t at)
{
    GoBackTo(rollback, at);
    if (!game_.InPlay)
        return std::nullopt;
    // The game ended as EndAt ends it, for its record alone, then put back
    // as it was: nobody hears that end, nor the window nor the sound.
    TGameSnapshots before(game_, 1);
    before.Save(0);
    game_.SetEvents(nullptr);
    game_.EndOfGame();
    TGameRecord online = game_.Record;
    before.Load(0);
    game_.SetEvents(this);
    return online;
}

void TGameSimulation::Reconcile()
{
    replayed_ = false;
    // The one-offs first: a game over started late stops the hums, which
    // are then put right from the world.
    for (const TOneOffBook::TAction& a : book_.Settle(frame_)) {
        if (!listener_)
            break;
        if (a.What == TOneOffBook::TAction::TWhat::Retract)
            listener_->Retract(a.Tag);
        else
            Pass(a.Event.Kind, a.Event.Who, a.Event.Frame, a.Tag);
    }
    if (!listener_)
        return;
    // A game over silences every hum, whatever is left on the board.
    for (int p = 1; p <= 2; ++p)
        if (const bool on = game_.InPlay && game_.ThrustHeard[p]; thrustHeard_[p] != on)
            ThrustChanged(p, on);
    int saucers[3] = {0, 0, 0};
    const TSpriteList& list = game_.Field.SpriteList;
    for (int i = 0; game_.InPlay && i < list.Count(); ++i)
        if (auto* saucer = SpriteAs<TSaucer>(list[i]); saucer && !saucer->Dead && saucer->Kind <= skUs)
            ++saucers[saucer->Kind];
    for (int k = 0; k < 3; ++k) {
        while (saucersHeard_[k] < saucers[k])
            SaucerArrived(TSaucerKind(k));
        while (saucersHeard_[k] > saucers[k])
            SaucerLeft(TSaucerKind(k));
    }
}

// The one-offs: heard as they happen in a frame run the first time; in a
// frame run again, put aside for Reconcile. One outside any frame (a game
// ended where both sides end it) is in no frame to run again.
void TGameSimulation::OneOff(TOneOffKind kind, int who)
{
    if (!running_)
        Pass(kind, who, frame_, 0);
    else if (replaying_)
        book_.Rerun(kind, who, frame_);
    else
        Pass(kind, who, frame_, book_.Heard(kind, who, frame_));
}

void TGameSimulation::Pass(TOneOffKind kind, int who, std::uint32_t frame, std::uint32_t tag)
{
    if (!listener_)
        return;
    eventFrame_ = frame;
    if (tag != 0)
        listener_->TagNext(tag);
    switch (kind) {
    case TOneOffKind::Missile: listener_->MissileFired(who); break;
    case TOneOffKind::Rock: listener_->RockBroken(TRockSize(who)); break;
    case TOneOffKind::Boom: listener_->ShipExploded(who); break;
    case TOneOffKind::Jump: listener_->ShipJumped(who); break;
    case TOneOffKind::Extra: listener_->ExtraShip(who); break;
    case TOneOffKind::Wave: listener_->WaveBegun(who); break;
    case TOneOffKind::Over:
        listener_->GameOver();
        // It stopped what hummed: a correction that undoes it starts them
        // again from the world.
        std::fill(std::begin(thrustHeard_), std::end(thrustHeard_), false);
        std::fill(std::begin(saucersHeard_), std::end(saucersHeard_), 0);
        break;
    }
}

void TGameSimulation::MissileFired(int shooter) { OneOff(TOneOffKind::Missile, shooter); }
void TGameSimulation::RockBroken(TRockSize size) { OneOff(TOneOffKind::Rock, int(size)); }
void TGameSimulation::ShipExploded(int player) { OneOff(TOneOffKind::Boom, player); }
void TGameSimulation::ShipJumped(int player) { OneOff(TOneOffKind::Jump, player); }
void TGameSimulation::ExtraShip(int player) { OneOff(TOneOffKind::Extra, player); }
void TGameSimulation::WaveBegun(int wave) { OneOff(TOneOffKind::Wave, wave); }
void TGameSimulation::GameOver() { OneOff(TOneOffKind::Over, 0); }

// The hums: counted as the listener hears them, so that Reconcile knows
// what to put right.
void TGameSimulation::ThrustChanged(int player, bool on)
{
    if (replaying_ || player < 1 || player > 2)
        return;
    // Recorded even with no listener set. Entry 0 of the array is unused, as players count from 1.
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
    // The zero test keeps the tally from going negative: the departure of a saucer whose arrival
    // was not counted is not passed on.
    if (replaying_ || kind > skUs || saucersHeard_[kind] == 0)
        return;
    --saucersHeard_[kind];
    if (listener_)
        listener_->SaucerLeft(kind);
}

} // namespace net
