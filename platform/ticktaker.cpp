// SPDX-License-Identifier: MIT
#include "platform/ticktaker.h"

#include "platform/mmsystem.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

std::shared_ptr<TTickTaker> TTickTaker::OfThisThread()
{
    thread_local std::weak_ptr<TTickTaker> ofThisThread;
    std::shared_ptr<TTickTaker> taker = ofThisThread.lock();
    if (!taker) {
        taker = std::make_shared<TTickTaker>();
        ofThisThread = taker;
    }
    return taker;
}

TTickTaker::TTickTaker() : FThread(std::this_thread::get_id())
{
    // Without a dispatcher nobody would ever watch the descriptor.
    if (QAbstractEventDispatcher::instance() == nullptr)
        return;
    FFd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (FFd < 0)
        return;
    FNotifier = std::make_unique<QSocketNotifier>(qintptr(FFd), QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { Due(); });
}

TTickTaker::~TTickTaker()
{
    if (FFd < 0)
        return;
    ForgetTickTaker(this);
    FNotifier.reset();
    close(FFd);
}

bool TTickTaker::Take(UINT TimerId)
{
    return FFd >= 0 && std::this_thread::get_id() == FThread && timeTakeTicks(TimerId, this) == TIMERR_NOERROR;
}

void TTickTaker::Due()
{
    // No read: arming the descriptor anew, which taking always does, clears
    // its expirations, and with them its readiness.
    TakeDueTicks(this);
}
