// SPDX-License-Identifier: MIT
// A deterministic stand-in for the game in tests of online play: its whole
// state is one number that every frame's keys stir, so two sides agree
// exactly when they ran the same keys.
#pragma once

#include "net/rollback.h"

#include <array>
#include <tuple>
#include <vector>

namespace net {

class TToyGame : public TSimulation {
public:
    std::uint32_t State = 12345;
    std::uint32_t Frames = 0;
    std::vector<int> Shown;  // how often each frame was run for the player to see
    int BreakAfter = -1;     // from this frame on, this side computes wrongly

    void SaveState(int slot) override { saved[std::size_t(slot)] = {State, Frames}; }
    void LoadState(int slot) override { std::tie(State, Frames) = saved[std::size_t(slot)]; }
    void Advance(TFrameKeys keys, bool replaying) override
    {
        State = (State ^ keys.Bits) * 2654435761u + 0x9E3779B9u;
        if (BreakAfter >= 0 && int(Frames) >= BreakAfter)
            State ^= 1;
        if (!replaying) {
            if (Shown.size() <= Frames)
                Shown.resize(Frames + 1, 0);
            ++Shown[Frames];
        }
        ++Frames;
    }
    std::uint32_t Checksum() override { return State; }

private:
    std::array<std::pair<std::uint32_t, std::uint32_t>, SlotCount> saved{};
};

} // namespace net
