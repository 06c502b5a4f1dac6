// SPDX-License-Identifier: MIT
#include "shell/padhost.h"

#include "input/keybindings.h"
#include "platform/appsettings.h"
#include "shell/padbox.h"

#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>

// Folds pad input into each frame's keys and looks after the board's notice, the legend labels and
// the pads' answers to message boxes. The constructor loads the bindings and polls once; from then
// on Read does the work of a frame: it ages the notice, polls, turns pads coming and going into
// notices, and may call OnPause. ShowLegends picks each line from the bindings or from
// keyboardText_, which keeps the keyboard lines uncut. Apart from the frames, the event filter
// gives message boxes a TPadBoxAnswer.
TPadHost::TPadHost(QWidget* board, const std::array<TLegend, PlayerCount>& legends, QObject* parent)
    : QObject(parent), input_(std::make_unique<TPadInput>()), board_(board), legends_(legends),
      notice_(new QLabel(board))
{
    // Must come before ShowLegends below, which overwrites the labels with pad names or shortened
    // lines.
    for (int p = 0; p < PlayerCount; ++p)
        for (int i = 0; i < PlayerActionCount; ++i)
            keyboardText_[p][i] = legends_[p][i]->text();

    notice_->setObjectName(QStringLiteral("lblPadNotice"));
    notice_->setStyleSheet(QStringLiteral("color: white; background: rgba(0, 0, 0, 160); padding: 2px 6px;"));
    notice_->setAlignment(Qt::AlignCenter);
    notice_->hide();

    // The window's message boxes (a wave, game over, Play Again?) become
    // answerable from the pads when they are first shown.
    if (auto* window = qobject_cast<QWidget*>(parent))
        window->installEventFilter(this);

    input_->Load(*OpenAppSettings());
    // Pads that are there at start are no news.
    input_->Poll();
    ShowLegends();
}

TPadHost::~TPadHost() = default;

bool TPadHost::eventFilter(QObject* watched, QEvent* event)
{
    // By the time a child is polished it is fully constructed; at ChildAdded the cast to
    // QMessageBox would still fail.
    if (event->type() == QEvent::ChildPolished) {
        auto* box = qobject_cast<QMessageBox*>(static_cast<QChildEvent*>(event)->child());
        // One answerer for a box, or a press would be handled twice. It is the box's child and is
        // deleted with it.
        if (box && !box->findChild<TPadBoxAnswer*>(QString(), Qt::FindDirectChildrenOnly))
            new TPadBoxAnswer(box, this);
    }
    return QObject::eventFilter(watched, event);
}

TFrameKeys TPadHost::Read(TFrameKeys keyboard)
{
    // Counted down before the poll, so a notice raised in this frame gets its full time: set to
    // 150 now, it is hidden by the 150th Read after this one.
    if (noticeLeft_ > 0 && --noticeLeft_ == 0)
        notice_->hide();

    bool pause = false;
    for (const TPadEvent& change : input_->Poll()) {
        if (change.Kind == TPadEvent::Connected && change.Player == 0)
            ShowNotice(tr("Pad connected: choose it in Controls (F1)"));
        else if (change.Kind == TPadEvent::Connected)
            ShowNotice(tr("Player %1's pad is back").arg(change.Player));
        else if (change.Player != 0) {
            ShowNotice(tr("Player %1's pad was unplugged").arg(change.Player));
            pause = true;
        }
    }
    input_->Apply(keyboard);
    // At most one call a frame. A pad pulled out wins over a Start pressed in the same frame, so
    // OnPause then gets false.
    if (OnPause && (pause || input_->PauseRequested()))
        OnPause(!pause);
    return keyboard;
}

void TPadHost::ShowNotice(const QString& text)
{
    notice_->setText(text);
    // The new size is needed before the notice can be centred by its width. A notice still up is
    // replaced and its time starts afresh.
    notice_->adjustSize();
    notice_->move((board_->width() - notice_->width()) / 2, 8);
    notice_->show();
    notice_->raise();
    noticeLeft_ = NoticeFrames;
}

std::array<QString, PlayerActionCount> TPadHost::PadLegend(const TPadBindings& bindings)
{
    std::array<QString, PlayerActionCount> lines;
    for (int i = 0; i < PlayerActionCount; ++i) {
        const TPlayerAction action = LegendOrder[std::size_t(i)];
        lines[std::size_t(i)] = TPadInput::ButtonLabel(bindings[action]) + QStringLiteral(" = ") + ActionLabel(action);
    }
    return lines;
}

void TPadHost::SetKeyboardLegends(const std::array<std::array<QString, PlayerActionCount>, PlayerCount>& lines)
{
    keyboardText_ = lines;
    ShowLegends();
}

void TPadHost::ShowLegends()
{
    for (int p = 1; p <= PlayerCount; ++p) {
        // Players count from 1 here and in the input layer, the arrays from 0.
        const bool onPad = input_->OnPad(p);
        const auto pad = PadLegend(input_->Bindings(p));
        for (int i = 0; i < PlayerActionCount; ++i) {
            QLabel* label = legends_[p - 1][i];
            const QString full = onPad ? pad[i] : keyboardText_[p - 1][i];
            // The labels keep their designed size: a line too long for one is
            // cut short there, and shown whole when pointed at.
            const QString shown = label->fontMetrics().elidedText(full, Qt::ElideRight, label->width());
            label->setText(shown);
            label->setToolTip(shown == full ? QString() : full);
        }
    }
}
