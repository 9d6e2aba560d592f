/*
 * Keeps one sleep inhibition in step with two kinds of wish: an on/off switch and counted Hold
 * objects. A change of either, made under mutex_, ends in settleLocked(), which asks for the
 * inhibition or gives it back on the serial power queue. The answer returns through the main queue
 * to granted(), which settles again, since the wishes may have changed meanwhile.
 */
#include "foundation/sleep/VXOSSleepController.h"

#include "platform/core/AppContext.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/PlatformLog.h"
#include "platform/power/PowerInhibitor.h"

#include <QCoreApplication>

#include <utility>

namespace {

QString applicationName()
{
    QString application = QCoreApplication::applicationName();
    return application.isEmpty() ? QStringLiteral("Kestrova") : application;
}

} // namespace

VXOSSleepController::VXOSSleepController() : queue_(powerQueue()) {}

std::shared_ptr<platform::DispatchQueue> VXOSSleepController::powerQueue()
{
    return platform::DispatchQueue::sharedSerial(QString::fromLatin1(platform::PowerInhibitor::kQueueLabel));
}

// The instance must be owned by a shared_ptr, because hold() and settleLocked() call
// shared_from_this().
VXOSSleepController& VXOSSleepController::manager()
{
    // One per application, like the power inhibitor its inhibition belongs to.
    return *platform::AppContext::current().get<VXOSSleepController>(
        [] { return std::shared_ptr<VXOSSleepController>(new VXOSSleepController); });
}

void VXOSSleepController::disableSleep()
{
    std::lock_guard lock(mutex_);
    // After a refusal there is neither an inhibition nor a request under way, so a repeated call
    // passes this test and asks again.
    if (switchedOn_ && (assertionID_ || asking_)) {
        // A second take would leave the first behind after the single enableSleep() that some
        // callers make.
        PLATFORM_LOG(platform::PlatformLogLevel::Debug, QStringLiteral("Sleep is already disabled"));
        return;
    }
    switchedOn_ = true;
    settleLocked();
}

void VXOSSleepController::enableSleep()
{
    std::lock_guard lock(mutex_);
    switchedOn_ = false;
    settleLocked();
}

VXOSSleepController::Hold VXOSSleepController::hold()
{
    std::lock_guard lock(mutex_);
    ++holds_;
    settleLocked();
    return Hold(shared_from_this());
}

void VXOSSleepController::dropHold()
{
    std::lock_guard lock(mutex_);
    if (holds_ > 0) --holds_;
    settleLocked();
}

// The caller holds mutex_. If enableSleep() follows disableSleep() before the answer is in, it
// returns early here on asking_; granted() then stores the inhibition, settles, finds it unwanted
// and has it released.
void VXOSSleepController::settleLocked()
{
    if (asking_) {
        return; // the answer on its way settles again
    }
    const bool wanted = switchedOn_ || holds_ > 0;
    if (wanted && !assertionID_) {
        // Set before the request is queued, so that further calls do not queue a second one; only
        // granted() clears it.
        asking_ = true;
        queue_->async([self = shared_from_this(), inhibitor = platform::PowerInhibitor::shared(),
                       application = applicationName()] {
            std::optional<std::uint64_t> assertionID =
                inhibitor->inhibit(application, QString::fromLatin1(kVXSleepAssertionName));
            platform::DispatchQueue::main().async(
                [self, assertionID, inhibitor] { self->granted(assertionID, inhibitor); });
        });
    } else if (!wanted && assertionID_) {
        const std::uint64_t held = *assertionID_;
        // Forgotten before the release has run. A new wish then asks afresh, and the serial queue
        // runs this release ahead of that request.
        assertionID_.reset();
        // The number goes back to the inhibitor that issued it, whichever one shared() returns by
        // now.
        const std::shared_ptr<platform::PowerInhibitor> inhibitor = std::exchange(grantor_, nullptr);
        queue_->async([inhibitor, held] {
            if (!inhibitor->release(held)) {
                platform::DispatchQueue::main().async(
                    [] { PLATFORM_LOG(platform::PlatformLogLevel::Error, QStringLiteral("Unable to enable sleep.")); });
            }
        });
    }
}

void VXOSSleepController::granted(std::optional<std::uint64_t> assertionID,
                                  std::shared_ptr<platform::PowerInhibitor> inhibitor)
{
    std::lock_guard lock(mutex_);
    // Cleared first, or settleLocked() below would return without doing anything.
    asking_ = false;
    if (!assertionID) {
        // Not asked again until somebody next wants it: a service that refuses keeps refusing.
        PLATFORM_LOG(platform::PlatformLogLevel::Error, QStringLiteral("Unable to disable sleep."));
        return;
    }
    assertionID_ = assertionID;
    grantor_ = std::move(inhibitor);
    settleLocked(); // given back at once when nobody wants it any more
}

bool VXOSSleepController::isSleepDisabled()
{
    std::lock_guard lock(mutex_);
    // One asked for and still wanted counts; one asked for and no longer wanted goes when it comes.
    return asking_ ? switchedOn_ || holds_ > 0 : assertionID_.has_value();
}

// The source is left empty, so a hold is dropped once however often it is moved.
VXOSSleepController::Hold::Hold(Hold&& other) noexcept : controller_(std::move(other.controller_)) {}

VXOSSleepController::Hold& VXOSSleepController::Hold::operator=(Hold&& other) noexcept
{
    if (this != &other) {
        release();
        controller_ = std::move(other.controller_);
    }
    return *this;
}

VXOSSleepController::Hold::~Hold()
{
    release();
}

void VXOSSleepController::Hold::release()
{
    // Empties controller_ before the drop, so a second release(), or the destructor after it, does
    // nothing.
    if (auto controller = std::move(controller_)) {
        controller->dropHold();
    }
}
