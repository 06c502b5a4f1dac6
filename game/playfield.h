// SPDX-License-Identifier: MIT
// TPlayfield: what a game plays on, with no window: the sprite field (the
// 8-bit buffer, the sprite list, the field's size and wrap; see
// surface/spritefield.h) in the shape every game has it, and the game's own
// random generator. A window shows it
// through a paint box (TWinGPaintBox::ShowField); a game played headless,
// checked or rolled back needs nothing else.
//
// Ownership: owned by its game (TGame::Field); owns its sprites and, unless a
// paint box lends it a frame buffer, its buffer.
#pragma once

#include "platform/random.h"
#include "surface/spritefield.h"

class TPlayfield : public TSpriteField {
public:
    // The board of every game: 368 x 305, wrapping both ways, blanked to
    // colour 0 at each frame.
    static constexpr Word GameWidth = 368;
    static constexpr Word GameHeight = 305;

    TPlayfield()
    {
        SetPhysicalWidth(GameWidth);
        SetPhysicalHeight(GameHeight);
        WrapHorizontal = true;
        WrapVertical = true;
        AutoBlank = true;
        AutoBlankColor = 0;
    }

    // Everything random in the game's rules comes from here, and nothing
    // else draws from it: the game binds it (TUseRandom) while it runs.
    TRandom Generator;
};
