// SPDX-License-Identifier: MIT
// TChronomer: a timer component with millisecond accuracy. It calls OnTimer
// every Interval ms while Enabled, from the program's message loop.
//
// Ownership: the component owns its hidden window, the library timer it
// started and the taker of its ticks; all go with it (the timer first, so no
// tick is posted to a window that is gone). OnTimer is only referred to:
// whoever assigns it keeps what it calls alive while the component can call
// it.
//
// All of it runs on the user-interface thread. While a timer runs, that
// thread takes the timer's ticks itself (platform/ticktaker.h), so that a
// tick wakes one thread rather than two, and it holds prompt wake-ups
// (platform/promptwake.h), so that a tick is handled on time even when every
// processor is busy.
#pragma once

#include "platform/messages.h"
#include "platform/notify.h"
#include "platform/types.h"

#include <QObject>

#include <memory>

class TTickTaker;

class TChronomer : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(ushort Interval READ Interval WRITE SetInterval)
    Q_PROPERTY(ushort Resolution READ Resolution WRITE SetResolution)

public:
    explicit TChronomer(QObject* owner = nullptr);
    ~TChronomer() override;

    // Assigning it starts or stops nothing.
    TNotifyEvent OnTimer;

    bool Enabled() const { return FEnabled; }
    Word Interval() const { return FInterval; }
    Word Resolution() const { return FResolution; }

    // Switching on starts a library timer when Interval, Resolution and
    // OnTimer are all set; otherwise the component reads as on and nothing
    // runs. Raises EOutOfResources "No Chronomers available." when the library
    // cannot start one; Enabled then stays true (switch off and on to retry).
    void SetEnabled(bool Value);
    // A change while running stops the timer and starts a new one.
    void SetInterval(Word Value);
    // Clamped to the library's range first; a change restarts like Interval.
    void SetResolution(Word Value);

    // Read-only views of the private state, for the program's diagnostics
    // and tests.
    Word TimerID() const { return FTimerID; }
    Word MinResolution() const { return FMinResolution; }
    Word MaxResolution() const { return FMaxResolution; }
    HWND WindowHandle() const { return FWindowHandle; }

protected:
    // Calls OnTimer with the component as sender, if it is assigned.
    virtual void Timer();

private:
    void WndProc(TMessage& Msg);
    // Stores Value in Field with the timer stopped around the change, so a
    // running timer comes back with the new setting and a new identifier.
    void ChangeStopped(Word& Field, Word Value);

    bool FEnabled;
    Word FInterval;
    Word FTimerID;
    Word FResolution;
    Word FMaxResolution;
    Word FMinResolution;
    HWND FWindowHandle;
    // A hold on prompt wake-ups for this thread, taken while a timer runs.
    bool FPromptWakeups = false;
    // This thread's own wait for the ticks, shared with its other timers.
    std::shared_ptr<TTickTaker> FTaker;
};
