#include "platform/core/SimTiming.h"

#include "platform/core/DispatchQueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace platform {

namespace {

// Each kind of choice draws from a sequence of its own, seeded from the one seed.
constexpr std::uint64_t kStreamLagSalt = 0x53545245414dULL; // "STREAM"
constexpr std::uint64_t kHoldSalt = 0x484f4c44ULL;          // "HOLD"
constexpr std::uint64_t kWriterSalt = 0x575249544552ULL;    // "WRITER"
constexpr std::uint64_t kAnswerSalt = 0x414e53574552ULL;    // "ANSWER"
constexpr std::uint64_t kDeviceSalt = 0x444556494345ULL;    // "DEVICE"

// Half of the discovery events come at once, the others late by up to a second.
constexpr int kLateEventChances = 2;
// A chance of one in four at each point where the main loop may be held (when spaced and within budget).
constexpr int kHoldChances = 4;
// A worker whose device left while it answered is held one time in two; one whose device stayed,
// one time in eight (when spaced).
constexpr int kLeavingWriterChances = 2;
constexpr int kStayingWriterChances = 8;
// One answer in sixteen comes late (when spaced).
constexpr int kLateAnswerChances = 16;
// How often a held worker looks whether it may go on, in real time.
constexpr auto kWriterLook = std::chrono::milliseconds(2);

} // namespace

std::uint64_t SimTiming::Sequence::next()
{
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t mixed = state_;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ULL;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBULL;
    return mixed ^ (mixed >> 31);
}

std::int64_t SimTiming::Sequence::upTo(std::int64_t bound)
{
    if (bound <= 0) {
        return 0;
    }
    return static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(bound + 1));
}

bool SimTiming::Sequence::oneIn(int chances)
{
    return chances <= 1 || next() % static_cast<std::uint64_t>(chances) == 0;
}

SimTiming::SimTiming(std::uint64_t seed, std::shared_ptr<Clock> clock)
    : seed_(seed),
      clock_(std::move(clock)),
      streamLags_(seed ^ kStreamLagSalt),
      holds_(seed ^ kHoldSalt),
      writers_(seed ^ kWriterSalt),
      answers_(seed ^ kAnswerSalt),
      devices_(seed ^ kDeviceSalt)
{
}

QString SimTiming::describe() const
{
    return QStringLiteral("timing seed %1").arg(seed_);
}

SimTiming::Counts SimTiming::counts() const
{
    std::lock_guard lock(mutex_);
    return counts_;
}

bool SimTiming::spaced(std::int64_t& lastMs, std::int64_t spacingMs)
{
    const std::int64_t now = clock_->nowMs();
    if (now - lastMs < spacingMs) {
        return false;
    }
    lastMs = now;
    return true;
}

// ---- discovery streams

void SimTiming::deliver(Stream stream, std::function<void()> event)
{
    std::int64_t delayMs = 0;
    {
        std::lock_guard lock(mutex_);
        const std::int64_t now = clock_->nowMs();
        const std::int64_t lag = streamLags_.oneIn(kLateEventChances) ? streamLags_.upTo(kMaxStreamLagMs) : 0;
        counts_.lateEvents += lag > 0 ? 1 : 0;
        // A stream keeps its order: an event is never told before one that happened earlier.
        const std::int64_t due = std::max(now + lag, lastDueMs_[stream]);
        lastDueMs_[stream] = due;
        streams_[stream].emplace_back(due, std::move(event));
        delayMs = due - now;
    }
    maybeHoldMainLoop();
    std::weak_ptr<SimTiming> weakSelf = weak_from_this();
    clock_->schedule(delayMs, [weakSelf, stream] {
        if (auto self = weakSelf.lock()) {
            self->runStream(stream);
        }
    });
}

void SimTiming::runStream(Stream stream)
{
    // Every event whose time has come, oldest first, through the main queue: behind the input
    // reports already on their way (a device's last answer is read before its removal).
    for (;;) {
        std::function<void()> event;
        {
            std::lock_guard lock(mutex_);
            auto& queue = streams_[stream];
            if (queue.empty() || queue.front().first > clock_->nowMs()) {
                return;
            }
            event = std::move(queue.front().second);
            queue.pop_front();
        }
        DispatchQueue::main().async(std::move(event));
    }
}

// ---- the main loop

void SimTiming::setMainLoopHoldBudgetMs(std::int64_t budgetMs)
{
    std::lock_guard lock(mutex_);
    holdBudgetMs_ = budgetMs;
}

void SimTiming::maybeHoldMainLoop()
{
    std::int64_t holdMs = 0;
    {
        std::lock_guard lock(mutex_);
        if (holdSpentMs_ >= holdBudgetMs_ || clock_->nowMs() - lastHoldAtMs_ < kMainLoopHoldSpacingMs ||
            !holds_.oneIn(kHoldChances)) {
            return;
        }
        lastHoldAtMs_ = clock_->nowMs();
        holdMs = std::min(holds_.upTo(kMaxMainLoopHoldMs), holdBudgetMs_ - holdSpentMs_);
        holdSpentMs_ += holdMs;
        ++counts_.mainLoopHolds;
    }
    // Real time: a machine's main loop is late against its devices and threads, which go on
    // meanwhile; the world's clock, moved on the main thread, stands still as it would not on a
    // machine, but nothing of the world waits for it.
    DispatchQueue::main().async([holdMs] { std::this_thread::sleep_for(std::chrono::milliseconds(holdMs)); });
}

// ---- the simulated devices' own moments

std::int64_t SimTiming::deviceMomentMs(std::int64_t upToMs)
{
    std::lock_guard lock(mutex_);
    return devices_.upTo(upToMs);
}

bool SimTiming::deviceGoesAhead(int chances)
{
    std::lock_guard lock(mutex_);
    return devices_.oneIn(chances);
}

// ---- workers and their answers

void SimTiming::beginAnswer()
{
    std::lock_guard lock(mutex_);
    const std::thread::id thread = std::this_thread::get_id();
    if (answering_[thread]++ > 0) {
        return; // an answer within an answer belongs to the outer one
    }
    const bool late = answers_.oneIn(kLateAnswerChances) && spaced(lastLateAnswerAtMs_, kLateAnswerSpacingMs);
    answerLate_[thread] = late;
}

bool SimTiming::isAnswering() const
{
    std::lock_guard lock(mutex_);
    const auto found = answering_.find(std::this_thread::get_id());
    return found != answering_.end() && found->second > 0;
}

bool SimTiming::holdReply(const void* device, std::function<void()> deliverLater)
{
    std::lock_guard lock(mutex_);
    const std::thread::id thread = std::this_thread::get_id();
    if (!answerLate_[thread]) {
        return false;
    }
    HeldReplies& held = held_[thread];
    if (held.replies.empty()) {
        ++counts_.lateAnswers;
        // Nobody may ever set a limit for it: then it comes a little later all the same.
        std::weak_ptr<SimTiming> weakSelf = weak_from_this();
        held.timer = clock_->schedule(kLateAnswerFallbackMs, [weakSelf, thread] {
            if (auto self = weakSelf.lock()) {
                self->deliverHeld(thread);
            }
        });
    }
    held.replies.emplace_back(device, std::move(deliverLater));
    return true;
}

void SimTiming::endAnswer(bool answered, bool deviceLeft, const std::function<bool()>& removalHandled)
{
    std::int64_t holdMs = 0;
    {
        std::lock_guard lock(mutex_);
        const std::thread::id thread = std::this_thread::get_id();
        if (--answering_[thread] > 0) {
            return;
        }
        answering_.erase(thread);
        const bool late = answerLate_[thread];
        answerLate_.erase(thread);
        if (!answered || late) {
            return;
        }
        const bool hold =
            deviceLeft ? writers_.oneIn(kLeavingWriterChances)
                       : writers_.oneIn(kStayingWriterChances) && spaced(lastWriterHoldAtMs_, kWriterHoldSpacingMs);
        if (!hold) {
            return;
        }
        // A device that left is held for until its removal is handled (its stream may be late by
        // up to a second); one that stayed for a while of the world's clock, or until it leaves.
        holdMs = deviceLeft ? kMaxStreamLagMs + kMaxWriterHoldMs : writers_.upTo(kMaxWriterHoldMs);
        ++counts_.heldWriters;
    }
    // The answer is on the main queue already; this marker runs once the main thread has handled it.
    auto answerHandled = std::make_shared<std::atomic_bool>(false);
    DispatchQueue::main().async([answerHandled] { answerHandled->store(true); });
    const std::int64_t heldFromMs = clock_->nowMs();
    const auto realStart = std::chrono::steady_clock::now();
    for (;;) {
        const bool worldWaited = clock_->nowMs() - heldFromMs >= holdMs;
        // A removal handled meanwhile ends the hold: the answer and the removal came back to back.
        if (answerHandled->load() && (worldWaited || (removalHandled && removalHandled()))) {
            return;
        }
        if (std::chrono::steady_clock::now() - realStart >= std::chrono::milliseconds(kWriterHoldRealLimitMs)) {
            return;
        }
        std::this_thread::sleep_for(kWriterLook);
    }
}

void SimTiming::limitSet(std::int64_t delayMs)
{
    if (delayMs < kShortestLimitMs) {
        return; // a pause or a short look: the held answer waits for the limit that follows
    }
    std::lock_guard lock(mutex_);
    const std::thread::id thread = std::this_thread::get_id();
    auto found = held_.find(thread);
    if (found == held_.end() || found->second.limitSeen) {
        return;
    }
    HeldReplies& held = found->second;
    held.limitSeen = true;
    clock_->cancel(held.timer);
    // At the last moment: nine tenths of the limit, and early enough to reach the worker in time.
    const std::int64_t answerInMs = std::min(delayMs * 9 / 10, delayMs - kLateAnswerMarginMs);
    std::weak_ptr<SimTiming> weakSelf = weak_from_this();
    held.timer = clock_->schedule(answerInMs, [weakSelf, thread] {
        if (auto self = weakSelf.lock()) {
            self->deliverHeld(thread);
        }
    });
}

void SimTiming::releaseHeldReplies()
{
    deliverHeld(std::this_thread::get_id());
}

void SimTiming::deliverHeld(std::thread::id thread)
{
    std::vector<std::pair<const void*, std::function<void()>>> replies;
    {
        std::lock_guard lock(mutex_);
        auto found = held_.find(thread);
        if (found == held_.end()) {
            return;
        }
        clock_->cancel(found->second.timer);
        replies = std::move(found->second.replies);
        held_.erase(found);
    }
    for (const auto& [device, reply] : replies) {
        reply();
    }
}

void SimTiming::releaseHeldRepliesOf(const void* device)
{
    std::vector<std::thread::id> threads;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [thread, held] : held_) {
            if (std::ranges::any_of(held.replies, [device](const auto& reply) { return reply.first == device; })) {
                threads.push_back(thread);
            }
        }
    }
    // The whole answer of each thread, in order: the replies of one answer stay together.
    for (const std::thread::id thread : threads) {
        deliverHeld(thread);
    }
}

} // namespace platform
