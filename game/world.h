// SPDX-License-Identifier: MIT
// TGameWorld: what the game objects and the rules of one game play with,
// handed to each that needs it (the game, a rock, a saucer): the rock
// outlines, the field, the saucer pictures, the two ships and the game's
// listener. There is no world for the program as a whole: two games side by
// side (the attract mode over a waiting game, a record checked beside one
// played) each have their own.
//
// The main window implements this interface for its game; a headless game
// (game/headless.h) does the same with components of its own, and tests use
// a small world of their own (tests/game/testworld.h), so the game objects
// build and run without the shell.
//
// Ownership: the world owns nothing on behalf of the game objects and the game
// objects own nothing of the world. Everything returned here belongs to the
// implementer (its components, the field's sprite list for the ships, the
// game for its listener) and lives as long as it does; a game object that
// keeps its world outlives it never (the world's field owns the object).
#pragma once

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
