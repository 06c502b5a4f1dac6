// SPDX-License-Identifier: MIT
// THeadlessGame: a whole game with no window to show it, no widget and no
// event loop: the game's field draws into memory of its own; the caller
// hands in each frame's keys and the game plays as fast as it is asked,
// answering every box the rules want shown at once (and, unless told not
// to, starting the next game when one ends). A window that wants to watch
// (the attract mode) shows the field with a paint box of its own.
//
// It is the world and the host of its own TGame: the sine tables, the rock
// outlines and the three saucer pictures, all owned here.
//
// Ownership: everything is owned here. The field's sprite list owns the
// sprites and is emptied before the components they refer to go.
#pragma once

#include "components/stringhl.h"
#include "game/gamehost.h"
#include "game/playback.h"
#include "game/playerkeys.h"
#include "game/rules.h"
#include "game/world.h"
#include "pictures/dib.h"
#include "pictures/lkuptabl.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

// Where a headless game's outlines and pictures come from: the lines of the
// outline file and the paths of the three pictures (Qt resource paths too).
struct THeadlessAssets {
    QStringList Outlines;
    QString Ovalith;
    QString Brasko;
    QString Hallow;
};

// The outlines and pictures in a folder that holds them under the program's
// own names (points.txt, ovalith.bmp, brasko.bmp, hallow.bmp): ":/" for the
// ones the program compiles in, shell/resources/ in the source tree. Raises
// std::runtime_error when the outlines cannot be read.
THeadlessAssets AssetsIn(const QString& Folder);

class THeadlessGame final : public TGameWorld, private TGameHost {
public:
    // Raises the pictures' load error when one will not load.
    explicit THeadlessGame(const THeadlessAssets& Assets);
    ~THeadlessGame() override;

    THeadlessGame(const THeadlessGame&) = delete;
    THeadlessGame& operator=(const THeadlessGame&) = delete;

    // Begins a game from Seed.
    void Begin(std::uint32_t Seed);
    // One frame: every sprite drawn and moved, then the rules with Keys.
    void Frame(TFrameKeys Keys) { Game.Step(Keys); }
    // Begin(Seed), one Frame for each entry of Keys, and the game's checksum
    // at the end.
    std::uint64_t Play(std::uint32_t Seed, std::span<const TFrameKeys> Keys);
    // Begins Playback's game here and plays it to its end, or to the first
    // frame it does not reproduce; how it stopped.
    TPlayback::TState PlayBack(TPlayback& Playback);

    // Begin the next game as soon as one ends (as a player who always
    // answers "Play Again?" with yes).
    bool PlayOn = true;
    // Games that have ended so far.
    int GamesEnded = 0;

    TStringHolder& Outlines() override { return outlines_; }
    TPlayfield& Board() override { return Game.Field; }
    // The picture a window showing the field takes its palette from.
    TDIB& PalettePicture() { return ovalith_; }
    TDIB& OvalithPicture() override { return ovalith_; }
    TDIB& BraskoPicture() override { return brasko_; }
    TDIB& UsPicture() override { return hallow_; }
    TShip* Ship1() override { return Game.Ship1; }
    TShip* Ship2() override { return Game.Ship2; }
    TGameEvents* Events() override { return Game.Events(); }

private:
    void AnnounceWave(Integer) override {}
    void WaveReady(Integer) override {}
    void PanelsChanged() override {}
    void GameEnded(Longint, Longint) override;

    TStringHolder outlines_;
    TLookupTable table_;
    TDIB ovalith_;
    TDIB brasko_;
    TDIB hallow_;

public:
    TGame Game{*this, &table_, *this};
};
