// SPDX-License-Identifier: MIT
// Looking for sprites of one kind on a board, for tests of the game objects
// and of the whole game.
#pragma once

#include "surface/spritefield.h"

// How many sprites of class T the list holds.
template <class T>
int CountOf(const TSpriteList& list)
{
    int n = 0;
    for (int i = 0; i < list.Count(); ++i)
        n += dynamic_cast<T*>(list[i]) != nullptr;
    return n;
}

// The first sprite of class T in list order: the newest of its ZOrder, since
// a newcomer goes in front of the sprites of its ZOrder.
template <class T>
T* FirstOf(const TSpriteList& list)
{
    for (int i = 0; i < list.Count(); ++i)
        if (auto* t = dynamic_cast<T*>(list[i]))
            return t;
    return nullptr;
}
