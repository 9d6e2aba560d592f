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
    if (assertionID_) {
        // Taking a second one would leave the first behind after the single enableSleep() that
        // some callers make.
        PLATFORM_LOG(platform::PlatformLogLevel::Debug, QStringLiteral("Sleep is already disabled"));
        return;
    }
    QString application = QCoreApplication::applicationName();
    if (application.isEmpty()) {
        application = QStringLiteral("Kestrova");
    }
    assertionID_ =
        platform::PowerInhibitor::instance().inhibit(application, QString::fromLatin1(kVXSleepAssertionName));
    if (!assertionID_) {
        PLATFORM_LOG(platform::PlatformLogLevel::Error, QStringLiteral("Unable to disable sleep."));
    }
}

void VXOSSleepController::enableSleep()
{
    std::lock_guard lock(mutex_);
    if (!assertionID_) {
        return;
    }
    const std::uint64_t held = *assertionID_;
    assertionID_.reset();
    if (!platform::PowerInhibitor::instance().release(held)) {
        PLATFORM_LOG(platform::PlatformLogLevel::Error, QStringLiteral("Unable to enable sleep."));
    }
}

bool VXOSSleepController::isSleepDisabled()
{
    std::lock_guard lock(mutex_);
    return assertionID_.has_value();
}
