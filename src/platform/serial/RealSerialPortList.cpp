/*
 * Keeps one shared port object per device node, in step with the ttys that a TtyWatch reports, and
 * tells subscribers of each change. A whole snapshot goes through reconcile(), later single events
 * through the callbacks that follow() hands to the watch. Both paths end in added() and removed(),
 * the two places that change the map. The mutex covers the map alone and is released before device
 * lookups, port events and subscriber handlers run, so these may call back into the list.
 */
#include "platform/serial/SerialPortList.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/PlatformLog.h"
#include "platform/serial/TtyDevices.h"
#include "platform/serial/TtyPort.h"

#include <algorithm>

namespace platform {

namespace {

// Gives the map key of a tty. Arrival and removal must yield the same key, or the removal finds
// nothing to drop. Without a device node the key is built from the name: "ttyACM0" becomes
// "/dev/ttyACM0".
QString nodeOf(const UdevDevice& tty)
{
    return tty.devNode.isEmpty() ? QStringLiteral("/dev/") + tty.sysName : tty.devNode;
}

// The device ttys of sysfs, followed by a udev monitor on "tty".
class UdevTtyWatch final : public SerialPortList::TtyWatch {
public:
    explicit UdevTtyWatch(QString sysfsRoot) : sysfsRoot_(std::move(sysfsRoot)) {}

    std::vector<UdevDevice> present() override { return serial::deviceTtys(sysfsRoot_); }

    std::vector<UdevDevice> start(std::function<void(const UdevDevice&)> added,
                                  std::function<void(const UdevDevice&)> removed) override
    {
        monitor_ = std::make_unique<UdevMonitor>(QStringLiteral("tty"), QString());
        monitor_->onAdded = [added = std::move(added)](const UdevDevice& tty) {
            if (serial::isDeviceTty(tty.sysPath) && added) {
                added(tty);
            }
        };
        // A removed tty's folder is gone with it: the list drops whatever it had under that node.
        monitor_->onRemoved = std::move(removed);
        // The monitor's initial set passes the same filter as its later arrivals, so both agree on
        // what counts as a port.
        std::vector<UdevDevice> found;
        for (const UdevDevice& tty : monitor_->start()) {
            if (serial::isDeviceTty(tty.sysPath)) {
                found.push_back(tty);
            }
        }
        return found;
    }

private:
    QString sysfsRoot_;
    std::unique_ptr<UdevMonitor> monitor_;
};

class RealSerialPortList final : public SerialPortList, public std::enable_shared_from_this<RealSerialPortList> {
public:
    explicit RealSerialPortList(RealOptions options) : options_(std::move(options))
    {
        // Each default fills in only what the caller left empty, so a test can replace the watch
        // and keep the sysfs lookup, or the reverse. The checks read options_, since the parameter
        // has been moved from.
        if (!options_.watch) {
            options_.watch = std::make_shared<UdevTtyWatch>(options_.sysfsRoot);
        }
        if (!options_.usbDeviceLookup) {
            options_.usbDeviceLookup = [](const UdevDevice& tty) { return serial::usbDeviceForTty(tty.sysPath); };
        }
    }

    // The monitor lives on the main thread; a list first asked for on another thread (a flasher's
    // worker) reads sysfs at once and starts following from the main queue.
    void start()
    {
        if (DispatchQueue::main().isCurrent()) {
            follow();
            return;
        }
        // Silent, because handlers may run only on the main thread. follow() reconciles again
        // later, and added() skips what is already listed, so subscribers then hear only of what
        // changed between the two readings.
        reconcile(options_.watch->present(), false);
        // Held weakly so the queued task does not keep the list alive; a list dropped before the
        // task runs never starts its watch.
        std::weak_ptr<RealSerialPortList> weakSelf = weak_from_this();
        DispatchQueue::main().async([weakSelf] {
            if (auto self = weakSelf.lock()) {
                self->follow();
            }
        });
    }

    std::vector<SerialPortRef> availablePorts() override
    {
        std::vector<SerialPortRef> ports;
        {
            std::lock_guard lock(mutex_);
            for (const auto& [node, port] : ports_) {
                ports.push_back(port);
            }
        }
        // The map is ordered by whole path, so the name order has to be made here. It is plain
        // text order: "ttyUSB10" comes before "ttyUSB2".
        std::sort(ports.begin(), ports.end(),
                  [](const SerialPortRef& left, const SerialPortRef& right) { return left->name() < right->name(); });
        return ports;
    }

    SerialPortRef portWithPath(const QString& path) override
    {
        if (path.isEmpty()) {
            return nullptr;
        }
        {
            std::lock_guard lock(mutex_);
            if (const auto found = ports_.find(path); found != ports_.end()) {
                return found->second;
            }
        }
        // "/dev/ttyUSB0" gives "ttyUSB0". Without a slash lastIndexOf() returns -1, so mid(0)
        // keeps the whole path.
        const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        const UdevDevice tty{
            .sysPath = options_.sysfsRoot + QStringLiteral("/class/tty/") + name, .sysName = name, .devNode = path};
        // This port is not entered in ports_, so the list will not tell it when its node goes
        // away.
        return TtyPort::create(path, options_.usbDeviceLookup(tty));
    }

private:
    void follow()
    {
        if (following_) {
            return;
        }
        following_ = true;
        // The list owns the watch and the watch may keep these callbacks; a strong reference in
        // them would form a cycle and the list would never be freed.
        std::weak_ptr<RealSerialPortList> weakSelf = weak_from_this();
        const std::vector<UdevDevice> present = options_.watch->start(
            [weakSelf](const UdevDevice& tty) {
                if (auto self = weakSelf.lock()) {
                    self->added(tty, true);
                }
            },
            [weakSelf](const UdevDevice& tty) {
                if (auto self = weakSelf.lock()) {
                    self->removed(nodeOf(tty), true);
                }
            });
        // The snapshot is applied after the watch has started, so a tty may show up both here and
        // as an event; added() ignores the second report.
        reconcile(present, true);
    }

    // Makes the list what `present` says; `notify` on the main thread only.
    void reconcile(const std::vector<UdevDevice>& present, bool notify)
    {
        // Collected first and removed after the loop: removed() locks the same non-recursive mutex
        // and erases from the map being walked.
        std::vector<QString> gone;
        {
            std::lock_guard lock(mutex_);
            for (const auto& [node, port] : ports_) {
                const bool stillThere =
                    std::any_of(present.begin(), present.end(),
                                [&node = node](const UdevDevice& tty) { return nodeOf(tty) == node; });
                if (!stillThere) {
                    gone.push_back(node);
                }
            }
        }
        for (const QString& node : gone) {
            removed(node, notify);
        }
        for (const UdevDevice& tty : present) {
            added(tty, notify);
        }
    }

    void added(const UdevDevice& tty, bool notify)
    {
        const QString node = nodeOf(tty);
        SerialPortRef port;
        {
            std::lock_guard lock(mutex_);
            if (ports_.count(node) != 0) {
                return; // present at start and announced again by the monitor
            }
        }
        // Made without the lock, as the lookup may have to read sysfs. Another thread can list the
        // same node meanwhile, so emplace() below decides: the loser discards its port and
        // announces nothing.
        port = TtyPort::create(node, options_.usbDeviceLookup(tty));
        {
            std::lock_guard lock(mutex_);
            if (!ports_.emplace(node, port).second) {
                return;
            }
        }
        PLATFORM_LOG(PlatformLogLevel::Info, QStringLiteral("serial port arrived: %1").arg(node));
        if (notify) {
            notifyArrived(port);
        }
    }

    void removed(const QString& node, bool notify)
    {
        SerialPortRef port;
        {
            std::lock_guard lock(mutex_);
            const auto found = ports_.find(node);
            if (found == ports_.end()) {
                return;
            }
            // This reference keeps the port alive for the calls below once the map has let go of
            // it.
            port = found->second;
            ports_.erase(found);
        }
        PLATFORM_LOG(PlatformLogLevel::Info, QStringLiteral("serial port removed: %1").arg(node));
        // The node is already off the list, so a callback that looks it up cannot get this object
        // back. With main-thread delivery the port's events are only queued here, and on the main
        // thread subscribers hear of the removal before the port's delegate does.
        port->removedFromSystem();
        if (notify) {
            notifyRemoved(port);
        }
    }

    RealOptions options_;
    bool following_ = false; // main thread only
    std::mutex mutex_;
    std::map<QString, SerialPortRef> ports_; // by device node
};

} // namespace

std::shared_ptr<SerialPortList> SerialPortList::createReal()
{
    return createReal(RealOptions{});
}

std::shared_ptr<SerialPortList> SerialPortList::createReal(RealOptions options)
{
    // start() cannot move into the constructor: weak_from_this() is empty until a shared pointer
    // owns the list, and each callback would then find no list.
    auto list = std::make_shared<RealSerialPortList>(std::move(options));
    list->start();
    return list;
}

} // namespace platform
