// SPDX-License-Identifier: MIT
// TGameEvents: what happened in a frame of play, for whoever wants to hear it.
//
// The rules call these as things happen, in the order they happen within a
// frame; they never wait for the answer and never depend on it, so a
// listener (the sound, a test that counts) can't change a game or its
// record. Every function does nothing by default: a listener overrides only
// what it cares about. Players are numbered 1 and 2, as in TFrameKeys.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Declared here as they are in game/rock.h and game/saucer.h, so that a
// listener needs no sprite headers.
enum TRockSize : Byte;
enum TSaucerKind : Byte;

class TGameEvents {
public:
    virtual ~TGameEvents() = default;

    // shooter: 1 or 2 for a player's ship, 0 for a saucer.
    virtual void MissileFired(int shooter) { (void)shooter; }
    virtual void RockBroken(TRockSize size) { (void)size; }
    virtual void ShipExploded(int player) { (void)player; }
    virtual void ShipJumped(int player) { (void)player; }
    // Reported on a change only: once when a ship starts thrusting, once when
    // it stops (also when it dies or the game ends while thrusting).
    virtual void ThrustChanged(int player, bool on) { (void)player; (void)on; }
    virtual void SaucerArrived(TSaucerKind kind) { (void)kind; }
    // The saucer went off the board or was destroyed.
    virtual void SaucerLeft(TSaucerKind kind) { (void)kind; }
    virtual void ExtraShip(int player) { (void)player; }
    virtual void WaveBegun(int wave) { (void)wave; }
    // Also the end of every hum: a saucer still on the board is heard no
    // more, though no SaucerLeft comes for it.
    virtual void GameOver() {}

    // Online play runs frames again when the other player's keys come
    // late, so a one-off (a shot, a burst, a boom, a jump, a chime) may be
    // reported only after its frame, or turn out never to have happened.
    // TagNext names the one-off reported next (tag never 0); Retract says
    // the one so named did not happen after all, so whatever it started
    // may be cut short. A local game calls neither.
    virtual void TagNext(std::uint32_t tag) { (void)tag; }
    virtual void Retract(std::uint32_t tag) { (void)tag; }
};
