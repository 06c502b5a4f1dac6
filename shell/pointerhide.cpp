// SPDX-License-Identifier: MIT
#include "shell/pointerhide.h"

#include <QEvent>

#include <algorithm>

TPointerHider::TPointerHider(QWidget* Window, std::function<bool()> Playing, int Idle)
    : QObject(Window), window_(Window), playing_(std::move(Playing)), idle_(Idle)
{
    still_.start();
    window_->installEventFilter(this);
    Watch();
    look_.setSingleShot(true);
    connect(&look_, &QTimer::timeout, this, [this] { Check(); });
    if (window_->isVisible())
        look_.start(0);
}

void TPointerHider::Watch()
{
    QWindow* native = window_->windowHandle();
    if (native == native_)
        return;
    if (native_)
        native_->removeEventFilter(this);
    native_ = native;
    if (native_)
        native_->installEventFilter(this);
}

void TPointerHider::Check()
{
    const qint64 still = still_.elapsed();
    const bool playing = playing_ && playing_();
    SetHidden(playing && still >= idle_);
    // Looks again as soon as the pointer is due to go; once gone, at what
    // stops play that the window hears of (a box over it, the keyboard gone
    // elsewhere, a movement, which shows the pointer at once) and otherwise
    // once a second, so that a game in play wakes for it no more than that;
    // between games seldom, and not at all while the window is not shown.
    if (!window_->isVisible() || window_->isMinimized())
        look_.stop();
    else if (hidden_)
        look_.start(1000);
    else if (playing)
        look_.start(int(std::clamp<qint64>(idle_ - still, 0, idle_)) + 10);
    else
        look_.start(1000);
}

void TPointerHider::SetHidden(bool Hidden)
{
    if (Hidden == hidden_)
        return;
    hidden_ = Hidden;
    if (hidden_)
        window_->setCursor(Qt::BlankCursor);
    else
        window_->unsetCursor();
}

bool TPointerHider::eventFilter(QObject* Watched, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::Show:
    case QEvent::WinIdChange:
    case QEvent::WindowStateChange:
    case QEvent::WindowBlocked:
    case QEvent::WindowDeactivate:
        if (Watched == window_) {
            Watch();
            look_.start(0);
        }
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        if (Watched == native_) {
            still_.restart();
            SetHidden(false);
            if (!look_.isActive())
                look_.start(0);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
}
