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
    // Often enough that the pointer goes close to its second, and is back
    // soon after play stops.
    look_.setInterval(std::clamp(Idle / 4, 50, 250));
    connect(&look_, &QTimer::timeout, this, [this] { Check(); });
    look_.start();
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
    const bool idle = still_.elapsed() >= idle_;
    SetHidden(idle && playing_ && playing_());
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
        if (Watched == window_)
            Watch();
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        if (Watched == native_) {
            still_.restart();
            SetHidden(false);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
}
