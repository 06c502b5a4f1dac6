// SPDX-License-Identifier: MIT
// Two headless games in one test process, each a side of a network game.
// The game objects reach their world through one installed pointer and
// draw from the program's one generator; so around everything a side does,
// its world is installed and its own generator state put in, and taken out
// again afterwards.
#pragma once

#include "game/headless.h"
#include "game/world.h"
#include "net/gamesimulation.h"
#include "platform/random.h"

#include <memory>

namespace net {

class TSide final : public TSimulation {
public:
    explicit TSide(const THeadlessAssets& assets, std::uint32_t seed) : Headless(assets)
    {
        Headless.PlayOn = false;
        TInside in(*this);
        Headless.Begin(seed);
        Game = std::make_unique<TGameSimulation>(Headless.Game, [this](TFrameKeys k, bool) { Headless.Frame(k); });
    }
    ~TSide() override
    {
        TInside in(*this);
        Game.reset();
    }
    void SaveState(int slot) override { TInside in(*this); Game->SaveState(slot); }
    void LoadState(int slot) override { TInside in(*this); Game->LoadState(slot); }
    void Advance(TFrameKeys keys, bool replaying) override { TInside in(*this); Game->Advance(keys, replaying); }
    std::uint32_t Checksum() override { TInside in(*this); return Game->Checksum(); }
    void EndAtConfirmed(const TRollback& r) { TInside in(*this); Game->EndAtConfirmed(r); }

    THeadlessGame Headless;
    std::unique_ptr<TGameSimulation> Game;

private:
    class TInside {
    public:
        explicit TInside(TSide& s) : side(s), world(SetWorld(&s.Headless)), seed(RandSeed()) { SetRandSeed(s.seed_); }
        ~TInside()
        {
            side.seed_ = RandSeed();
            SetRandSeed(seed);
            SetWorld(world);
        }

    private:
        TSide& side;
        TGameWorld* world;
        std::uint32_t seed;
    };
    std::uint32_t seed_ = 0;
};

} // namespace net
