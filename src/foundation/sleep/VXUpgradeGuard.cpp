/*
 * Records each running upgrade as an entry in holds_ and, while one exists, keeps a session-end
 * inhibition and puts off ends of the program. Adding or removing an entry calls settleLocked(),
 * which asks or gives back on the power queue; the answer returns through granted() on the main
 * queue and settles again. Ends that arrive meanwhile collect in waitingEnds_ until the last hold
 * goes or the grace time is over. mutex_ covers the holds and the inhibition; the waiting ends and
 * the listener stay on the main thread without a lock.
 */
#include "foundation/sleep/VXUpgradeGuard.h"

#include "foundation/log/VXLogger.h"
#include "foundation/sleep/VXOSSleepController.h"
#include "platform/core/AppContext.h"
#include "platform/core/DispatchQueue.h"

#include <QCoreApplication>
#include <QStringList>

#include <utility>

namespace {

const char* requestName(VXUpgradeGuard::EndRequest request)
{
    switch (request) {
        case VXUpgradeGuard::EndRequest::Signal:
            return "a termination signal";
        case VXUpgradeGuard::EndRequest::Logout:
            return "the session's log-out";
        case VXUpgradeGuard::EndRequest::Shutdown:
            return "the system's shutdown";
        case VXUpgradeGuard::EndRequest::Sleep:
            return "the system's suspend";
    }
    return "a request";
}

} // namespace

VXUpgradeGuard::VXUpgradeGuard() : queue_(VXOSSleepController::powerQueue()) {}

VXUpgradeGuard& VXUpgradeGuard::shared()
{
    // The guard must be owned by a shared_ptr, since hold() and settleLocked() call
    // shared_from_this(). std::make_shared could not reach the private constructor, hence the
    // plain new.
    return *platform::AppContext::current().get<VXUpgradeGuard>(
        [] { return std::shared_ptr<VXUpgradeGuard>(new VXUpgradeGuard); });
}

VXUpgradeGuard::Hold VXUpgradeGuard::hold(const QString& what, std::function<void()> interrupt)
{
    std::lock_guard lock(mutex_);
    // Ids start at 1 and are not reused; an empty Hold carries 0. The call returns before the
    // inhibition is answered, so an upgrade may begin before it is granted.
    const std::uint64_t id = nextId_++;
    holds_.emplace(id, HeldUpgrade{what, std::move(interrupt), false, false});
    settleLocked();
    return Hold(shared_from_this(), id);
}

bool VXUpgradeGuard::upgrading() const
{
    std::lock_guard lock(mutex_);
    return !holds_.empty();
}

std::optional<platform::PowerInhibitor::Mode> VXUpgradeGuard::sessionEndInhibition() const
{
    std::lock_guard lock(mutex_);
    if (!inhibition_) {
        return std::nullopt;
    }
    return inhibition_->mode;
}

void VXUpgradeGuard::setListener(Listener listener)
{
    listener_ = std::move(listener);
}

void VXUpgradeGuard::releaseHold(std::uint64_t id)
{
    bool last = false;
    {
        std::lock_guard lock(mutex_);
        if (holds_.erase(id) == 0) {
            return;
        }
        last = holds_.empty();
        settleLocked();
    }
    // waitingEnds_ belongs to the main thread and a Hold may be released on another, hence the
    // post. If a new hold is taken before the task runs, proceedIfSafe(false) sees it and leaves
    // the ends waiting.
    if (last) {
        std::weak_ptr<VXUpgradeGuard> weak = weak_from_this();
        platform::DispatchQueue::main().async([weak] {
            if (auto self = weak.lock()) {
                self->proceedIfSafe(false);
            }
        });
    }
}

void VXUpgradeGuard::setInterruptible(std::uint64_t id, bool interruptible)
{
    {
        std::lock_guard lock(mutex_);
        const auto found = holds_.find(id);
        if (found == holds_.end()) {
            return;
        }
        found->second.interruptible = interruptible;
        // Leaving the step clears the mark, so the next interruptible step can be interrupted
        // again. Setting true twice in a row does not run the interrupt twice.
        if (!interruptible) {
            found->second.interrupted = false;
            return;
        }
    }
    std::weak_ptr<VXUpgradeGuard> weak = weak_from_this();
    platform::DispatchQueue::main().async([weak] {
        if (auto self = weak.lock()) {
            self->interruptWhatMayStop();
        }
    });
}

void VXUpgradeGuard::interruptWhatMayStop()
{
    if (waitingEnds_.empty()) {
        return;
    }
    // Collected under the lock but run after it: an interrupt may release its Hold or call
    // setInterruptible(), and both lock mutex_, which is not recursive.
    std::vector<std::function<void()>> interrupts;
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, held] : holds_) {
            if (held.interruptible && !held.interrupted && held.interrupt) {
                held.interrupted = true;
                VX_LOG_INFO("firmware upgrade %s: stopped where it may, for the program to end",
                            qUtf8Printable(held.what));
                interrupts.push_back(held.interrupt);
            }
        }
    }
    for (const auto& interrupt : interrupts) {
        interrupt();
    }
}

bool VXUpgradeGuard::endWhenSafe(EndRequest request, std::function<void()> proceed)
{
    QStringList what;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, held] : holds_) {
            what << held.what;
        }
    }
    if (what.isEmpty()) {
        if (proceed) {
            proceed();
        }
        return false;
    }
    // A hold released on another thread since the check above is not missed: releaseHold() posts
    // to the main queue, so its task runs after this function returns and finds the end waiting.
    const bool first = waitingEnds_.empty();
    waitingEnds_.push_back(std::move(proceed));
    if (first) {
        VX_LOG_INFO(
            "%s came during a firmware upgrade (%s): the program ends once the upgrade may stop without "
            "harm, at most %lld s from now",
            requestName(request), qUtf8Printable(what.join(QStringLiteral(", "))),
            static_cast<long long>(kEndGraceMs / 1000));
        // One timer serves the ends that wait together, counted from the first: an end that comes
        // 60 s later waits at most 30 s more. If the generation is 1 here and the upgrade ends,
        // proceedIfSafe() makes it 2 and a next wait 3, so the old timer finds no match and does
        // nothing.
        const std::uint64_t generation = ++endGeneration_;
        std::weak_ptr<VXUpgradeGuard> weak = weak_from_this();
        platform::DispatchQueue::main().after(kEndGraceMs, [weak, generation] {
            auto self = weak.lock();
            if (self && self->endGeneration_ == generation) {
                self->proceedIfSafe(true);
            }
        });
    } else {
        VX_LOG_INFO("%s came while the program already waits for a firmware upgrade to end", requestName(request));
    }
    tell(request);
    interruptWhatMayStop();
    return true;
}

void VXUpgradeGuard::proceedIfSafe(bool graceOver)
{
    if (waitingEnds_.empty()) {
        return;
    }
    if (!graceOver && upgrading()) {
        return;
    }
    if (graceOver) {
        VX_LOG_ERROR("the firmware upgrade has not ended within %lld s: the program ends all the same",
                     static_cast<long long>(kEndGraceMs / 1000));
    } else {
        VX_LOG_INFO("the firmware upgrade has ended: the program ends as it was asked to");
    }
    // The list is emptied before the ends run, so an end that calls endWhenSafe() starts a new
    // wait instead of growing the list being walked.
    ++endGeneration_;
    const std::vector<std::function<void()>> ends = std::exchange(waitingEnds_, {});
    for (const auto& end : ends) {
        if (end) {
            end();
        }
    }
}

// While a hold lives the answer is false even if mayRefuse is false; the flag changes the log line
// alone.
bool VXUpgradeGuard::sessionMayEnd(bool mayRefuse)
{
    QStringList what;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, held] : holds_) {
            what << held.what;
        }
    }
    if (what.isEmpty()) {
        return true;
    }
    if (mayRefuse) {
        VX_LOG_INFO("the session asks to end during a firmware upgrade (%s): refused until the upgrade is done",
                    qUtf8Printable(what.join(QStringLiteral(", "))));
    } else {
        VX_LOG_ERROR("the session ends during a firmware upgrade (%s) and lets nobody refuse",
                     qUtf8Printable(what.join(QStringLiteral(", "))));
    }
    tell(EndRequest::Logout);
    return false;
}

void VXUpgradeGuard::tell(EndRequest request)
{
    if (listener_) {
        listener_(request);
    }
}

// Call with mutex_ held. asking_ lets one request be on its way at a time, so two holds taken in
// quick succession ask once.
void VXUpgradeGuard::settleLocked()
{
    if (asking_) {
        return; // the answer on its way settles again
    }
    if (!holds_.empty() && !inhibition_) {
        const std::shared_ptr<platform::PowerInhibitor> inhibitor = platform::PowerInhibitor::shared();
        asking_ = true;
        // The watch is set up with the first request and not again. Its callback is weak so that
        // it does not keep the guard alive, while the queued task is strong so that the guard
        // still exists when the answer comes.
        const bool watch = !std::exchange(watching_, true);
        std::weak_ptr<VXUpgradeGuard> weak = weak_from_this();
        QString application = QCoreApplication::applicationName();
        if (application.isEmpty()) {
            application = QStringLiteral("Kestrova");
        }
        queue_->async([self = shared_from_this(), weak, inhibitor, watch, application] {
            if (watch) {
                inhibitor->watchSessionEnd([weak](platform::PowerInhibitor::SessionEnd what) {
                    if (auto guard = weak.lock()) {
                        guard->systemEnding(what);
                    }
                });
            }
            std::optional<platform::PowerInhibitor::Granted> granted =
                inhibitor->inhibitSessionEnd(application, QString::fromLatin1(kReason));
            platform::DispatchQueue::main().async([self, granted, inhibitor] { self->granted(granted, inhibitor); });
        });
    } else if (holds_.empty() && inhibition_) {
        // inhibition_ is cleared now though the release runs later. A hold taken in between queues
        // its request behind this release on the serial queue, so the two keep their order.
        const platform::PowerInhibitor::Handle held = inhibition_->handle;
        inhibition_.reset();
        const std::shared_ptr<platform::PowerInhibitor> inhibitor = std::exchange(grantor_, nullptr);
        queue_->async([inhibitor, held] { (void)inhibitor->release(held); });
    }
}

void VXUpgradeGuard::granted(std::optional<platform::PowerInhibitor::Granted> granted,
                             std::shared_ptr<platform::PowerInhibitor> inhibitor)
{
    std::lock_guard lock(mutex_);
    // After a refusal nothing is retried here; the next hold(), or a release that leaves another
    // hold alive, asks again.
    asking_ = false;
    if (!granted) {
        return; // logged by the inhibitor; the upgrade goes on
    }
    inhibition_ = granted;
    grantor_ = std::move(inhibitor);
    settleLocked(); // given back at once when the upgrade has ended meanwhile
}

void VXUpgradeGuard::systemEnding(platform::PowerInhibitor::SessionEnd what)
{
    if (!upgrading()) {
        return;
    }
    const EndRequest request =
        what == platform::PowerInhibitor::SessionEnd::Shutdown ? EndRequest::Shutdown : EndRequest::Sleep;
    VX_LOG_ERROR("%s is announced during a firmware upgrade: the system only waits a few seconds for it",
                 requestName(request));
    tell(request);
}

// ---- Hold

VXUpgradeGuard::Hold::Hold(Hold&& other) noexcept : guard_(std::move(other.guard_)), id_(std::exchange(other.id_, 0)) {}

VXUpgradeGuard::Hold& VXUpgradeGuard::Hold::operator=(Hold&& other) noexcept
{
    // Without this check a self-assignment would release the hold it is to keep. Otherwise the old
    // hold ends while the other's entry still lives, so the inhibition is not given back in
    // between.
    if (this != &other) {
        release();
        guard_ = std::move(other.guard_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

VXUpgradeGuard::Hold::~Hold()
{
    release();
}

void VXUpgradeGuard::Hold::setInterruptible(bool interruptible)
{
    if (guard_) {
        guard_->setInterruptible(id_, interruptible);
    }
}

void VXUpgradeGuard::Hold::release()
{
    // Moving guard_ out leaves it null, so a second release(), or the destructor afterwards, does
    // nothing.
    if (auto guard = std::move(guard_)) {
        guard->releaseHold(id_);
    }
}
