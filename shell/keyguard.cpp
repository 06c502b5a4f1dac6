// SPDX-License-Identifier: MIT
#include "shell/keyguard.h"

#include "input/keyrouter.h"
#include "platform/keystate.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace {

int KeyOf(const QKeyEvent* key)
{
    const int code = VirtualKeyFromQt(key->key(), key->modifiers());
    return code > 0 && code < 256 ? code : 0;
}

} // namespace

TKeyGuard::TKeyGuard(QWidget* box) : QObject(box), box_(box)
{
    box->installEventFilter(this);
    TKeyRouter::Instance().Add(TKeyRouter::TStage::BoxGuard, this,
                               [this](QObject* watched, QEvent* event) { return Judge(watched, event); });
    if (box->isVisible())
        Arm();
}

TKeyGuard* TKeyGuard::Install(QWidget* Box)
{
    if (auto* guard = Box->findChild<TKeyGuard*>(QString(), Qt::FindDirectChildrenOnly))
        return guard;
    return new TKeyGuard(Box);
}

void TKeyGuard::SetClock(Clock clock) { TKeyRouter::SetClock(clock); }

void TKeyGuard::Arm()
{
    shownAt_ = TKeyRouter::HandledNow();
    pressedUntil_ = std::numeric_limits<qint64>::min();
    // Not the key state of the moment: a box that closes on a press never
    // sees that key's release, which goes to whichever window the focus
    // lands on, or to none. A key that is really still held shows itself by
    // repeating.
    stale_.reset();
    releasedKey_ = 0;
    releasedAt_ = 0;
}

bool TKeyGuard::InBox(QObject* watched) const
{
    // The box's native window, which a key event passes on its way in, or
    // one of its widgets. Judging it at each is harmless: what passes once
    // passes again.
    if (!box_)
        return false;
    if (box_->windowHandle() && watched == static_cast<QObject*>(box_->windowHandle()))
        return true;
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && (widget == box_ || box_->isAncestorOf(widget));
}

qint64 TKeyGuard::OpenAt() const
{
    return std::max(TKeyRouter::ToEventTime(shownAt_) + GuardMs, pressedUntil_);
}

bool TKeyGuard::ShutOut(int virtualKey, bool autoRepeat, qint64 at, bool counts)
{
    if (autoRepeat) {
        if (virtualKey)
            stale_.set(size_t(virtualKey));
        return true;
    }
    if (at < OpenAt()) {
        if (counts)
            pressedUntil_ = std::max(pressedUntil_, at + GuardMs);
        if (virtualKey)
            stale_.set(size_t(virtualKey));
        return true;
    }
    return virtualKey && stale_.test(size_t(virtualKey));
}

bool TKeyGuard::RepeatPair(int virtualKey, const QKeyEvent* press) const
{
    // Events without a time are never paired. A player cannot let go and
    // press again within the same millisecond.
    return virtualKey && virtualKey == releasedKey_ && releasedAt_ != 0 && press->timestamp() == releasedAt_;
}

bool TKeyGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box_ &&
        (event->type() == QEvent::Show ||
         // Back from another window: whatever the players did meanwhile went
         // there, unseen, so the box is as good as shown anew.
         (event->type() == QEvent::WindowActivate && box_->isVisible())))
        Arm();
    return QObject::eventFilter(watched, event);
}

bool TKeyGuard::Judge(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    if (!box_ || !box_->isVisible())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = KeyOf(key);
    const qint64 at = TKeyRouter::EventTime(key);
    if (!InBox(watched)) {
        // A press that goes elsewhere in the program still tells that the
        // players' hands are on the keys.
        if (type == QEvent::KeyPress && !key->isAutoRepeat())
            pressedUntil_ = std::max(pressedUntil_, at + GuardMs);
        return false;
    }
    if (type == QEvent::KeyRelease) {
        if (code && !key->isAutoRepeat()) {
            stale_.reset(size_t(code));
            releasedKey_ = code;
            releasedAt_ = key->timestamp();
        }
        return false;
    }
    // Only the press itself restarts the guard; its shortcut override
    // comes just before it and is the same touch of the key. Taking the
    // override keeps the key from any shortcut, so that it arrives here as
    // the press that is then shut out.
    const bool repeat = key->isAutoRepeat() || RepeatPair(code, key);
    if (ShutOut(code, repeat, at, type == QEvent::KeyPress)) {
        event->accept();
        return true;
    }
    return false;
}
