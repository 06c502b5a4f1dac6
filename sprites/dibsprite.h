// SPDX-License-Identifier: MIT
// TDIBSprite: a sprite drawn as a 256-colour picture centred on its position,
// with the picture's transparent colour left out.
//
// Ownership: the sprite only refers to its TDIB (the form owns its pictures,
// and several sprites may share one); freeing the sprite leaves the picture
// untouched. The reference clears itself should the picture go first, and
// the sprite is then no longer drawn.
//
// The halves are taken once, at creation, from the picture as it is loaded
// then: loading another picture into the TDIB later changes the pixels drawn
// but not the centring.
#pragma once

#include "pictures/dib.h"
#include "platform/types.h"
#include "surface/spritefield.h"

#include <QPointer>

class TDIBSprite : public TSprite {
public:
    explicit TDIBSprite(TDIB* ADIB);

    // The picture with its top-left corner at ScreenPos less the halves, the
    // differences formed in 32 bits and passed on as their low 16 bits.
    // DrawDIB leaves out a picture that does not lie wholly inside the
    // buffer's margins.
    void Draw(TSpriteField* APaintBox) override;

    // Where Draw puts the picture's top-left corner for this ScreenPos.
    TPoint Corner() const;

    QPointer<TDIB> DIB;
    Word HalfWidth = 0;
    Word HalfHeight = 0;
};
