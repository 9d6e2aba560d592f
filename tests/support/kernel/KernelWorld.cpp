/*
 * Runs the application's real HID and USB backends against simulated devices by installing them in
 * the simulated world's context. The constructor replaces the backends there, startManager()
 * builds the two tool objects and then the manager over them, and the destructor takes everything
 * down in reverse while the bed and the simulation still exist.
 */
#include "support/kernel/KernelWorld.h"

#include "platform/hid/HidManager.h"
#include "platform/hid/RawHidAccess.h"
#include "platform/usb/UsbWatcher.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace kernel {

KernelWorld::KernelWorld()
{
    // The application's backends are the real ones; the simulated ones stay the models' wire.
    sim.context().set<platform::HidManager>(platform::HidManager::createReal());
    sim.context().set<platform::UsbWatcher>(platform::UsbWatcher::createReal());
    sim.context().set<platform::RawHidAccess>(platform::RawHidAccess::createReal());
}

KernelWorld::~KernelWorld()
{
    // The context's reference goes first, so that reset() can drop the last one held here; the
    // manager was built on both tool objects and has to go before them.
    sim.context().set<VXDeviceManager>(nullptr);
    manager_.reset();
    usbTools_.reset();
    hidTools_.reset();
    // The backends close their nodes before the bed goes.
    sim.context().set<platform::RawHidAccess>(nullptr);
    sim.context().set<platform::UsbWatcher>(nullptr);
    sim.context().set<platform::HidManager>(nullptr);
    // Runs what the closing backends left queued while the members it may touch are still alive.
    testsupport::processPendingEvents();
}

VXDeviceManager& KernelWorld::startManager()
{
    hidTools_ = std::make_unique<VXHIDTools>(platform::HidManager::shared());
    usbTools_ = std::make_unique<VXUSBTools>(platform::UsbWatcher::shared());
    // The start's wait ends once what discovery queued while it opened has run, as SimEnvironment does it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this] {
            // Queued a second time so that the clock moves only after events posted between the
            // outer call's queuing and its run.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [this] { sim.clock->advanceMs(VXUSBTools::kStartSpinMs); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    // With the wait put off, the manager is already in the context when awaitFirstListing()
    // handles events.
    manager_ = std::make_shared<VXDeviceManager>(*hidTools_, *usbTools_, VXDeviceManager::StartWait::Later);
    sim.context().set<VXDeviceManager>(manager_);
    manager_->awaitFirstListing();
    return *manager_;
}

void KernelWorld::settle()
{
    testsupport::processPendingEvents();
}

void KernelWorld::advanceMs(std::int64_t deltaMs)
{
    sim.advanceMs(deltaMs);
}

bool KernelWorld::waitFor(const std::function<bool()>& condition, int limitMs)
{
    return testsupport::processEventsUntil(condition, limitMs);
}

VXUSBDevicePtr KernelWorld::recordFor(const sim::SimDevice& device) const
{
    // Without a started manager or a known location there is nothing to match, so callers can poll
    // this from waitFor().
    if (!manager_ || !device.identity().locationId) {
        return nullptr;
    }
    for (const VXUSBDevicePtr& record : manager_->devices()) {
        if (record->locationID() == *device.identity().locationId &&
            record->product_id() == device.identity().productId) {
            return record;
        }
    }
    return nullptr;
}

std::optional<KernelHidInterface> KernelWorld::interfaceOf(const sim::SimDevice& device, int index) const
{
    const platform::SimHidDeviceRef wire = device.hid(index);
    return wire ? bridge.interfaceOf(wire) : std::nullopt;
}

} // namespace kernel
