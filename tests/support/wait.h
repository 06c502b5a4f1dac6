// SPDX-License-Identifier: MIT
// Waiting for something that another thread or the event loop will make
// true, with a deadline instead of a fixed sleep: the loop handles events and
// rechecks until the condition holds or the time is up.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <functional>

// True as soon as Condition holds; false when TimeoutMs ran out first.
inline bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs = 5000)
{
    QDeadlineTimer deadline(TimeoutMs, Qt::PreciseTimer);
    while (!Condition()) {
        if (deadline.hasExpired())
            return Condition();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QThread::usleep(200); // a poll interval, not a guess at how long it takes
    }
    return true;
}

// Handles every event already queued, without waiting for new ones.
inline void DrainEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
