#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

namespace testsupport {

// Measures how long the main thread stays away from its event loop: a window whose thread does not
// come back to its loop paints nothing and answers no click, however busy or idle it is.
//
// A stretch begins when the loop hands the main thread an event (ProbedApplication::notify at the
// outermost level) and ends when that event's handling returns; a loop run inside a handler (a
// nested loop, processEvents()) ends the stretch whenever it passes through its dispatcher, and
// starts a new one with the next event it hands out. The probe keeps the longest stretch since
// reset(): its length, the event and receiver class it began with and, for a stretch longer than
// `sampleAfterMs`, the main thread's stack as it was once the stretch had lasted that long (a
// watchdog thread takes it), whose first frame of the program's own code is "where".
//
// Threads: arm, reset and read on the main thread; the watchdog has its own.
class StallProbe {
public:
    struct Stall {
        std::int64_t ms = 0;
        // The event the stretch began with: "<receiver class> <event type>".
        QString event;
        // The first frame of the program's own code on the sampled stack; empty without a sample.
        QString where;
        // The sampled stack, innermost first (demangled where the symbols allow).
        QStringList stack;
        // "N ms: where (event)", or "N ms (event)".
        QString describe() const;
    };

    static constexpr std::int64_t kDefaultSampleAfterMs = 40;

    // The probe of the running ProbedApplication; nullptr when the application is a plain one.
    static StallProbe* current();

    // Starts measuring (and the watchdog); idempotent.
    void arm(std::int64_t sampleAfterMs = kDefaultSampleAfterMs);
    bool armed() const { return armed_; }
    // Forgets the longest stretch so far: the next one measures from here.
    void reset();
    Stall longest() const;

    // The application's hooks (main thread).
    void enter(const QObject* receiver, const QEvent* event);
    void leave();
    void loopPassed();

    StallProbe();
    ~StallProbe();
    StallProbe(const StallProbe&) = delete;
    StallProbe& operator=(const StallProbe&) = delete;

private:
    struct Watchdog;
    using Clock = std::chrono::steady_clock;

    void open(const QObject* receiver, const QEvent* event);
    void close();
    // The watchdog's sample of stretch `id` (watchdog thread).
    void takeStack(std::uint64_t id, QStringList stack);
    // Under mutex_: the sample becomes the longest stretch's.
    void applySample();

    bool armed_ = false;
    int depth_ = 0;
    // A stretch is open (main thread's view).
    bool inStretch_ = false;
    // A nested loop passed its dispatcher: the next event opens a new stretch.
    bool betweenStretches_ = false;
    Clock::time_point start_;
    const char* receiverClass_ = "";
    int eventType_ = 0;
    // What the watchdog sees: the open stretch's number and start (0 while none is open).
    std::atomic<std::uint64_t> stretchId_{0};
    std::atomic<std::int64_t> stretchStartNs_{0};
    std::uint64_t nextId_ = 1;
    mutable std::mutex mutex_;
    Stall longest_;
    std::uint64_t longestId_ = 0;
    std::uint64_t sampleId_ = 0;
    QStringList sample_;
    std::unique_ptr<Watchdog> watchdog_;
};

// A QApplication that hands every event of its loop through a StallProbe. Unarmed, the probe
// costs one test per event.
class ProbedApplication : public QApplication {
public:
    ProbedApplication(int& argc, char** argv);
    ~ProbedApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;
    StallProbe& probe() { return probe_; }

private:
    StallProbe probe_;
};

} // namespace testsupport
