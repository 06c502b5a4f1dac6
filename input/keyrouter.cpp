// SPDX-License-Identifier: MIT
#include "input/keyrouter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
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

// An event is never handled before it happened, so the least gap seen
// between handling a key event and its stamp is the closest estimate of how
// our clock and the window system's lie. Until an event with a stamp has
// come, the two are taken as one.
struct TEventClock {
    TKeyRouter::TClock Clock = &SteadyMs;
    qint64 Gap = 0;
    bool Known = false;

    void Note(const QKeyEvent* key)
    {
        if (key->timestamp() == 0)
            return;
        const qint64 gap = Clock() - qint64(key->timestamp());
        if (!Known || gap < Gap) {
            Gap = gap;
            Known = true;
        }
    }
};

TEventClock& EventClock()
{
    static TEventClock clock;
    return clock;
}

QPointer<TKeyRouter>& Current()
{
    static QPointer<TKeyRouter> router;
    return router;
}

} // namespace

TKeyRouter::TKeyRouter(QObject* parent) : QObject(parent)
{
    SetKeyTable(&table_);
    parent->installEventFilter(this);
}

TKeyRouter::~TKeyRouter() { SetKeyTable(nullptr); }

TKeyRouter& TKeyRouter::Instance()
{
    QCoreApplication* app = QCoreApplication::instance();
    Q_ASSERT(app);
    // A new application object (tests make several in turn): start afresh.
    if (!Current() || Current()->parent() != app)
        Current() = new TKeyRouter(app);
    return *Current();
}

void TKeyRouter::Add(TStage Stage, QObject* Owner, TConsumer Consumer)
{
    auto& stage = stages_[size_t(Stage)];
    auto entry = std::make_shared<TEntry>(TEntry{Owner, std::move(Consumer)});
    stage.push_back(entry);
    connect(Owner, &QObject::destroyed, this, [&stage, entry] { std::erase(stage, entry); });
}

void TKeyRouter::SetClock(TClock Clock)
{
    EventClock() = TEventClock{Clock ? Clock : &SteadyMs};
}

qint64 TKeyRouter::HandledNow() { return EventClock().Clock(); }

qint64 TKeyRouter::ToEventTime(qint64 Handled)
{
    return Handled - (EventClock().Known ? EventClock().Gap : 0);
}

qint64 TKeyRouter::EventTime(const QKeyEvent* Key)
{
    return Key->timestamp() ? qint64(Key->timestamp()) : ToEventTime(HandledNow());
}

bool TKeyRouter::HandOn(QObject* Watched, QEvent* Event)
{
    for (const auto& stage : stages_) {
        // A copy: a consumer may open a box whose own consumers come and go.
        const auto entries = stage;
        for (const auto& entry : entries)
            if (entry->Owner && entry->Consumer(Watched, Event))
                return true;
    }
    return false;
}

bool TKeyRouter::eventFilter(QObject* Watched, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        const auto* key = static_cast<QKeyEvent*>(Event);
        // A press's shortcut override comes first, with the press's time.
        EventClock().Note(key);
        if (Event->type() == QEvent::ShortcutOverride)
            return HandOn(Watched, Event);
        const int code = VirtualKeyFromQt(key->key(), key->modifiers());
        if (Event->type() == QEvent::KeyRelease) {
            if (!key->isAutoRepeat())
                table_.Release(key->nativeScanCode(), key->key(), code);
            return HandOn(Watched, Event);
        }
        if (HandOn(Watched, Event))
            return true;
        // An auto-repeat press of a key already down changes nothing; one of
        // a key we cleared while it was held brings it back.
        table_.Press(key->nativeScanCode(), key->key(), code);
        return false;
    }
    case QEvent::MouseButtonPress:
        return HandOn(Watched, Event);
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent*>(Event)->reason() == Qt::ActiveWindowFocusReason)
            table_.Clear();
        break;
    case QEvent::WindowDeactivate:
    case QEvent::WindowBlocked:
    case QEvent::ApplicationDeactivate:
        table_.Clear();
        break;
    case QEvent::ApplicationStateChange:
        if (QGuiApplication::applicationState() != Qt::ApplicationActive)
            table_.Clear();
        break;
    default:
        break;
    }
    return false;
}
