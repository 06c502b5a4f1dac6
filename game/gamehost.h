// SPDX-License-Identifier: MIT
// TGameHost: what the rules of a game ask of whoever runs them.
//
// The main window is the usual host (boxes, its title, its frame timer, the
// gallery); a headless run answers every call at once. The rules call these
// from inside a frame, synchronously, and go on when the call returns.
//
// Ownership: the host is only referred to. It must outlive the TGame that
// calls it.
#pragma once

#include "platform/types.h"

class TGameHost {
public:
    virtual ~TGameHost() = default;

    // A wave is about to be set out; nothing of it is on the board yet. The
    // window stops its frames here and tells the players.
    virtual void AnnounceWave(Integer Wave) = 0;
    // The wave's rocks and the ships are in place and play goes on.
    virtual void WaveReady(Integer Wave) = 0;
    // A score or a ships-left counter changed.
    virtual void PanelsChanged() = 0;
    // Both ships are out of play. The host may start the next game
    // (TGame::NewGame) before it returns; the rules stay off until it does.
    virtual void GameEnded(Longint Score1, Longint Score2) = 0;

    // Between two sprites of a frame (TGame::Step): a window lets its event
    // loop in here, and nobody else does. False stops the frame at once:
    // whatever ran freed the game.
    virtual bool BetweenSprites() { return true; }
    // Every sprite of the frame has moved; its rules begin.
    virtual void SpritesMoved() {}
};
