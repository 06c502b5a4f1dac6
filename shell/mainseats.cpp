// SPDX-License-Identifier: MIT
// The main window's side of who flies each ship: the "New game" dialog (F4
// and the context menu), the computer's keys in each frame, the panels of
// seats the players don't fly, and which scores the gallery is offered.
#include "shell/main.h"

#include "components/chronome.h"
#include "game/ship.h"
#include "input/keyrouter.h"
#include "platform/terminaltext.h"
#include "shell/gamebox.h"
#include "shell/newgame.h"
#include "shell/playershortcut.h"
#include "shell/score.h"
#include "shell/shipbadge.h"
#include "ui_main.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>

TFrameKeys TfrmMain::SeatKeys(TFrameKeys Players) { return seatPilots_.Keys(Game, Players); }

void TfrmMain::AddNewGameCommand()
{
    auto* action = new QAction(tr("New game..."), this);
    action->setObjectName(QStringLiteral("actNewGame"));
    action->setShortcuts(WithPlayersModifiers(QKeyCombination(Qt::Key_F4)));
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this] { ShowNewGameDialog(); });
    // First in the context menu: what a player looks for first.
    insertAction(actions().value(0), action);

    // The wave's "Get Ready" and "Play Again?" are where a player waits to
    // begin: F4 works over them too (the window's shortcut does not reach a
    // box), and Start answers them.
    TKeyRouter::Instance().Add(TKeyRouter::TStage::ReservedKeys, this, [this](QObject* watched, QEvent* event) {
        if (event->type() != QEvent::KeyPress || newGameBox_ == TNewGameBox::None || !ReservedKeysBox(watched))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat() || key->key() != Qt::Key_F4 ||
            (key->modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
            return false;
        ShowNewGameDialog();
        return true;
    });
}

void TfrmMain::ShowNewGameDialog()
{
    if (BeforeRules())
        return AfterFrame([this] { ShowNewGameDialog(); });
    // A record being played and a game online have seats of their own.
    if (playback_ || online_)
        return;
    QWidget* const waiting = QApplication::activeModalWidget();
    // Over any box but the two where players wait to begin, not now.
    if (waiting && (newGameBox_ == TNewGameBox::None || waiting != ReservedKeysBox(waiting)))
        return;
    std::optional<TPlayBreak> hold;
    if (!waiting)
        hold.emplace(*this);
    TNewGameDialog dialog(Seats, waiting ? waiting : static_cast<QWidget*>(this));
    if (ExecGuarded(dialog) != QDialog::Accepted)
        return;
    Seats = dialog.Seats();
    QString error;
    if (!SaveSeats(Seats, &error))
        PrintToTerminal(stderr, error);
    Game.Seats = Seats;
    if (waiting) {
        // The box's own answer: "Play Again?" is a yes; the wave's box, once
        // gone, leaves a game that is begun again (AnnounceWave).
        newGameChosen_ = true;
        if (auto* box = qobject_cast<QDialog*>(waiting))
            box->done(QMessageBox::Yes);
        return;
    }
    // Mid-game, the game in play ends as closing the window ends it: its
    // scores go to the gallery and its record is kept.
    hold->GameOver();
    hold.reset();
    if (GamePaused())
        ResumeGame();
    if (Game.InPlay)
        EndGameUnasked();
    Timer1->SetEnabled(true);
    Game.NewGame();
}

void TfrmMain::BeginChosenGame()
{
    if (!newGameChosen_)
        return;
    newGameChosen_ = false;
    // From the event loop, once the wave that was announced is set out: the
    // game it began was never played.
    QTimer::singleShot(0, this, [this] {
        if (playback_ || online_)
            return;
        if (Game.InPlay)
            EndGameUnasked();
        Timer1->SetEnabled(true);
        Game.NewGame();
    });
}

void TfrmMain::ShowSeats()
{
    const TSeats& seats = Game.Record.Seats;
    QGroupBox* const groups[] = {ui->grp1, ui->grp2};
    QLabel* const ships[] = {ui->dfShips1, ui->dfShips2};
    QLabel* const legends[2][PlayerActionCount] = {
        {ui->Label2, ui->Label3, ui->Label4, ui->Label5, ui->Label6},
        {ui->Label9, ui->Label10, ui->Label11, ui->Label12, ui->Label13},
    };
    for (int p = 0; p < PlayerCount; ++p) {
        const TSeat& seat = seats[std::size_t(p)];
        QString title = seat.IsComputer() ? ComputerTitle(seat.Level) : tr("Player %1").arg(p + 1);
        // The ship's badge goes after the title, within the box: a level's
        // name too long for that (in some languages) is left to the tooltip.
        if (seat.IsComputer() && !TShipBadge::FitsBesideTitle(groups[p], title))
            title = tr("Computer");
        groups[p]->setToolTip(seat.IsComputer() ? ComputerTitle(seat.Level) : QString());
        if (groups[p]->title() != title) {
            groups[p]->setTitle(title);
            if (auto* badge = groups[p]->findChild<TShipBadge*>(QString(), Qt::FindDirectChildrenOnly))
                badge->PlaceBesideTitle(groups[p]);
        }
        if (seat.IsNobody())
            ships[p]->setText(tr("Nobody"));
        // The keys do nothing for a ship the players don't fly.
        for (QLabel* legend : legends[p])
            legend->setEnabled(seat.IsPlayer());
    }
}

void TfrmMain::OfferScores(Longint Score1, Longint Score2, QString (&Lines)[2], QString (&Names)[2])
{
    const Longint scores[] = {Score1, Score2};
    for (int p = 0; p < PlayerCount; ++p) {
        const TSeat& seat = Game.Record.Seats[std::size_t(p)];
        if (seat.IsPlayer()) {
            Lines[p] = Scores->AddScore(scores[p], QString::number(p + 1), &Names[p]);
        } else if (seat.IsComputer()) {
            Names[p] = ComputerTitle(seat.Level);
            Lines[p] = Scores->AddComputerScore(scores[p], int(seat.Level));
        }
    }
}
