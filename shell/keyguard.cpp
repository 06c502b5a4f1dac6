// SPDX-License-Identifier: MIT
#include "shell/keyguard.h"

#include "platform/keystate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWindow>
#include <QKeyEvent>

#include <algorithm>
#include <limits>

namespace {

qint64 SteadyMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// The window system's clock, as far as its key events show it. An event is
// never handled before it happened, so the least gap seen between handling
// an event and its stamp is the closest estimate of how the two clocks lie;
// with it, "now" (a box shown) can be set against the stamps of the keys.
// Until an event with a stamp has come, the two clocks are taken as one.
class TEventClock {
public:
    void SetClock(TKeyGuard::Clock clock)
    {
        clock_ = clock ? clock : &SteadyMs;
        known_ = false;
    }

    void Note(const QKeyEvent* key)
    {
        if (key->timestamp() == 0)
            return;
        const qint64 gap = clock_() - qint64(key->timestamp());
        if (!known_ || gap < gap_) {
            gap_ = gap;
            known_ = true;
        }
    }

    qint64 Handled() const { return clock_(); }
    // A moment of ours on the window system's clock. Asked afresh each
    // time, since the estimate gets better with every event.
    qint64 ToEventTime(qint64 handled) const { return handled - (known_ ? gap_ : 0); }
    qint64 Now() const { return ToEventTime(clock_()); }
    // Events made up without a time (tests, other programs' synthetic keys)
    // carry 0: they are taken as happening now.
    qint64 TimeOf(const QKeyEvent* key) const { return key->timestamp() ? qint64(key->timestamp()) : Now(); }

private:
    TKeyGuard::Clock clock_ = &SteadyMs;
    qint64 gap_ = 0;
    bool known_ = false;
};

TEventClock& EventClock()
{
    static TEventClock clock;
    return clock;
}

int KeyOf(const QKeyEvent* key)
{
    const int code = VirtualKeyFromQt(key->key(), key->modifiers());
    return code > 0 && code < 256 ? code : 0;
}

} // namespace

TKeyGuard::TKeyGuard(QWidget* box) : QObject(box), box_(box)
{
    QCoreApplication::instance()->installEventFilter(this);
    if (box->isVisible())
        Arm();
}

TKeyGuard* TKeyGuard::Install(QWidget* Box)
{
    if (auto* guard = Box->findChild<TKeyGuard*>(QString(), Qt::FindDirectChildrenOnly))
        return guard;
    return new TKeyGuard(Box);
}

void TKeyGuard::SetClock(Clock clock) { EventClock().SetClock(clock); }

void TKeyGuard::Arm()
{
    shownAt_ = EventClock().Handled();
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
    // Widgets only: a key event also passes the box's native window on its
    // way in, and is judged once, at the widget that would act on it.
    auto* widget = qobject_cast<QWidget*>(watched);
    return box_ && widget && (widget == box_ || box_->isAncestorOf(widget));
}

qint64 TKeyGuard::OpenAt() const
{
    return std::max(EventClock().ToEventTime(shownAt_) + GuardMs, pressedUntil_);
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
    switch (event->type()) {
    case QEvent::Show:
        if (watched == box_)
            Arm();
        break;
    case QEvent::WindowActivate:
        // Back from another window: whatever the players did meanwhile went
        // there, unseen, so the box is as good as shown anew.
        if (watched == box_ && box_->isVisible())
            Arm();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() != QEvent::ShortcutOverride)
            EventClock().Note(key);
        if (!box_ || !box_->isVisible())
            break;
        const int code = KeyOf(key);
        const bool release = event->type() == QEvent::KeyRelease;
        const qint64 at = EventClock().TimeOf(key);
        if (!InBox(watched)) {
            // A press that goes elsewhere in the program (the box's own
            // native window passes it on to the box, where it is judged).
            if (event->type() == QEvent::KeyPress && !key->isAutoRepeat() &&
                watched != static_cast<QObject*>(box_->windowHandle()))
                pressedUntil_ = std::max(pressedUntil_, at + GuardMs);
            break;
        }
        if (release) {
            if (code && !key->isAutoRepeat()) {
                stale_.reset(size_t(code));
                releasedKey_ = code;
                releasedAt_ = key->timestamp();
            }
            break;
        }
        // Only the press itself restarts the guard; its shortcut override
        // comes just before it and is the same touch of the key. Accepting
        // the override keeps the key from any shortcut, so that it arrives
        // here as the press that is then shut out.
        const bool repeat = key->isAutoRepeat() || RepeatPair(code, key);
        if (ShutOut(code, repeat, at, event->type() == QEvent::KeyPress)) {
            event->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
