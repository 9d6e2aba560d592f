#include "ShowcaseLoop.h"

#include "ShowcaseIdleClock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <chrono>
#include <thread>

namespace showcase {

namespace {

// A wait wakes at least this often (real time) to look at its condition again: some of what it
// waits for is told by no event (a worker's queue running dry, a frame a simulator took).
constexpr int kWakeUpMs = 1;
// How long a wait lets the other threads run when the world waits for one of them.
constexpr std::chrono::microseconds kWorkerTurn{100};
// Rounds of the main thread's events one look runs before it counts the thread as busy for now (a
// source that is always ready must not hold the wait in one look).
constexpr int kRoundsPerLook = 50;

} // namespace

void printLine(FILE* stream, const QString& line)
{
    std::fprintf(stream, "%s\n", qPrintable(line));
    std::fflush(stream);
}

bool runPendingEvents()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    bool ran = false;
    for (int round = 0; round < kRoundsPerLook && dispatcher != nullptr; ++round) {
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) {
            break;
        }
        ran = true;
    }
    // Deleted later: outside an event loop of their own they wait for this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ran;
}

bool spinUntil(const std::function<bool()>& condition, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wakeUp;
    wakeUp.setTimerType(Qt::PreciseTimer);
    wakeUp.setSingleShot(true);
    while (!condition()) {
        if (timer.elapsed() > limitMs) {
            return false;
        }
        const bool ran = runPendingEvents();
        ShowcaseIdleClock* idleClock = ShowcaseIdleClock::current();
        if (idleClock != nullptr && idleClock->mayStep(!ran)) {
            // What a thread handed over meanwhile goes first.
            if (ran || !runPendingEvents()) {
                idleClock->step();
            }
            continue;
        }
        if (ran) {
            continue;
        }
        if (idleClock != nullptr) {
            // Nothing to run and a thread still at work: it gets the processor for a moment (what
            // it hands over is run on the next turn).
            std::this_thread::sleep_for(kWorkerTurn);
            continue;
        }
        // Nothing to run: wait for an event (a worker's reply, a timer) without spinning, for a
        // moment at most.
        wakeUp.start(kWakeUpMs);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        wakeUp.stop();
    }
    return true;
}

} // namespace showcase
