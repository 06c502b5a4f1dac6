// SPDX-License-Identifier: MIT
// What the main window keeps while its game is played with another
// machine: the session, the rollback over the window's game, the banner
// over the board and how the game is to end.
//
// Ownership: owned by the window (TfrmMain::online_). The session outlives
// the play and the rollback's simulation, which refer to it and to the
// window's game.
#pragma once

#include "net/gamesimulation.h"
#include "net/netplay.h"
#include "net/session.h"
#include "shell/main.h"
#include "shell/netoverlay.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

struct TfrmMain::TOnline {
    std::unique_ptr<net::TNetSession> Session;
    std::unique_ptr<net::TGameSimulation> Sim;
    std::unique_ptr<net::TNetPlay> Play;
    // Keeps the connection alive while the frames are held (a box is up).
    QTimer Service;
    // Ticks in a row the other side has not let a frame run.
    int Waits = 0;
    // The frame timer's own interval; a tick waits a little longer while
    // this side runs ahead of the other.
    int FrameMs = 20;
    // The network overlay's figures, and the overlay while it is shown.
    QElapsedTimer Clock;
    TRollbackWindow Rollbacks;
    qint64 OverlayAt = 0;
    std::unique_ptr<TNetOverlay> Overlay;
    // The boxes up over the game, innermost last: the other side is told of
    // the innermost.
    std::vector<net::TAwayReason> Away;
    // Frames run behind a box (its ship idling), and since when.
    QElapsedTimer IdleClock;
    qint64 IdleFrames = 0;
    // What the banner says for the online game (empty: nothing).
    QString Banner;
    bool Leaving = false;      // the player asked to leave
    bool CloseAfter = false;   // ... by closing the window
};
