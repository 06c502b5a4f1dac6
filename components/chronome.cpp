// SPDX-License-Identifier: MIT
#include "components/chronome.h"

#include "chronome/chronome.h"
#include "platform/appexcept.h"
#include "platform/promptwake.h"
#include "platform/ticktaker.h"
#include "platform/sysutils.h"

#include <type_traits>

// The published properties are declared as ushort for the meta-object system.
static_assert(std::is_same_v<Word, ushort>);

TChronomer::TChronomer(QObject* owner) : QObject(owner)
{
    FWindowHandle = AllocateHWnd([this](TMessage& Msg) { WndProc(Msg); });
    FTaker = TTickTaker::OfThisThread();
    FResolution = 10;
    FTimerID = 0;
    FEnabled = false;
    FInterval = 1000;
    FMinResolution = GETMINRES();
    FMaxResolution = GETMAXRES();
}

TChronomer::~TChronomer()
{
    SetEnabled(false);
    DeallocateHWnd(FWindowHandle);
}

void TChronomer::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    if (FEnabled && FInterval > 0 && FResolution > 0 && OnTimer) {
        FTimerID = SETCHRONOMER(FWindowHandle, FResolution, FInterval);
        if (FTimerID == 0)
            throw EOutOfResources(QStringLiteral("No Chronomers available."));
        // The library's identifiers are the service's. Where this thread
        // cannot take them, the ticks come from the service's thread.
        FTaker->Take(FTimerID);
        // Ticks are handled on this thread: have it run as soon as one is
        // posted, even with every processor busy, while the timer runs.
        if (!FPromptWakeups) {
            HoldPromptWakeups();
            FPromptWakeups = true;
        }
    } else {
        KILLCHRONOMER(FTimerID);
        if (FPromptWakeups) {
            ReleasePromptWakeups();
            FPromptWakeups = false;
        }
    }
}

void TChronomer::ChangeStopped(Word& Field, Word Value)
{
    const bool wasEnabled = FEnabled;
    if (wasEnabled)
        SetEnabled(false);
    Field = Value;
    if (wasEnabled)
        SetEnabled(true);
}

void TChronomer::SetInterval(Word Value)
{
    if (Value != FInterval)
        ChangeStopped(FInterval, Value);
}

void TChronomer::SetResolution(Word Value)
{
    if (Value < FMinResolution)
        Value = FMinResolution;
    else if (Value > FMaxResolution)
        Value = FMaxResolution;
    if (Value != FResolution)
        ChangeStopped(FResolution, Value);
}

void TChronomer::Timer()
{
    if (OnTimer)
        OnTimer(this);
}

void TChronomer::WndProc(TMessage& Msg)
{
    // TimerID keeps the last timer's identifier after a stop, so its ticks
    // still queued when it was killed would match it: only a running
    // component takes a tick. (The game stops the timer before each modal
    // box; a stale tick would otherwise run a frame behind the box.)
    if (Msg.Msg == WM_CHRONOMER && FEnabled && Msg.WParam == FTimerID) {
        try {
            Timer();
        } catch (...) {
            HandleApplicationException(this, std::current_exception());
        }
    } else {
        Msg.Result = DefWindowProc(FWindowHandle, Msg.Msg, Msg.WParam, Msg.LParam);
    }
}
