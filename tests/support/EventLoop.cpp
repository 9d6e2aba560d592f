/*
 * Event pumping for tests that wait for timers, queued calls or other threads.
 */
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace testsupport {

bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition comes before the time limit, so one that already holds returns true without
    // processing an event.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

bool handlesEventsUntil(const std::function<bool()>& meanwhile, int ticks)
{
    int fired = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&fired] { ++fired; });
    tick.start(1);
    // Both must hold at the same check; ticks alone do not end the wait.
    return processEventsUntil([&] { return fired >= ticks && meanwhile(); });
}

void processPendingEvents()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace testsupport
