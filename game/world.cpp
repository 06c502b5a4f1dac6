// SPDX-License-Identifier: MIT
#include "game/world.h"

namespace {
TGameWorld* installed = nullptr;
}

// Hands back the world it replaces, possibly null, so that a caller can put it back later.
TGameWorld* SetWorld(TGameWorld* world)
{
    TGameWorld* previous = installed;
    installed = world;
    return previous;
}

TGameWorld& World()
{
    if (!installed)
        throw EGameWorld(QStringLiteral("No game world is installed."));
    return *installed;
}
