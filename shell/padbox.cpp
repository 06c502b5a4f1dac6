// SPDX-License-Identifier: MIT
#include "shell/padbox.h"

#include "shell/attract.h"
#include "shell/padhost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>

TPadBoxAnswer::TPadBoxAnswer(QDialog* Box, TPadHost* Pads) : QObject(Box), box_(Box), pads_(Pads)
{
    // What was pressed before the box is not for it.
    pads_->Input().Poll();
    connect(&timer_, &QTimer::timeout, this, &TPadBoxAnswer::Poll);
    timer_.start(PollMs);
}

void TPadBoxAnswer::Poll()
{
    TPadInput& input = pads_->Input();
    input.Poll();
    const bool guarded = polls_ < GuardPolls;
    ++polls_;
    for (const TPadInput::TPress& press : input.Presses()) {
        // Only the pads the players are on.
        if (press.Guid != input.PlayerPad(1) && press.Guid != input.PlayerPad(2))
            continue;
        const bool yes = press.Button == TPadInput::ButtonA || press.Button == TPadInput::ButtonStart;
        const bool no = press.Button == TPadInput::ButtonB;
        if (!yes && !no)
            continue;
        if (guarded) {
            // A press this soon starts the guard again, as a key does.
            polls_ = 0;
            return;
        }
        // The attract mode hears a press as a key: it stops the show, or
        // waits afresh before starting one.
        QWidget* window = box_->parentWidget();
        if (auto* attract = window ? window->findChild<TAttract*>() : nullptr) {
            const bool showing = attract->Playing();
            QKeyEvent down(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier);
            QApplication::sendEvent(box_, &down);
            QApplication::sendEvent(box_, &up);
            if (showing)
                return;
        }
        Answer(yes);
        return;
    }
}

void TPadBoxAnswer::Answer(bool yes)
{
    if (auto* box = qobject_cast<QMessageBox*>(box_)) {
        QAbstractButton* button = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
        if (!button && yes)
            button = box->button(QMessageBox::Ok);
        if (button)
            button->click();
        return;
    }
    // Any other box of the game (the gallery) closes on OK.
    if (yes)
        box_->accept();
}
