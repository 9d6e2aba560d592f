#pragma once

#include "platform/core/Clock.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// The timing of a real machine for the simulated backends, chosen by one seed.
//
// A simulated world is kind: a report is handled before the removal that follows it, the HID side
// of a device arrives after its USB side, the main loop is never late. A machine gives no such
// promise, and the faults that hide behind that kindness only show under another order. With a
// SimTiming installed the simulated HID manager and USB watcher deliver what a machine may:
//   - discovery events of the USB and the HID streams each late by up to kMaxStreamLagMs of the
//     world's clock, every stream keeping its own order (udev's two subsystems, read apart);
//   - the main loop held for up to kMaxMainLoopHoldMs of real time before an event or a report
//     (a slow call on the main thread; devices and workers go on meanwhile);
//   - a worker held in the write whose answer it waits for, until the main thread has handled
//     that answer and what followed it (the device's removal, when it restarts), before the
//     worker takes the answer (a thread the scheduler left waiting);
//   - an answer that comes at the last moment of the limit its worker waits with;
//   - and for the simulated devices, the moments they choose themselves: how soon one restarts
//     after its last answer, whether it waits for the application at all.
// The same seed gives the same choices given the same sequence of events; each kind of choice
// draws from a sequence of its own, so that another thread's events do not shift it.
//
//   auto timing = std::make_shared<SimTiming>(seed, world.clock);
//   hid->setTiming(timing);
//   usb->setTiming(timing);
//
// Threads: every member may be called from any thread; delays and deliveries run on the main
// thread (the clock's callbacks do).
class SimTiming : public std::enable_shared_from_this<SimTiming> {
public:
    enum class Stream { Usb, Hid };

    // How late one discovery event may be on the world's clock.
    static constexpr std::int64_t kMaxStreamLagMs = 1000;
    // How long the main loop may be held at once, in real time.
    static constexpr std::int64_t kMaxMainLoopHoldMs = 500;
    // The main loop's holds of one world add up to at most this much real time: a held loop costs
    // the run its time, and a few dozen holds show what a late loop does.
    static constexpr std::int64_t kMainLoopHoldBudgetMs = 8000;
    // World time between two holds of the main loop, at least.
    static constexpr std::int64_t kMainLoopHoldSpacingMs = 3000;
    // How long a worker may be held after its answer, on the world's clock: past the moment a
    // device that restarts after its last answer leaves (two seconds, for a camera that finishes).
    static constexpr std::int64_t kMaxWriterHoldMs = 2500;
    // A worker is never held longer than this much real time: a main thread that waits for the
    // worker itself must not wait for ever.
    static constexpr std::int64_t kWriterHoldRealLimitMs = 3000;
    // World time between two held workers whose device stayed, at least (a device that leaves
    // after its answer is the case that matters and is not spaced).
    static constexpr std::int64_t kWriterHoldSpacingMs = 4000;
    // A late answer comes this much before its limit at the least (the world's clock moves in
    // steps of a few tens of milliseconds: the answer must reach the worker before the limit), and
    // at the latest at nine tenths of the limit.
    static constexpr std::int64_t kLateAnswerMarginMs = 120;
    // Limits shorter than this are pauses, not limits: an answer held for one comes at once.
    static constexpr std::int64_t kShortestLimitMs = 2 * kLateAnswerMarginMs;
    // A held answer whose worker sets no limit comes after this much of the world's time.
    static constexpr std::int64_t kLateAnswerFallbackMs = 300;
    // World time between two late answers, at least: one costs its run nearly its whole limit.
    static constexpr std::int64_t kLateAnswerSpacingMs = 15000;

    SimTiming(std::uint64_t seed, std::shared_ptr<Clock> clock);

    std::uint64_t seed() const { return seed_; }
    // "timing seed N": the words that let a failed run be played again.
    QString describe() const;
    Clock& clock() const { return *clock_; }
    // The real time the main loop's holds may add up to (kMainLoopHoldBudgetMs unless set; 0: the
    // loop is never held, for a world that looks at the other choices alone).
    void setMainLoopHoldBudgetMs(std::int64_t budgetMs);

    // ---- discovery streams
    // Runs `event` on the main thread once its stream's lag has passed, after every earlier event
    // of the same stream.
    void deliver(Stream stream, std::function<void()> event);

    // ---- the main loop
    // Maybe holds the main loop: queues a main-queue task that blocks the main thread for a while
    // before what is queued after it.
    void maybeHoldMainLoop();

    // ---- workers and their answers
    // Called by a simulated device around the answering of a write made on a thread other than the
    // main thread: the answers it injects meanwhile may be held (isAnswering() tells them so).
    void beginAnswer();
    // Ends the answer begun on this thread; holds the writer as chosen. `answered` tells whether
    // the device injected any reply, `deviceLeft` whether it left while it answered (it restarts),
    // `removalHandled` whether the main thread has handled the device's removal.
    void endAnswer(bool answered, bool deviceLeft, const std::function<bool()>& removalHandled);
    bool isAnswering() const;
    // During an answer: whether this reply comes late; if so it is kept and `deliverLater` runs
    // when its time has come (see the class comment). The replies of one answer stay together.
    bool holdReply(const void* device, std::function<void()> deliverLater);
    // What the thread's worker does next tells when its held replies come: a limit it sets (a
    // timer of the world's clock it waits for), a pause, or another write (the device answers
    // before it takes the next request).
    void limitSet(std::int64_t delayMs);
    void releaseHeldReplies();
    // The held replies of `device`, whatever thread answered them, now: it leaves, and what it
    // said came before.
    void releaseHeldRepliesOf(const void* device);

    // ---- the simulated devices' own moments
    // How long a simulated device takes over what it does in its own time (a restart after its
    // last answer): 0 .. `upToMs` of the world's clock.
    std::int64_t deviceMomentMs(std::int64_t upToMs);
    // Whether a device goes ahead without the application, one time in `chances`: it restarts
    // before the window has taken its last word, as nothing on a machine makes it wait.
    bool deviceGoesAhead(int chances);

    // How many of each choice fell (for the run's closing line).
    struct Counts {
        int lateEvents = 0;
        int mainLoopHolds = 0;
        int heldWriters = 0;
        int lateAnswers = 0;
    };
    Counts counts() const;

private:
    // A small deterministic generator (splitmix64): one per kind of choice.
    class Sequence {
    public:
        explicit Sequence(std::uint64_t seed) : state_(seed) {}
        std::uint64_t next();
        // 0 .. bound, both included.
        std::int64_t upTo(std::int64_t bound);
        bool oneIn(int chances);

    private:
        std::uint64_t state_;
    };

    struct HeldReplies {
        std::vector<std::pair<const void*, std::function<void()>>> replies;
        Clock::TimerId timer = 0;
        bool limitSeen = false;
    };

    void runStream(Stream stream);
    void deliverHeld(std::thread::id thread);
    // The world's clock has moved at least `spacingMs` past `lastMs` (then `lastMs` becomes now).
    bool spaced(std::int64_t& lastMs, std::int64_t spacingMs);

    const std::uint64_t seed_;
    const std::shared_ptr<Clock> clock_;
    mutable std::mutex mutex_;
    Sequence streamLags_;
    Sequence holds_;
    Sequence writers_;
    Sequence answers_;
    Sequence devices_;
    std::map<Stream, std::int64_t> lastDueMs_;
    std::map<Stream, std::deque<std::pair<std::int64_t, std::function<void()>>>> streams_;
    std::int64_t holdBudgetMs_ = kMainLoopHoldBudgetMs;
    std::int64_t holdSpentMs_ = 0;
    std::int64_t lastHoldAtMs_ = -kMainLoopHoldSpacingMs;
    std::int64_t lastWriterHoldAtMs_ = -kWriterHoldSpacingMs;
    std::int64_t lastLateAnswerAtMs_ = -kLateAnswerSpacingMs;
    std::map<std::thread::id, int> answering_;
    std::map<std::thread::id, bool> answerLate_;
    std::map<std::thread::id, HeldReplies> held_;
    Counts counts_;
};

} // namespace platform
