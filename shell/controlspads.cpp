// SPDX-License-Identifier: MIT
// The Controls dialog's side of the game pads: per player "Keyboard" or one
// of the connected pads, and the pad's buttons caught like keys.
#include "shell/controls.h"

#include "platform/appsettings.h"
#include "platform/keystate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

// Connects the dialog to the game's pads through padChoice_, a working copy per player that
// AddPadRows fills and SavePads writes back. AddPadRows comes first, since it makes the lists that
// FillInputChoices fills and starts the timer behind PollPads. Each poll refreshes the lists when
// Poll reports something and, while a player's pad button is being asked for, hands a press from
// that pad to PadPressed. ChooseInput moves a player between keyboard and pads, ending any capture
// or test first.
void TPlayerControls::ShowPadButtons(const TPadBindings& bindings)
{
    for (int a = 0; a < PlayerActionCount; ++a)
        buttons_[a]->setText(TPadInput::ButtonLabel(bindings[TPlayerAction(a)]));
}

void TfrmControls::AddPadRows()
{
    for (int p = 1; p <= PlayerCount; ++p) {
        TPadChoice& choice = padChoice_[p - 1];
        choice.Guid = pads_->PlayerPad(p);
        choice.Name = pads_->PlayerPadName(p);
        choice.Bindings = pads_->Bindings(p);

        TPlayerControls* part = players_[p - 1];
        auto* label = new QLabel(tr("Input"), part);
        auto* combo = new QComboBox(part);
        combo->setObjectName(QStringLiteral("Player%1Input").arg(p));
        label->setBuddy(combo);
        // Read once for both widgets, since adding the label makes the grid longer: with five
        // action rows, 0 to 4, both go in row 5, while a second reading would give 6.
        const int row = part->Rows()->rowCount();
        part->Rows()->addWidget(label, row, 0);
        part->Rows()->addWidget(combo, row, 1);
        inputChoice_[p - 1] = combo;
        // activated comes when the player picks a line, not when FillInputChoices sets the index,
        // so a refill does not count as a choice.
        connect(combo, &QComboBox::activated, this, [this, p](int index) {
            ChooseInput(p, inputChoice_[p - 1]->itemData(index).toString());
        });
    }
    FillInputChoices();

    // Pads come and go while the dialog is open, and a button being caught
    // comes from them: they are read as often as in play.
    padTimer_ = new QTimer(this);
    connect(padTimer_, &QTimer::timeout, this, &TfrmControls::PollPads);
    // Every 20 ms, so about 50 polls a second.
    padTimer_->start(20);
}

// Rebuilds both lists from the pads connected now. A chosen pad that is unplugged keeps a line of
// its own, so its player's choice is not lost.
void TfrmControls::FillInputChoices()
{
    const std::vector<TPadInput::TPad> connected = pads_->Pads();
    for (int p = 1; p <= PlayerCount; ++p) {
        QComboBox* combo = inputChoice_[p - 1];
        const TPadChoice& choice = padChoice_[p - 1];
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItem(tr("Keyboard"), QString());
        // The empty GUID stands for the keyboard, whose line was just added.
        bool listed = choice.Guid.isEmpty();
        for (const auto& pad : connected) {
            // A choice is by the pad's GUID: two pads of one make are one line.
            if (combo->findData(pad.Guid) >= 0)
                continue;
            combo->addItem(pad.Name, pad.Guid);
            listed = listed || pad.Guid == choice.Guid;
        }
        if (!listed) {
            const QString name = choice.Name.isEmpty() ? QStringLiteral("Pad") : choice.Name;
            combo->addItem(tr("%1 (not connected)").arg(name), choice.Guid);
        }
        // The choice has a line by now: Keyboard, the connected pad, or the one marked as not
        // connected.
        combo->setCurrentIndex(combo->findData(choice.Guid));
    }
}

// An empty guid means the keyboard. The player's pad buttons stay as they are when the pad
// changes.
void TfrmControls::ChooseInput(int player, const QString& guid)
{
    capturePlayer_ = 0;
    StopTest();
    TPadChoice& choice = padChoice_[player - 1];
    // Picking the same pad again keeps its name, which could not be looked up if the pad is
    // unplugged.
    if (guid != choice.Guid) {
        choice.Guid = guid;
        choice.Name.clear();
        for (const auto& pad : pads_->Pads())
            if (pad.Guid == guid)
                choice.Name = pad.Name;
    }
    // As in play, one pad serves one player, unless two of its make are here.
    TPadChoice& other = padChoice_[player == 1 ? 1 : 0];
    if (!guid.isEmpty() && other.Guid == guid) {
        int count = 0;
        for (const auto& pad : pads_->Pads())
            count += pad.Guid == guid;
        // With one such pad here, the other player goes back to the keyboard; with two, both keep
        // the same GUID. A pad that is not connected counts 0 and is taken from the other player
        // too.
        if (count < 2) {
            other.Guid.clear();
            other.Name.clear();
        }
    }
    FillInputChoices();
    SetMessage(guid.isEmpty() ? tr("Player %1 plays on the keyboard.").arg(player)
                              : tr("Player %1 plays on %2.").arg(player).arg(choice.Name));
    ShowKeys();
    ShowTest();
}

// True also for a chosen pad that is not connected at the moment.
bool TfrmControls::OnPad(int player) const { return pads_ && !padChoice_[player - 1].Guid.isEmpty(); }

void TfrmControls::PollPads()
{
    if (!pads_)
        return;
    if (!pads_->Poll().empty())
        FillInputChoices();
    // Polling above goes on without a capture, to keep the lists right; presses matter only when a
    // pad's button is asked for.
    if (!Capturing() || !OnPad(capturePlayer_))
        return;
    for (const TPadInput::TPress& press : pads_->Presses())
        if (press.Guid == padChoice_[capturePlayer_ - 1].Guid) {
            // The loop must end here: PadPressed may have set capturePlayer_ to 0, and the next
            // press would then be compared with padChoice_[-1].
            PadPressed(press.Button);
            return;
        }
}

// Looks for a clash only among the same player's actions, since each player has a separate set of
// pad buttons and both may use the same one.
void TfrmControls::PadPressed(int button)
{
    const int player = capturePlayer_;
    const TPlayerAction action = captureAction_;
    TPadBindings& bindings = padChoice_[player - 1].Bindings;
    if (!TPadInput::Bindable(button)) {
        // Start stays the pause; the capture goes on.
        SetMessage(tr("%1 pauses the game: press another button for player %2's %3 (Escape or a click cancels).")
                       .arg(TPadInput::ButtonLabel(button))
                       .arg(player)
                       .arg(ActionLabel(action)));
        return;
    }
    capturePlayer_ = 0;
    // The action's own button is let through, so pressing it again is accepted. A button of
    // another action ends the capture with nothing changed.
    for (int a = 0; a < PlayerActionCount; ++a)
        if (TPlayerAction(a) != action && bindings.Buttons[a] == button) {
            SetMessage(tr("%1 is player %2's %3 button.")
                           .arg(TPadInput::ButtonLabel(button))
                           .arg(player)
                           .arg(ActionLabel(TPlayerAction(a))));
            ShowKeys();
            return;
        }
    bindings[action] = button;
    SetMessage(tr("Player %1's %2 is now %3.")
                   .arg(player)
                   .arg(ActionLabel(action), TPadInput::ButtonLabel(button)));
    ShowKeys();
}

bool TfrmControls::SavePads(QString* error)
{
    if (!pads_)
        return true;
    for (int p = 1; p <= PlayerCount; ++p) {
        pads_->SetPlayerPad(p, padChoice_[p - 1].Guid);
        pads_->Bindings(p) = padChoice_[p - 1].Bindings;
    }
    const auto settings = OpenAppSettings();
    pads_->Save(*settings);
    // QSettings may hold its writes back, so a file that cannot be written shows in status() only
    // after sync().
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        *error = tr("The pads could not be saved in %1.").arg(AppSettingsFileName());
        return false;
    }
    return true;
}
