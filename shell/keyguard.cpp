// SPDX-License-Identifier: MIT
#include "shell/keyguard.h"

#include "platform/keystate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>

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

TKeyGuard::Clock& CurrentClock()
{
    static TKeyGuard::Clock clock = &SteadyMs;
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

void TKeyGuard::SetClock(Clock clock) { CurrentClock() = clock ? clock : &SteadyMs; }

void TKeyGuard::Arm()
{
    openUntil_ = CurrentClock()() + GuardMs;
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

bool TKeyGuard::ShutOut(int virtualKey, bool autoRepeat, bool counts)
{
    if (autoRepeat) {
        if (virtualKey)
            stale_.set(size_t(virtualKey));
        return true;
    }
    const qint64 now = CurrentClock()();
    if (now < openUntil_) {
        if (counts)
            openUntil_ = now + GuardMs;
        if (virtualKey)
            stale_.set(size_t(virtualKey));
        return true;
    }
    return virtualKey && stale_.test(size_t(virtualKey));
}

bool TKeyGuard::RepeatPair(int virtualKey, const QKeyEvent* press) const
{
    // Events made up without a time (tests, other programs' synthetic keys)
    // carry 0, and then nothing is paired. A player cannot let go and press
    // again within the same millisecond.
    return virtualKey && virtualKey == releasedKey_ && releasedAt_ != 0 && press->timestamp() == releasedAt_;
}

bool TKeyGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (watched == box_)
            Arm();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int code = KeyOf(key);
        const bool release = event->type() == QEvent::KeyRelease;
        if (!InBox(watched) || !box_->isVisible())
            break;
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
        if (ShutOut(code, repeat, event->type() == QEvent::KeyPress)) {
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
