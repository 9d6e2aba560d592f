#include "foundation/sleep/VXOSSleepController.h"

#include "platform/core/AppContext.h"
#include "platform/core/PlatformLog.h"
#include "platform/power/PowerInhibitor.h"

#include <QCoreApplication>

VXOSSleepController& VXOSSleepController::manager()
{
    // One per application, like the power inhibitor its inhibition belongs to.
    return *platform::AppContext::current().get<VXOSSleepController>(
        [] { return std::shared_ptr<VXOSSleepController>(new VXOSSleepController); });
}

void VXOSSleepController::disableSleep()
{
    std::lock_guard lock(mutex_);
    if (switchedOn_ && assertionID_) {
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

void VXOSSleepController::settleLocked()
{
    const bool wanted = switchedOn_ || holds_ > 0;
    if (wanted && !assertionID_) {
        QString application = QCoreApplication::applicationName();
        if (application.isEmpty()) {
            application = QStringLiteral("Kestrova");
        }
        assertionID_ =
            platform::PowerInhibitor::instance().inhibit(application, QString::fromLatin1(kVXSleepAssertionName));
        if (!assertionID_) {
            PLATFORM_LOG(platform::PlatformLogLevel::Error, QStringLiteral("Unable to disable sleep."));
        }
    } else if (!wanted && assertionID_) {
        const std::uint64_t held = *assertionID_;
        assertionID_.reset();
        if (!platform::PowerInhibitor::instance().release(held)) {
            PLATFORM_LOG(platform::PlatformLogLevel::Error, QStringLiteral("Unable to enable sleep."));
        }
    }
}

bool VXOSSleepController::isSleepDisabled()
{
    std::lock_guard lock(mutex_);
    return assertionID_.has_value();
}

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
    if (auto controller = std::move(controller_)) {
        controller->dropHold();
    }
}
