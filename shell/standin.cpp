// SPDX-License-Identifier: MIT
// A game online whose connection is lost for good: the player left at this
// machine may play it on, the computer flying the other ship from the frame
// both machines ended on. The record of the part both played is kept as it
// is (the same game on both machines); the game played on is a local game
// from there, its record the whole game with the stand-in in it, its
// scores offered to the gallery as a local game's are.
#include "game/pilotrun.h"
#include "platform/appsettings.h"
#include "platform/terminaltext.h"
#include "shell/gamebox.h"
#include "shell/main.h"
#include "shell/newgame.h"
#include "shell/records.h"

#include <QMessageBox>
#include <QPushButton>
#include <QGuiApplication>

namespace {
// The level last chosen, as [Seats] keeps a computer's seat.
const QString KeyStandIn = QStringLiteral("Online/StandIn");

TPilotLevel RememberedStandInLevel()
{
    const QVariant value = OpenAppSettings()->value(KeyStandIn);
    if (value.isValid()) {
        if (const auto seat = SeatFromSetting(value.toString()); seat && seat->IsComputer())
            return seat->Level;
        PrintToTerminal(stderr, QCoreApplication::translate("StandIn", "[Online] StandIn=%1 is not a computer's "
                                                                       "level; the box offers the medium one first.")
                                    .arg(ForTerminal(value.toString())));
    }
    return TPilotLevel::Medium;
}
} // namespace

std::optional<TPilotLevel> TfrmMain::AskToPlayOn(const QString& Why)
{
    QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                    Why + QStringLiteral("\n\n") + tr("Play on against the computer?"), QMessageBox::No, this);
    box.setTextFormat(Qt::PlainText);
    LetReservedKeysThrough(&box);
    const TPilotLevel remembered = RememberedStandInLevel();
    QPushButton* levels[PilotLevelCount] = {};
    for (int l = 0; l < PilotLevelCount; ++l) {
        levels[l] = box.addButton(ComputerTitle(TPilotLevel(l)), QMessageBox::YesRole);
        if (TPilotLevel(l) == remembered)
            box.setDefaultButton(levels[l]);
    }
    box.setEscapeButton(QMessageBox::No);
    ExecGuarded(box);
    for (int l = 0; l < PilotLevelCount; ++l)
        if (box.clickedButton() == levels[l]) {
            if (!SaveAppSetting(KeyStandIn, SeatSetting(TSeat::Computer(TPilotLevel(l)))))
                PrintToTerminal(stderr, tr("The computer's level for a game played on was not kept in %1.")
                                            .arg(OpenAppSettings()->fileName()));
            return TPilotLevel(l);
        }
    return std::nullopt;
}

void TfrmMain::KeepOnlinePart(TGameRecord Part, const QString (&Names)[2])
{
    // No gallery line refers to it (the scores go in at the end of the game
    // played on, whose record holds this part too): kept among the recent
    // records, as a game with no score is.
    // Lost before the first whole second both had: nothing both played.
    if (Part.FrameCount() == 0)
        return;
    Part.GameVersion = records::GameVersion().toStdString();
    for (int p = 0; p < PlayerCount; ++p)
        Part.Names[p] = Names[p].toStdString();
    QString error;
    if (records::Save(Part, &error).isEmpty())
        PrintToTerminal(stderr, QStringLiteral("the record of the game both played online was not kept: ") + error);
}

void TfrmMain::PlayOnAgainstComputer(int Player, TPilotLevel Level)
{
    StandIn(Game, 3 - Player, Level);
    // The games after this one have this machine's seats again.
    Game.Seats = Seats;
    ShowSeats();
    Timer1->SetEnabled(true);
}
