// SPDX-License-Identifier: MIT
// Two headless games in one test process, each a side of a network game.
// Each game has its own world and its own generator, so the two sides run
// side by side with nothing to put in or take out around them.
#pragma once

#include "game/headless.h"
#include "net/gamesimulation.h"

#include <memory>

namespace net {

class TSide final : public TSimulation {
public:
    explicit TSide(const THeadlessAssets& assets, std::uint32_t seed) : Headless(assets)
    {
        Headless.PlayOn = false;
        Headless.Begin(seed);
        Game = std::make_unique<TGameSimulation>(Headless.Game, [this](TFrameKeys k, bool) { Headless.Frame(k); });
    }
    void SaveState(int slot) override { Game->SaveState(slot); }
    void LoadState(int slot) override { Game->LoadState(slot); }
    void Advance(TFrameKeys keys, bool replaying) override { Game->Advance(keys, replaying); }
    std::uint32_t Checksum() override { return Game->Checksum(); }
    void EndAtConfirmed(const TRollback& r) { Game->EndAtConfirmed(r); }

    THeadlessGame Headless;
    std::unique_ptr<TGameSimulation> Game;
};

} // namespace net
