// SPDX-License-Identifier: MIT
#include "game/runahead.h"

#include "game/rules.h"
#include "platform/random.h"

#include <stdexcept>

TRunAhead::TRunAhead(TGame& Game) : game_(Game), saved_(Game, 1) {}

bool TRunAhead::Run()
{
    try {
        saved_.Save(0);
    } catch (const std::logic_error&) {
        return false;
    }
    // Put back whatever happens in between, a Draw or Move that throws too.
    struct TPutBack {
        TRunAhead& r;
        TGameEvents* events;
        ~TPutBack()
        {
            r.game_.SetEvents(events);
            r.saved_.Load(0);
        }
    } putBack{*this, game_.Events()};
    game_.SetEvents(nullptr);
    // As in a frame of the game: what the sprites draw comes from its own
    // generator (saved and put back with the rest).
    const TUseRandom generator(game_.Field.Generator);
    game_.Field.BeginFrame();
    game_.Field.DrawAndMoveSprites();
    return true;
}

bool TRunAheadBudget::Took(std::int64_t FrameNs, std::int64_t SlotNs)
{
    if (off_)
        return false;
    over_ = 3 * FrameNs > SlotNs ? over_ + 1 : 0;
    off_ = over_ >= FramesOver;
    return off_;
}
