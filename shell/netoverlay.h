// SPDX-License-Identifier: MIT
// The network overlay: while a game is played online, a few lines in the
// board's top left corner tell the players how the link is doing (round
// trip, loss, frames run again, which side is ahead, the input delay and
// how the connection was made). F8 or the context menu shows and hides it;
// the choice is kept in our settings as [View] NetOverlay. Offline nothing
// of it runs.
#pragma once

#include "net/netplay.h"
#include "net/session.h"

#include <QLabel>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <utility>

class QWidget;

// Frames run again per frame over the last second: the window's ticks tell
// it the rollback's running count of replayed frames.
class TRollbackWindow {
public:
    static constexpr qint64 SpanMs = 1000;
    // After a tick at NowMs, with the count of frames replayed so far.
    void Add(qint64 NowMs, std::uint32_t ReplayedSoFar);
    // Over the ticks of the last second (0 when there were none): the mean
    // and the most frames one tick ran again.
    double Mean(qint64 NowMs) const;
    int Most(qint64 NowMs) const;

private:
    std::deque<std::pair<qint64, std::uint32_t>> ticks_; // when, frames replayed in it
    std::uint32_t last_ = 0;
};

// What the overlay shows.
struct TNetFigures {
    net::TNetSession::TLinkStats Link;
    double RollbackMean = 0;
    int RollbackMost = 0;
    double Ahead = 0; // frames this side is ahead of the other
    int InputDelay = 0;
    net::TNetSession::TWay Way = net::TNetSession::TWay::Direct;
};

// The figures of a game in play at NowMs (the rollback window's clock).
TNetFigures NetFiguresOf(const net::TNetSession& Session, const net::TNetPlay& Play, const TRollbackWindow& Rollbacks,
                         qint64 NowMs);
// The overlay's lines, in the player's language.
QStringList NetOverlayLines(const TNetFigures& Figures);
// How the connection was made, as the players read it ("hole punched").
QString WayName(net::TNetSession::TWay Way);

// [View] NetOverlay: off when there is none.
bool LoadNetOverlay();
bool SaveNetOverlay(bool On, QString* Error = nullptr);

// The lines over the board; a child of the board, which it follows into its
// corner. Never takes the mouse.
class TNetOverlay final : public QLabel {
public:
    explicit TNetOverlay(QWidget* Board);
    void Show(const TNetFigures& Figures);
};
