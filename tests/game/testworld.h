// SPDX-License-Identifier: MIT
// TTestWorld: a small stand-in for the main window, for tests of the game
// objects. It holds what the main window would: a 368 x 305 wrapping board,
// the sine tables, the rock outlines and the three saucer pictures (both read
// from shell/resources), and places for the two ships; game objects made for
// it are given it.
//
// Ownership: the world owns its components. The board's sprite list owns
// every sprite added to it, the ships included; Ship1 and Ship2 only refer to
// them. The sprites are freed before the components they refer to.
#pragma once

#include "components/stringhl.h"
#include "game/world.h"
#include "pictures/dib.h"
#include "pictures/lkuptabl.h"
#include "surface/wingpnt.h"

#include <QWidget>

class TShip;

class TTestWorld : public TGameWorld {
public:
    static constexpr Word DefaultWidth = 368;
    static constexpr Word DefaultHeight = 305;

    explicit TTestWorld(Word width = DefaultWidth, Word height = DefaultHeight);
    ~TTestWorld() override;

    TTestWorld(const TTestWorld&) = delete;
    TTestWorld& operator=(const TTestWorld&) = delete;

    TStringHolder& Outlines() override { return strPoints; }
    TSpriteField& Board() override { return board.Field(); }
    TDIB& OvalithPicture() override { return dibOvalith; }
    TDIB& BraskoPicture() override { return dibBrasko; }
    TDIB& UsPicture() override { return dibUs; }
    TShip* Ship1() override { return ship1; }
    TShip* Ship2() override { return ship2; }
    TGameEvents* Events() override { return events; }

    // A ship for player 1 or 2 as the main window makes one at a new game:
    // outline colour 137 or 30, at its start position, SpinStep 5,
    // invulnerable, on the board. Becomes Ship1 or Ship2.
    TShip* AddShip(int player);

    // Makes the board's surface (one empty frame), so that Draw can be
    // called directly and its pixels read with PixelAt.
    void MakeSurface();
    // Sets the whole buffer to 0.
    void Blank();
    // Pixels of the buffer that are not 0; with lo..hi, those in that range.
    int CountPixels(int lo = 1, int hi = 255) const;

    // The sprite list's size and membership, which stay safe to ask about a
    // sprite that has been freed.
    int SpriteCount() const { return board.SpriteList.Count(); }
    bool Listed(const TSprite* sprite) const { return board.SpriteList.IndexOf(sprite) >= 0; }

    TStringHolder strPoints;
    TLookupTable LookupTable1;
    TDIB dibOvalith;
    TDIB dibBrasko;
    TDIB dibUs;
    // The board draws into a shown window, as in the game.
    QWidget window;
    TWinGPaintBox board{&window};
    TShip* ship1 = nullptr;
    TShip* ship2 = nullptr;
    TGameEvents* events = nullptr;
};
