// SPDX-License-Identifier: MIT
// The main window's pause: P and the Pause key, the pause the program takes
// on its own in the background, the dimmed board that says who is ready, and
// the count before play goes on.
#include "shell/main.h"

#include "components/chronome.h"
#include "game/ship.h"
#include "input/keyrouter.h"
#include "shell/gamebox.h"
#include "shell/padhost.h"
#include "shell/playershortcut.h"
#include "surface/wingpnt.h"

#include "platform/keystate.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace {
// How often the pads are looked at while paused, for a player on a pad to
// say ready (a button pressed between two looks is still seen): the
// keyboard's keys come as events, and with no pad in use nothing wakes.
constexpr int PadPollMs = 250;
// Long enough to ride out the moment between one of our windows losing the
// keyboard and the next taking it.
constexpr int BackgroundDelayMs = 300;
} // namespace

void TfrmMain::AddPauseCommands()
{
    auto* pause = new QAction(tr("Pause"), this);
    pause->setObjectName(QStringLiteral("actPause"));
    pause->setShortcuts(WithPlayersModifiers({QKeyCombination(Qt::Key_P), QKeyCombination(Qt::Key_Pause)}));
    pause->setShortcutContext(Qt::WindowShortcut);
    // Holding P must not flicker the pause on and off.
    pause->setAutoRepeat(false);
    connect(pause, &QAction::triggered, this, [this] {
        AfterFrame([this] {
            if (pause_.Paused())
                ResumeGame();
            else
                PauseGame();
        });
    });
    addAction(pause);

    pauseOverlay_ = new QLabel(this);
    pauseOverlay_->setObjectName(QStringLiteral("lblPaused"));
    // Above the middle, where the ships wait at the start of a wave.
    pauseOverlay_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pauseOverlay_->setWordWrap(true);
    // See-through black over the last frame: the board dims and stays still.
    pauseOverlay_->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(0, 0, 0, 150); color: white; padding-top: 40px; }"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(11);
    font.setBold(true);
    pauseOverlay_->setFont(font);
    pauseOverlay_->hide();

    // A press that says ready is taken: it is no shot once play goes on.
    TKeyRouter::Instance().Add(TKeyRouter::TStage::PauseReadiness, this, [this](QObject* watched, QEvent* event) {
        if (event->type() != QEvent::KeyPress || !GamePaused())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        return KeyGoesTo(watched, this) && !key->isAutoRepeat() && PauseKeyPressed(VirtualKeyFromQt(key->key(), key->modifiers()));
    });

    // Wakes only for what the pause waits on in time: the next number of
    // the count, or a look at the pads.
    pauseTimer_ = new QTimer(this);
    pauseTimer_->setSingleShot(true);
    pauseTimer_->setObjectName(QStringLiteral("pauseTimer"));
    connect(pauseTimer_, &QTimer::timeout, this, [this] {
        const int elapsed = int(pauseClock_.restart());
        PausePoll(elapsed);
    });

    backgroundTimer_ = new QTimer(this);
    backgroundTimer_->setSingleShot(true);
    backgroundTimer_->setInterval(BackgroundDelayMs);
    backgroundTimer_->setObjectName(QStringLiteral("pauseInBackground"));
    connect(backgroundTimer_, &QTimer::timeout, this, [this] {
        if (appState_ != Qt::ApplicationActive && Game.InPlay)
            PauseGame();
    });
    // A pad pulled out from under a player (or its pause button) pauses too.
    if (Pads)
        Pads->OnPause = [this](bool start) {
            // Start is the pad's P: it plays on at once as well.
            if (!pause_.Paused())
                PauseGame();
            else if (start)
                ResumeGame();
        };
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { ApplicationStateChanged(state); });
}

void TfrmMain::ApplicationStateChanged(Qt::ApplicationState State)
{
    appState_ = State;
    if (State == Qt::ApplicationActive)
        backgroundTimer_->stop();
    else if (!pause_.Paused())
        backgroundTimer_->start();
}

bool TfrmMain::BoxUp() { return QApplication::activeModalWidget() != nullptr; }

TfrmMain::TPlayBreak::TPlayBreak(TfrmMain& Window, net::TAwayReason Why)
    : window_(Window),
      resume_(Window.Game.InPlay && !Window.playback_ && !Window.online_ &&
              (Window.Timer1->Enabled() || Window.GamePaused()))
{
    hold_.emplace(*Window.Timer1);
    // The box would hide half of what the board says.
    window_.pauseOverlay_->hide();
    window_.OnlineAway(Why);
}

TfrmMain::TPlayBreak::~TPlayBreak()
{
    // The pause holds the frames from here on, and must find them as play
    // had them.
    hold_.reset();
    window_.OnlineAway(net::TAwayReason::Back);
    if (resume_ && window_.Game.InPlay)
        window_.PauseGame();
}

void TfrmMain::PauseGame()
{
    if (BeforeRules())
        return AfterFrame([this] { PauseGame(); });
    // Between games there is nothing to hold; a record played back has its
    // own pause; a game with another machine cannot wait for one side (its
    // window in the background is as much in play as the other). A box over
    // the window holds the game already, and its answer is the players'
    // "ready" (a box over play pauses once it is gone: TPlayBreak).
    if (!Game.InPlay || playback_ || online_ || BoxUp())
        return;
    const bool wasPaused = pause_.Paused();
    // Only players say ready: the computer is always ready.
    pause_.Start(Ship1 && !Ship1->OutOfPlay && Game.Record.Seats[0].IsPlayer(),
                 Ship2 && !Ship2->OutOfPlay && Game.Record.Seats[1].IsPlayer());
    if (!wasPaused) {
        pauseHold_.emplace(*Timer1);
        framesWanted_ = false;
        if (OnPauseChanged)
            OnPauseChanged(true);
    }
    // A button already down when the pause begins is no "ready".
    pauseKeys_ = Pads ? Pads->Read(TFrameKeys{}) : TFrameKeys{};
    pauseClock_.start();
    ArmPauseTimer();
    ShowPause();
}

void TfrmMain::ArmPauseTimer()
{
    if (pause_.State() == TPause::TState::Counting) {
        // At the moment the number shown changes, or the count ends.
        const int left = pause_.CountLeftMs();
        pauseTimer_->start(std::max(1, left - (pause_.CountShown() - 1) * TPause::CountStepMs));
    } else if (pause_.Paused() && Pads && (Pads->Input().OnPad(1) || Pads->Input().OnPad(2))) {
        pauseTimer_->start(PadPollMs);
    } else {
        pauseTimer_->stop();
    }
}

void TfrmMain::ResumeGame()
{
    if (BeforeRules())
        return AfterFrame([this] { ResumeGame(); });
    if (!pause_.Paused() && !pauseHold_)
        return;
    pause_.Stop();
    pauseTimer_->stop();
    pauseOverlay_->hide();
    pauseHold_.reset();
    if (framesWanted_)
        Timer1->SetEnabled(true);
    framesWanted_ = false;
    if (OnPauseChanged)
        OnPauseChanged(false);
}

void TfrmMain::PausePoll(int ElapsedMs)
{
    if (!pause_.Paused())
        return;
    // The keyboard's fire keys come as events (PauseKeyPressed); here only
    // the pads' buttons.
    const TFrameKeys keys = Pads ? Pads->Read(TFrameKeys{}) : TFrameKeys{};
    // Keys typed into a box are not for the pause, and its count waits too.
    if (BoxUp()) {
        pauseKeys_ = keys;
        ArmPauseTimer();
        return;
    }
    bool changed = false;
    for (int player = 1; player <= PlayerCount; ++player) {
        const bool down = keys.Down(player, TPlayerAction::Fire);
        if (down && !pauseKeys_.Down(player, TPlayerAction::Fire) && !pause_.IsReady(player)) {
            pause_.Ready(player);
            changed = true;
        }
    }
    pauseKeys_ = keys;
    const int before = pause_.CountLeftMs();
    if (pause_.Step(ElapsedMs)) {
        ResumeGame();
        return;
    }
    if (changed || before != pause_.CountLeftMs())
        ShowPause();
    ArmPauseTimer();
}

bool TfrmMain::PauseKeyPressed(int VirtualKey)
{
    if (pause_.State() != TPause::TState::Waiting || VirtualKey == 0 || BoxUp())
        return false;
    bool taken = false;
    for (int player = 1; player <= PlayerCount; ++player)
        if (VirtualKey == Bindings.Key(player, TPlayerAction::Fire) && !pause_.IsReady(player)) {
            pause_.Ready(player);
            taken = true;
        }
    if (taken) {
        // The count starts from this moment.
        pauseClock_.start();
        ArmPauseTimer();
        ShowPause();
    }
    return taken;
}

QStringList TfrmMain::PauseLines() const
{
    if (!pause_.Paused())
        return {};
    QStringList lines{tr("Paused")};
    if (pause_.State() == TPause::TState::Counting) {
        lines << tr("Going on in %1...").arg(pause_.CountShown());
        return lines;
    }
    bool anyone = false;
    for (int player = 1; player <= PlayerCount; ++player) {
        if (!pause_.Needed(player))
            continue;
        anyone = true;
        lines << (pause_.IsReady(player)
                      ? tr("Player %1 is ready").arg(player)
                      : tr("Player %1: press %2 when ready")
                            .arg(player)
                            .arg(KeyName(Bindings.Key(player, TPlayerAction::Fire))));
    }
    lines << (anyone ? tr("or P to play on at once") : tr("P plays on"));
    return lines;
}

void TfrmMain::ShowPause()
{
    pauseOverlay_->setGeometry(board->geometry());
    // The words grow with the board, so that they read the same full screen.
    QFont font = pauseOverlay_->font();
    font.setPointSize(std::max(11, board->height() / 28));
    pauseOverlay_->setFont(font);
    pauseOverlay_->setText(PauseLines().join(u'\n'));
    pauseOverlay_->show();
    pauseOverlay_->raise();
}
