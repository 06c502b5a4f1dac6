// SPDX-License-Identifier: MIT
#include "sprites/dibsprite.h"

// Centres a picture on the sprite's position: Draw places it at Corner, which subtracts halves
// fixed at construction.
TDIBSprite::TDIBSprite(TDIB* ADIB) : DIB(ADIB)
{
    if (ADIB) {
        // An odd size rounds down: 15 gives 7.
        HalfWidth = Word(ADIB->Width() >> 1);
        HalfHeight = Word(ADIB->Height() >> 1);
    }
}

TPoint TDIBSprite::Corner() const
{
    // May go negative: 10 less 16 gives -6.
    const Longint x = Longint(ScreenPos.X) - Longint(HalfWidth);
    const Longint y = Longint(ScreenPos.Y) - Longint(HalfHeight);
    return TPoint{Integer(x), Integer(y)};
}

void TDIBSprite::Draw(TSpriteField* APaintBox)
{
    if (!APaintBox || !DIB)
        return;
    APaintBox->DrawDIB(DIB, Corner());
}
