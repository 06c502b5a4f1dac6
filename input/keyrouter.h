// SPDX-License-Identifier: MIT
// TKeyRouter: the one door every key event of the program comes through.
//
// It sees each key event (and each mouse press, which the attract mode
// takes as "any key") before any widget does, keeps the key-state table the
// players' keys are read from, and hands the event to its consumers in one
// stated order:
//   1. the box guard: keys still held or hammered from play answer no box;
//   2. the attract mode: any key or click ends the show, and nothing else;
//   3. pause readiness: a player's fire key says "ready" while paused;
//   4. reserved keys: the program's own keys (F1, F2, F8, F11, M) where the
//      window they act on is not the one with the keyboard;
//   5. the players: a press of theirs that answers a box (a fire key the
//      wave's "Get Ready"), and else, a press no one took goes down in the
//      key table.
// The first consumer that takes an event ends its way there: no later
// consumer, and no widget, sees it. A release always goes up in the table,
// whoever takes it, so no key stays stuck down; the table is also cleared
// whenever the program loses the keyboard, and auto-repeats never touch it.
//
// Qt hands the router an event once for each object it visits (the native
// window, then the widget with the focus, then its parents while it is
// ignored), and so it hands it on to the consumers: a consumer either takes
// the event at the first visit it cares about or is written so that seeing
// it again changes nothing.
//
// The router also tells the window system's clock, as the key events' own
// times show it, so that a consumer can set "now" against when a key went
// down (a stalled program gets its events late, and all at once).
//
// Ownership: one router per application object, its child, made at the
// first Instance(). It owns the key table and refers to its consumers,
// each of which goes when the object it was added with is destroyed.
// User-interface thread only.
#pragma once

#include "platform/keystate.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;

class TKeyRouter : public QObject {
    Q_OBJECT
public:
    enum class TStage { BoxGuard, Attract, PauseReadiness, ReservedKeys, Players };
    static constexpr int StageCount = 5;

    // A consumer's look at a key or mouse event on its way to Watched:
    // true takes it.
    using TConsumer = std::function<bool(QObject* Watched, QEvent* Event)>;

    // The application's router, made and installed when first asked for.
    static TKeyRouter& Instance();

    // Adds a consumer at its stage, after those already there; it goes when
    // Owner is destroyed.
    void Add(TStage Stage, QObject* Owner, TConsumer Consumer);

    const TKeyTable& Table() const { return table_; }

    // --- the window system's clock, in ms
    // The clock our side reads when it handles an event; nullptr puts back
    // the monotonic clock (tests step their own). Forgets what the events
    // told so far.
    using TClock = qint64 (*)();
    static void SetClock(TClock Clock);
    // Now by our clock.
    static qint64 HandledNow();
    // A moment of ours on the window system's clock. Ask afresh each time:
    // the estimate gets better with every event.
    static qint64 ToEventTime(qint64 Handled);
    // When the key event happened on the window system's clock; one made up
    // without a time (tests, other programs' synthetic keys) happened now.
    static qint64 EventTime(const QKeyEvent* Key);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    explicit TKeyRouter(QObject* parent);
    ~TKeyRouter() override;
    bool HandOn(QObject* Watched, QEvent* Event);

    struct TEntry {
        QPointer<QObject> Owner;
        TConsumer Consumer;
    };
    // Shared so that a consumer added or gone while an event is being
    // handed on leaves the one being called in place.
    std::array<std::vector<std::shared_ptr<TEntry>>, StageCount> stages_;
    TKeyTable table_;
};
