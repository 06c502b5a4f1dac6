// SPDX-License-Identifier: MIT
// The main window's part in a game with another machine.
//
// The host is player 1, the other machine player 2; each plays with its own
// keyboard (either player's keys) or pad. Every tick the window hands its
// player's keys to the rollback, which runs the frames the other side's
// keys allow: a frame run again is drawn but not presented, and what it
// changed of the sound (a shot the other player fired, one they never did)
// is put right by the game's adapter before the next frame; while the other
// side is too far behind, no frame runs and a banner says so. The boxes of a local game (the wave, game over) are banners here: the
// other machine would not wait for them.
//
// The end: the game is over for both once both sides' checksums agree past
// its last frame; a quit, a lost connection or a desync ends it at once.
// Either way each side offers its own player's score to its own gallery and
// keeps the record of the whole game, both players' keys as they were
// played for good, so that it verifies like any other; a desync's record is
// kept and named for diagnosis. A connection lost for good may instead
// leave the game to be played on here against the computer (standin.cpp).
#include "shell/onlineplay.h"

#include "components/chronome.h"
#include "components/stringhl.h"
#include "game/rulesdata.h"
#include "game/ship.h"
#include "input/keyrouter.h"
#include "pictures/lkuptabl.h"
#include "platform/random.h"
#include "platform/terminaltext.h"
#include "shell/framehold.h"
#include "shell/gamebox.h"
#include "shell/onlinedialog.h"
#include "shell/onlinerematch.h"
#include "shell/padhost.h"
#include "shell/playershortcut.h"
#include "shell/records.h"
#include "shell/score.h"
#include "surface/wingpnt.h"

#include <QCoreApplication>
#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {
// Ticks without a frame before the players are told the game waits.
constexpr int WaitsBeforeBanner = 5;
// Silence from the other machine before the banner counts it.
constexpr std::uint32_t SilenceShownMs = 2000;
// How long the players read that the computer took over.
constexpr int StandInBannerMs = 6000;

// A finished session, serviced on until the other side has what this side
// sent last (its checksums, its quit) and the connection has closed,
// whatever box is up here meanwhile: the other side ends on what it hears,
// not on a silence. Goes by itself, after a while at the latest.
class TSessionLinger final : public QObject {
public:
    TSessionLinger(std::unique_ptr<net::TNetSession> Session, QObject* Parent)
        : QObject(Parent), session_(std::move(Session))
    {
        timer_.callOnTimeout(this, [this] {
            session_->Service();
            if (session_->Settled() || ++ticks_ > MaxTicks) {
                timer_.stop();
                deleteLater();
            }
        });
        timer_.start(TickMs);
    }

private:
    static constexpr int TickMs = 20;
    static constexpr int MaxTicks = 10000 / TickMs;
    std::unique_ptr<net::TNetSession> session_;
    QTimer timer_;
    int ticks_ = 0;
};
} // namespace

void TfrmMain::AddOnlineEntry()
{
    auto* online = new QAction(tr("Play online..."), this);
    online->setObjectName(QStringLiteral("actOnline"));
    online->setShortcuts(WithPlayersModifiers(QKeyCombination(Qt::Key_F3)));
    online->setShortcutContext(Qt::WindowShortcut);
    connect(online, &QAction::triggered, this, [this] {
        AfterFrame([this] {
            if (!online_ && !playback_ && !InTick)
                ShowOnlineDialog();
        });
    });
    addAction(online);

    // The network overlay: its figures come from the play, so offline there
    // is nothing to show and nothing runs for it.
    auto* overlay = new QAction(tr("Network overlay"), this);
    overlay->setObjectName(QStringLiteral("actNetOverlay"));
    overlay->setShortcuts(WithPlayersModifiers(QKeyCombination(Qt::Key_F8)));
    overlay->setShortcutContext(Qt::WindowShortcut);
    overlay->setAutoRepeat(false); // held, it shows or hides once
    overlay->setCheckable(true);
    overlay->setChecked(LoadNetOverlay());
    connect(overlay, &QAction::toggled, this, [this](bool on) {
        QString error;
        if (!SaveNetOverlay(on, &error))
            PrintToTerminal(stderr, error);
        UpdateNetOverlay(true);
    });
    addAction(overlay);
    // F8 while one of the game's boxes is up, as F1 and F11 are.
    TKeyRouter::Instance().Add(TKeyRouter::TStage::ReservedKeys, overlay, [overlay](QObject* watched, QEvent* event) {
        if (event->type() != QEvent::KeyPress || !ReservedKeysBox(watched))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F8 || key->isAutoRepeat() || (key->modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
            return false;
        overlay->toggle();
        return true;
    });
}

void TfrmMain::EnableOfflineEntries(bool On)
{
    // F4, F3 and P do nothing online (the seats, the session and the pace
    // are the two machines'); the menu shows it rather than offering them.
    for (const char* name : {"actNewGame", "actOnline", "actPause"})
        if (auto* entry = findChild<QAction*>(QLatin1String(name)))
            entry->setEnabled(On);
}

void TfrmMain::UpdateNetOverlay(bool Now)
{
    if (!online_ || !online_->Play)
        return;
    TOnline& o = *online_;
    constexpr qint64 EveryMs = 250;
    const qint64 now = o.Clock.elapsed();
    if (!Now && now - o.OverlayAt < EveryMs)
        return;
    o.OverlayAt = now;
    const auto* wanted = findChild<QAction*>(QStringLiteral("actNetOverlay"));
    if (!wanted || !wanted->isChecked()) {
        o.Overlay.reset();
        return;
    }
    if (!o.Overlay)
        o.Overlay = std::make_unique<TNetOverlay>(board);
    o.Overlay->Show(NetFiguresOf(*o.Session, *o.Play, o.Rollbacks, now));
}

void TfrmMain::RequestOnlineAtStart(const TOnlineRequest& Request)
{
    onlineAtStart_ = std::make_unique<TOnlineRequest>(Request);
}

void TfrmMain::ShowOnlineDialog()
{
    TOnlineRequest request = RememberedOnlineRequest();
    if (onlineAtStart_) {
        // The command line's address and port, the delay last chosen.
        const int delay = request.InputDelay;
        request = *onlineAtStart_;
        request.InputDelay = delay;
        onlineAtStart_.reset();
    }
    TFrameHold hold(*Timer1);
    // A local game in play ends as a closed window ends it: both scores
    // offered, its record kept.
    if (Game.InPlay) {
        if (!AskGameQuestion(this, tr("End this game and play online?")))
            return;
        closingGame_ = true;
        const auto done = qScopeGuard([this] { closingGame_ = false; });
        Game.EndOfGame();
    }
    TOnlineDialog dialog(request, RulesChecksum(strPoints->Strings(), *LookupTable1), this);
    if (dialog.exec() != QDialog::Accepted) {
        // Back to a game at this machine, from a fresh seed.
        if (!Game.InPlay) {
            Randomize();
            Game.Seats = Seats;
            Game.NewGame();
        }
        return;
    }
    StartOnline(dialog.TakeSession());
}

void TfrmMain::StartOnline(std::unique_ptr<net::TNetSession> Session)
{
    auto o = std::make_unique<TOnline>();
    o->Session = std::move(Session);
    // Both sides begin the same game from the host's seed.
    const std::uint32_t seed = o->Session->Seed();
    online_ = std::move(o);
    EnableOfflineEntries(false);
    // One player at each machine, whatever seats the games here have.
    Game.Seats = {};
    Game.NewGame(seed);
    online_->Sim = std::make_unique<net::TGameSimulation>(
        Game, [this](TFrameKeys keys, bool present) { OnlineFrame(keys, present); });
    online_->Play = std::make_unique<net::TNetPlay>(*online_->Session, *online_->Sim);
    connect(&online_->Service, &QTimer::timeout, this, [this] {
        if (!online_ || InTick || Timer1->Enabled())
            return;
        if (online_->Play && online_->Play->IdlesNow())
            OnlineIdle();
        else
            online_->Session->Service();
    });
    online_->Service.start(50);
    online_->Clock.start();
    online_->FrameMs = Timer1->Interval();
    Timer1->SetEnabled(true);
}

QString TfrmMain::OnlineTitle() const
{
    if (!online_)
        return QString();
    QString way;
    switch (online_->Session->Way()) {
    case net::TNetSession::TWay::Direct:
        way = tr(", direct");
        break;
    case net::TNetSession::TWay::HolePunched:
        way = tr(", hole punched");
        break;
    case net::TNetSession::TWay::Relayed:
        way = tr(", relayed");
        break;
    case net::TNetSession::TWay::PortMapped:
        way = tr(", port opened by the router");
        break;
    }
    return tr(" - online, player %1, input delay %2")
               .arg(online_->Session->LocalPlayer())
               .arg(online_->Session->InputDelay()) +
           way;
}

bool TfrmMain::OnlineReplaying() const { return online_ && online_->Sim && online_->Sim->Replaying(); }

void TfrmMain::OnlineFrame(TFrameKeys Keys, bool Present)
{
    onlineKeys_ = Keys;
    RunFrame(Present);
}

void TfrmMain::OnlineTick()
{
    TOnline& o = *online_;
    if (o.Leaving) {
        o.Play->Quit();
        FinishOnline();
        return;
    }
    // Either player's keys, or either pad: this machine has one player.
    const TFrameKeys keys = Pads->Read(ReadKeyboard());
    const auto local = std::uint8_t((keys.Bits | keys.Bits >> PlayerActionCount) & ((1u << PlayerActionCount) - 1));
    const net::TNetPlay::TTick tick = o.Play->Tick(local);
    o.Rollbacks.Add(o.Clock.elapsed(), o.Play->Rollback().ReplayedFrames());
    UpdateNetOverlay(false);
    if (const int interval = o.FrameMs + o.Play->HoldMs(o.FrameMs); Timer1->Interval() != interval)
        Timer1->SetInterval(Word(interval));
    o.Waits = tick == net::TNetPlay::TTick::Waiting ? o.Waits + 1 : 0;
    ShowOtherAway(o.Waits >= WaitsBeforeBanner);
    const bool over = !Game.InPlay && o.Play->Rollback().AgreedFrames() >= Game.Record.FrameCount();
    if (over || tick == net::TNetPlay::TTick::Ended)
        FinishOnline();
}

void TfrmMain::ShowOtherAway(bool Waiting)
{
    TOnline& o = *online_;
    QString text;
    if (const auto why = o.Play->OtherAway()) {
        const int other = 3 - o.Session->LocalPlayer();
        QString who;
        switch (*why) {
        case net::TAwayReason::Controls:
            who = tr("Player %1 is setting the controls").arg(other);
            break;
        case net::TAwayReason::Gallery:
            who = tr("Player %1 is looking at the gallery").arg(other);
            break;
        case net::TAwayReason::Leaving:
            who = tr("Player %1 is asked whether to leave the game").arg(other);
            break;
        default:
            who = tr("Player %1 has a box open").arg(other);
            break;
        }
        // Counted from when the word came: the other side counts from its
        // box, a one-way trip earlier, and then runs its frames on.
        const int left = (o.Play->AwayLimitMs - o.Play->OtherAwayMs() + 999) / 1000;
        text = Waiting && left > 0 ? tr("%1. The game goes on without them in %2 s.").arg(who).arg(left)
                                   : tr("%1. Their ship idles until they are back.").arg(who);
    } else if (Waiting) {
        text = tr("Waiting for the other player...");
        // A silence past a few round trips is a line in trouble or a
        // machine stopped: the players see how long until it is given up.
        if (const auto silent = o.Session->SilentMs(); silent >= SilenceShownMs)
            text += QLatin1Char('\n') + tr("Nothing has come from it for %1 s; the game ends after %2 s of that.")
                                             .arg(silent / 1000)
                                             .arg(net::TNetSession::LostAfterMs / 1000);
    }
    if (text != o.Banner) {
        // While the game goes on, along the bottom, out of the way of play
        // (and of the network overlay in the top corner).
        ShowBanner(text, 0, !Waiting);
        o.Banner = text;
    }
}

void TfrmMain::OnlineAway(net::TAwayReason Why)
{
    if (!online_ || !online_->Play)
        return;
    TOnline& o = *online_;
    if (Why != net::TAwayReason::Back)
        o.Away.push_back(Why);
    else if (!o.Away.empty())
        o.Away.pop_back();
    if (o.Away.empty())
        o.IdleFrames = 0;
    o.Play->SetAway(o.Away.empty() ? net::TAwayReason::Back : o.Away.back());
}

void TfrmMain::OnlineIdle()
{
    // Behind the box, at the game's pace: the frames due since the idling
    // began, a few at most at once. The end, should it come, waits for the
    // box to go (the next tick finds it).
    TOnline& o = *online_;
    if (o.IdleFrames == 0)
        o.IdleClock.start();
    const qint64 due = o.IdleClock.elapsed() / std::max(1, o.FrameMs) + 1;
    InTick = true;
    const auto done = qScopeGuard([this] { InTick = false; });
    for (int i = 0; i < 3 && o.IdleFrames < due; ++i) {
        ++o.IdleFrames;
        if (o.Play->Tick(0) == net::TNetPlay::TTick::Ended)
            break;
    }
}

void TfrmMain::OnlineClose(QCloseEvent* Event)
{
    Event->ignore();
    if (online_->Leaving)
        return;
    TFrameHold hold(*Timer1);
    OnlineAway(net::TAwayReason::Leaving);
    const auto back = qScopeGuard([this] { OnlineAway(net::TAwayReason::Back); });
    if (!AskGameQuestion(this, tr("Leave the game with the other player?")))
        return;
    online_->Leaving = true;
    online_->CloseAfter = true;
}

void TfrmMain::FinishOnline()
{
    TOnline& o = *online_;
    Timer1->SetEnabled(false);
    Timer1->SetInterval(Word(o.FrameMs));
    o.Service.stop();
    const net::TRollback& rollback = o.Play->Rollback();
    const bool over = !Game.InPlay && rollback.AgreedFrames() >= Game.Record.FrameCount();
    if (over)
        o.Session->Quit(net::TQuit{net::TQuitReason::GameOver, Game.Record.FrameCount()});
    else if (o.Session->State() == net::TNetSession::TState::Playing)
        o.Play->Quit();
    // (Nothing is said when the session has ended already, or the other
    // side has said the game is over.)
    const net::TEnd end = o.Session->Ending();
    const bool desync = rollback.Desynced() || end.Kind == net::TSessionEnd::Desync ||
                        end.Kind == net::TSessionEnd::ChecksumMismatch;
    QString why = over ? tr("* * G A M E   O V E R * *") : OnlineEndText(end);
    // A connection lost for good leaves this player a game in play, if
    // their ship is still in it: they may play it on against the computer
    // (standin.cpp), from the frame both sides end on. Either way the part
    // both played is the record the end below would have kept.
    bool backToEnd = over;
    std::optional<TGameRecord> part;
    std::optional<TPilotLevel> standIn;
    // The frame both end on may lie further back than this machine still
    // keeps a state for (a quit over a very slow line, or one that came
    // seconds late): the game then stands a little past it, and the
    // player is told that the two records differ.
    const auto sayWhereItStands = [this](std::uint32_t endFrame, std::uint32_t standsAt) {
        if (standsAt != endFrame)
            PrintToTerminal(stderr, tr("The game could not be taken back to frame %1, where both machines end it: "
                                       "this machine's record runs on to frame %2.")
                                        .arg(endFrame)
                                        .arg(standsAt));
    };
    if (!over && !desync && end.Kind == net::TSessionEnd::ConnectionLost && !o.CloseAfter) {
        backToEnd = true;
        const std::uint32_t endFrame = o.Play->EndFrame();
        part = o.Sim->PlayOnFrom(rollback, endFrame);
        sayWhereItStands(endFrame, o.Sim->Frame());
        if (part) {
            const TShip* mine = o.Session->LocalPlayer() == 1 ? Game.Ship1 : Game.Ship2;
            ShowBanner(QString(), 0);
            if (!mine || mine->OutOfPlay || !(standIn = AskToPlayOn(why))) {
                Game.EndOfGame();
                part.reset();
            }
        }
    }
    // The frames since the last both sides had were run on a guess: the
    // game goes back to the frame both end on, and ends there.
    if (!backToEnd) {
        const std::uint32_t endFrame = o.Play->EndFrame();
        if (!o.Sim->EndAt(rollback, endFrame))
            sayWhereItStands(endFrame, o.Sim->Frame());
    }
    const int player = o.Session->LocalPlayer();
    const bool closeAfter = o.CloseAfter;
    ShowBanner(QString(), 0);
    o.Overlay.reset();
    // The play goes first, so that the sound has its listener back.
    o.Play.reset();
    o.Sim.reset();
    // A desync's record is kept on each machine; each tells the other the
    // name it kept it as, so that the players can bring both together.
    QString keptAs, keptError;
    std::optional<QString> otherKept;
    if (desync) {
        TGameRecord record = Game.Record;
        record.GameVersion = records::GameVersion().toStdString();
        keptAs = records::Save(record, &keptError);
        o.Session->TellRecordKept(keptAs.toStdString());
        // (Bounded by the session: a few seconds at most, and none with an
        // older peer, which closes at once.)
        while (o.Session->AwaitingRecordKept()) {
            o.Session->Service();
            if (o.Session->AwaitingRecordKept())
                QThread::msleep(5);
        }
        // The other machine's word: shown, cleaned and cut, never a path.
        if (const auto& other = o.Session->OtherRecordKept())
            otherKept = ForTerminal(QString::fromUtf8(other->data(), qsizetype(other->size())),
                                    qsizetype(net::MaxKeptNameLength));
    }
    // A game over keeps the connection for the question of another game,
    // serviced through the boxes that come first.
    std::unique_ptr<net::TNetSession> kept;
    if (o.Session->State() == net::TNetSession::TState::AfterGame && !closeAfter)
        kept = std::move(o.Session);
    else
        new TSessionLinger(std::move(o.Session), this);
    std::optional<TSessionService> service;
    if (kept)
        service.emplace(*kept);

    QString lines[2], names[2];
    if (desync) {
        const QString here = keptAs.isEmpty() ? keptError : keptAs;
        if (!otherKept)
            why = tr("The two games went different ways and were stopped. This machine's record of the game "
                     "was kept for diagnosis as %1; the other machine kept its own.")
                      .arg(here);
        else if (otherKept->isEmpty())
            why = tr("The two games went different ways and were stopped. This machine's record of the game "
                     "was kept for diagnosis as %1; the other machine could not keep its own.")
                      .arg(here);
        else
            why = tr("The two games went different ways and were stopped. This machine's record of the game "
                     "was kept for diagnosis as %1; the other machine kept its own as %2.")
                      .arg(here, *otherKept);
        why += QLatin1Char(' ') + OnlineDesyncDetail(end);
    } else if (standIn) {
        names[player - 1] = QCoreApplication::translate("TfrmScores", "Player %1").arg(player);
        names[2 - player] = tr("Player %1 (online)").arg(3 - player);
        KeepOnlinePart(*part, names);
    } else {
        // Both scores of the game reach this machine's gallery; only this
        // machine's player is asked for a name here (the other one is asked
        // on theirs).
        lines[player - 1] = Scores->AddScore(PlayerScore[player], QString::number(player), &names[player - 1],
                                             RememberedOnlineName());
        // (A box cancelled gives the player's number, which is no name.)
        if (!lines[player - 1].isEmpty() &&
            names[player - 1] != QCoreApplication::translate("TfrmScores", "Player %1").arg(player))
            RememberOnlineName(names[player - 1]);
        const int other = 3 - player;
        names[other - 1] = tr("Player %1 (online)").arg(other);
        lines[other - 1] = Scores->AddNamedScore(PlayerScore[other], names[other - 1]);
        KeepRecord(lines, names);
    }
    online_.reset();
    EnableOfflineEntries(true);
    setWindowTitle(QStringLiteral("Zarnok - Velmora Edition"));
    if (standIn) {
        PlayOnAgainstComputer(player, *standIn);
        // The game goes on in the wave it was in (Wave is the next one's).
        ShowWaveTitle(Integer(Game.Wave - 1));
        ShowBanner(tr("The computer flies player %1's ship from here on.").arg(3 - player), StandInBannerMs);
        return;
    }
    if (closeAfter) {
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    ShowGameMessage(this, why);
    if (!desync)
        ExecGuarded(*Scores);
    if (kept) {
        service.reset();
        // The host chooses the next seed as it chose the first.
        QString whyNot;
        if (AskForAnotherGame(this, *kept, std::uint32_t(std::random_device{}()), &whyNot)) {
            StartOnline(std::move(kept));
            return;
        }
        if (!whyNot.isEmpty())
            ShowGameMessage(this, whyNot);
        new TSessionLinger(std::move(kept), this);
    }
    // A game at this machine again, from a fresh seed.
    Timer1->SetEnabled(true);
    Randomize();
    Game.Seats = Seats;
    Game.NewGame();
}

void TfrmMain::ShowBanner(const QString& Text, int Ms, bool Low)
{
    auto* banner = findChild<QLabel*>(QStringLiteral("lblBanner"));
    if (!banner) {
        banner = new QLabel(board);
        banner->setObjectName(QStringLiteral("lblBanner"));
        banner->setTextFormat(Qt::PlainText);
        banner->setAlignment(Qt::AlignCenter);
        banner->setStyleSheet(QStringLiteral("color: white; background: rgba(0, 0, 0, 160); font-weight: bold;"));
        banner->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (Text.isEmpty()) {
        banner->hide();
        return;
    }
    banner->setText(Text);
    // A longer text takes two lines rather than running off the board.
    banner->setWordWrap(true);
    const int height = std::max(40, banner->heightForWidth(board->width()) + 8);
    banner->setGeometry(0, Low ? board->height() - height : board->height() / 2 - height / 2, board->width(), height);
    banner->show();
    banner->raise();
    if (Ms > 0)
        QTimer::singleShot(Ms, banner, [banner, Text] {
            if (banner->text() == Text)
                banner->hide();
        });
}
