// SPDX-License-Identifier: MIT
// TGameWorld: the one way a game object, and the rules, reach what a game
// plays on.
//
// Rocks read their outlines here; saucers find the board, their pictures,
// the two ships and the game's listener here; TGame reaches its board here.
// The main window implements this interface and installs itself with
// SetWorld when it is created; a headless game (game/headless.h) does the
// same with components of its own, and tests install a small world of their
// own (tests/game/testworld.h), so the game objects build and run without
// the shell.
//
// Ownership: the world owns nothing on behalf of the game objects and the game
// objects own nothing of the world. Everything returned here belongs to the
// implementer (its components, the board's sprite list for the ships, the
// game for its listener) and lives as long as it does. The installed pointer
// is not owned either: whoever installs a world removes it (or puts back the
// one it found) before the world dies.
#pragma once

#include "platform/sysutils.h"

class TStringHolder;
class TSpriteField;
class TDIB;
class TGameEvents;
class TShip;

class TGameWorld {
public:
    virtual ~TGameWorld() = default;

    // The rock outlines, in sections "[Big]", "[Medium]" and "[Small]"
    // (the main window's strPoints).
    virtual TStringHolder& Outlines() = 0;

    // The playfield (the field of the game played).
    virtual TSpriteField& Board() = 0;

    // The saucer pictures (dibOvalith, dibBrasko, dibUs), loaded before the
    // first saucer is launched.
    virtual TDIB& OvalithPicture() = 0;
    virtual TDIB& BraskoPicture() = 0;
    virtual TDIB& UsPicture() = 0;

    // Player 1's and player 2's ship (Ship1, Ship2). Either may be null
    // between games; a game object treats a missing ship like one out of play.
    virtual TShip* Ship1() = 0;
    virtual TShip* Ship2() = 0;

    // Who hears what the sprites do on their own (a saucer firing or flying
    // off the board): the game's listener. None by default.
    virtual TGameEvents* Events() { return nullptr; }
};

// Installs the world the game objects use from now on (null removes it) and
// returns the one installed before, so a test can restore it.
TGameWorld* SetWorld(TGameWorld* world);

// The installed world. Creating a rock or a saucer with no world installed
// raises EGameWorld rather than following a null pointer.
TGameWorld& World();

// World() called before any world was installed.
class EGameWorld : public Exception {
public:
    using Exception::Exception;
};
