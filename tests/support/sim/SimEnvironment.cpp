#include "support/sim/SimEnvironment.h"

#include "devices/Families.h"
#include "devices/core/DeviceFamilies.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/SimTimingClock.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace sim {

NotificationRecorder::NotificationRecorder(const std::vector<QString>& names)
{
    for (const QString& name : names) {
        tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
            name, [this](const platform::Notification& notification) {
                entries_.push_back({notification.name, notification.userInfo, platform::Clock::instance().nowMs()});
            }));
    }
}

NotificationRecorder::~NotificationRecorder()
{
    for (auto token : tokens_) {
        platform::NotificationCenter::defaultCenter().removeObserver(token);
    }
}

std::vector<QString> NotificationRecorder::names() const
{
    std::vector<QString> result;
    for (const Entry& entry : entries_) {
        result.push_back(entry.name);
    }
    return result;
}

SimEnvironment::SimEnvironment(Time time) : time_(time)
{
    VXLogger::resetSharedLoggerForTesting(); // the next log line opens a logger in the sandbox
    if (time_ == Time::WallClock) {
        worldClock_ = std::make_shared<platform::RealClock>();
    } else {
        worldClock_ = clock;
    }
    context_.set<platform::Clock>(worldClock_);
    context_.set<platform::HidManager>(hid);
    context_.set<platform::UsbWatcher>(usb);
    context_.set<platform::RawHidAccess>(rawHid);
    context_.set<platform::SerialPortList>(serial);
    // Devices plugged into the world get their family's record class, as in the application.
    devices::registerFamilies(services());
}

devices::DeviceServices SimEnvironment::services() const
{
    // The world's context is the current one while the world exists.
    return devices::DeviceServices::fromCurrentContext();
}

SimEnvironment::~SimEnvironment()
{
    context_.set<VXDeviceManager>(nullptr);
    manager_.reset();
    usbTools_.reset();
    hidTools_.reset();
    testsupport::processPendingEvents();
    VXLogger::resetSharedLoggerForTesting();
}

VXDeviceManager& SimEnvironment::startManager()
{
    hidTools_ = std::make_unique<VXHIDTools>(hid);
    usbTools_ = std::make_unique<VXUSBTools>(usb);
    // The spin's end is queued from inside the spin, behind the arrivals HID discovery queued
    // while it opened, so devices present at start arrive during the spin as on a real start.
    // On the wall clock the spin ends by itself.
    if (time_ == Time::Virtual) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this] {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [this] { clock->advanceMs(VXUSBTools::kStartSpinMs); },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }
    // As the application starts it: the manager is in the context before the start's wait.
    manager_ = std::make_shared<VXDeviceManager>(*hidTools_, *usbTools_, VXDeviceManager::StartWait::Later);
    context_.set<VXDeviceManager>(manager_);
    manager_->awaitFirstListing();
    return *manager_;
}

void SimEnvironment::settle()
{
    testsupport::processPendingEvents();
}

void SimEnvironment::advanceMs(std::int64_t deltaMs)
{
    if (time_ == Time::Virtual) {
        clock->advanceMs(deltaMs);
    }
    settle();
}

void SimEnvironment::useTiming(std::uint64_t seed)
{
    timing_ = std::make_shared<platform::SimTiming>(seed, worldClock_);
    hid->setTiming(timing_);
    usb->setTiming(timing_);
    // The application's waits go through the world's clock as before; what its workers do with it
    // tells a late answer when its limit ends.
    context_.set<platform::Clock>(std::make_shared<platform::SimTimingClock>(worldClock_, timing_));
}

VXUSBDevicePtr SimEnvironment::recordFor(const SimDevice& device) const
{
    // The world's manager, else the one an application built over the world's context.
    const std::shared_ptr<VXDeviceManager> manager = manager_ ? manager_ : context_.find<VXDeviceManager>();
    if (!manager) {
        return nullptr;
    }
    for (const VXUSBDevicePtr& record : manager->devices()) {
        auto* hidRecord = dynamic_cast<VXHIDDevice*>(record.get());
        for (int index = 0; hidRecord != nullptr && device.hid(index); ++index) {
            if (hidRecord->isEqualDeviceRef(device.hid(index))) {
                return record;
            }
        }
        if (device.identity().locationId && record->locationID() == *device.identity().locationId &&
            record->product_id() == device.identity().productId) {
            return record;
        }
    }
    return nullptr;
}

} // namespace sim
