// SPDX-License-Identifier: MIT
#include "shell/netoverlay.h"

#include "platform/appsettings.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
// Measures how many frames the ticks of the last second had to run again and shows that, with the
// link's other figures, as text on the board. The window's ticks feed TRollbackWindow,
// NetFiguresOf gathers its mean and peak into one TNetFigures with what the session and the play
// report, and Show turns that into lines. The rollback figures hold only if Add and the reads use
// the same millisecond clock. Whether the players want the overlay is kept in the settings under
// this key.
const char* const SettingsKey = "View/NetOverlay";
} // namespace

// Turns a running total into frames per tick by taking off the total before: after 40, a total of
// 43 adds 3, and a total of 2, being smaller, adds 2.
void TRollbackWindow::Add(qint64 NowMs, std::uint32_t ReplayedSoFar)
{
    // A new rollback (a new game) counts from nothing again.
    const std::uint32_t frames = ReplayedSoFar >= last_ ? ReplayedSoFar - last_ : ReplayedSoFar;
    last_ = ReplayedSoFar;
    ticks_.emplace_back(NowMs, frames);
    // A tick exactly SpanMs old goes too: at 6000 the one from 5000 is dropped.
    while (!ticks_.empty() && ticks_.front().first <= NowMs - SpanMs)
        ticks_.pop_front();
}

// Checks each tick's age again, since only Add drops old ones and its last call may be long past.
double TRollbackWindow::Mean(qint64 NowMs) const
{
    double sum = 0;
    int n = 0;
    for (const auto& [when, frames] : ticks_)
        if (when > NowMs - SpanMs)
            sum += frames, ++n;
    return n ? sum / n : 0;
}

int TRollbackWindow::Most(qint64 NowMs) const
{
    std::uint32_t most = 0;
    for (const auto& [when, frames] : ticks_)
        if (when > NowMs - SpanMs)
            most = std::max(most, frames);
    return int(most);
}

TNetFigures NetFiguresOf(const net::TNetSession& Session, const net::TNetPlay& Play, const TRollbackWindow& Rollbacks,
                         qint64 NowMs)
{
    TNetFigures f;
    f.Link = Session.Link();
    f.RollbackMean = Rollbacks.Mean(NowMs);
    f.RollbackMost = Rollbacks.Most(NowMs);
    f.Ahead = Play.Ahead();
    f.InputDelay = Session.InputDelay();
    f.Way = Session.Way();
    return f;
}

QString WayName(net::TNetSession::TWay Way)
{
    using W = net::TNetSession::TWay;
    switch (Way) {
    case W::Direct:
        return QCoreApplication::translate("TNetOverlay", "direct");
    case W::PortMapped:
        return QCoreApplication::translate("TNetOverlay", "port opened by the router");
    case W::HolePunched:
        return QCoreApplication::translate("TNetOverlay", "hole punched");
    case W::Relayed:
        return QCoreApplication::translate("TNetOverlay", "relayed");
    }
    return {};
}

QStringList NetOverlayLines(const TNetFigures& F)
{
    return {
        QCoreApplication::translate("TNetOverlay", "Round trip: %1 ms").arg(F.Link.RoundTripMs),
        QCoreApplication::translate("TNetOverlay", "Loss: %1 %").arg(F.Link.LossPercent, 0, 'f', 1),
        QCoreApplication::translate("TNetOverlay", "Rollback (last second): %1 mean, %2 most frames").arg(F.RollbackMean, 0, 'f', 1).arg(F.RollbackMost),
        QCoreApplication::translate("TNetOverlay", "Frame advantage: %1").arg(F.Ahead, 0, 'f', 1),
        QCoreApplication::translate("TNetOverlay", "Input delay: %1").arg(F.InputDelay),
        QCoreApplication::translate("TNetOverlay", "Connection: %1").arg(WayName(F.Way)),
    };
}

bool LoadNetOverlay()
{
    return OpenAppSettings()->value(QLatin1String(SettingsKey), false).toBool();
}

bool SaveNetOverlay(bool On, QString* Error)
{
    if (SaveAppSetting(QLatin1String(SettingsKey), On))
        return true;
    if (Error)
        *Error = QCoreApplication::translate("TNetOverlay", "The network overlay setting could not be saved to %1.").arg(AppSettingsFileName());
    return false;
}

TNetOverlay::TNetOverlay(QWidget* Board) : QLabel(Board)
{
    setObjectName(QStringLiteral("lblNetOverlay"));
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Small and see-through: the rocks stay visible beneath it.
    QFont small = font();
    // A font set in pixels reports -1 here and so gets 6 points; 9 points become 7.2.
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
    setFont(small);
    setStyleSheet(QStringLiteral("color: rgb(200, 255, 200); background: rgba(0, 0, 0, 110); padding: 2px;"));
    hide();
}

void TNetOverlay::Show(const TNetFigures& Figures)
{
    setText(NetOverlayLines(Figures).join(QLatin1Char('\n')));
    adjustSize();
    move(4, 4);
    if (!isVisible())
        show();
    // Keeps the label above children of the board that were created or raised after it.
    raise();
}
