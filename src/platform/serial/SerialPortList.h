#pragma once

#include "platform/serial/SerialPort.h"
#include "platform/sysfs/UdevMonitor.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// The serial ports of the system: which are there, which arrive, which leave, and the one port
// object of each, which every user of that port shares.
//
// Two backends: the real one (the device ttys of sysfs, followed by a udev monitor on "tty") and
// SimSerialPortList for tests and the showcase. Code above cannot tell them apart.
//
//   auto ports = SerialPortList::shared();          // the real one unless a test installed another
//   for (const SerialPortRef& port : ports->availablePorts()) { ... port->usbDevice() ... }
//   auto token = ports->subscribe({.arrived = ..., .removed = ...});
//
// Threads: availablePorts() and portWithPath() from any thread; the handlers run on the main
// thread; subscribe() and unsubscribe() from any thread.
class SerialPortList {
public:
    struct Handlers {
        std::function<void(const SerialPortRef&)> arrived;
        std::function<void(const SerialPortRef&)> removed;
    };
    using Subscription = std::uint64_t;

    virtual ~SerialPortList() = default;

    // The ports present now, in name order.
    virtual std::vector<SerialPortRef> availablePorts() = 0;
    // The listed port of `path`; else a new port object for a node the list does not follow (a
    // pseudo-terminal); nullptr for an empty path.
    virtual SerialPortRef portWithPath(const QString& path) = 0;

    Subscription subscribe(Handlers handlers);
    void unsubscribe(Subscription subscription);

    // The list in force for the process (AppContext::current()): the real one unless a test
    // installed another.
    static std::shared_ptr<SerialPortList> shared();
    static void setShared(std::shared_ptr<SerialPortList> list);

    // Where the real list hears of ttys: udev in the application, a test's hand elsewhere.
    class TtyWatch {
    public:
        virtual ~TtyWatch() = default;
        // The device ttys present now; callable from any thread.
        virtual std::vector<UdevDevice> present() = 0;
        // Starts following arrivals and removals (main thread); returns the ttys present then.
        virtual std::vector<UdevDevice> start(std::function<void(const UdevDevice&)> added,
                                              std::function<void(const UdevDevice&)> removed) = 0;
    };
    // What a tty's USB device says (a pseudo-terminal has none): from sysfs in the application.
    using UsbDeviceLookup = std::function<std::optional<SerialPortUsbDevice>(const UdevDevice& tty)>;

    struct RealOptions {
        std::shared_ptr<TtyWatch> watch; // default: sysfs and a udev monitor on "tty"
        UsbDeviceLookup usbDeviceLookup; // default: the sysfs walk of TtyDevices.h
        QString sysfsRoot = QStringLiteral("/sys");
    };
    static std::shared_ptr<SerialPortList> createReal();
    static std::shared_ptr<SerialPortList> createReal(RealOptions options);

protected:
    // Main thread.
    void notifyArrived(const SerialPortRef& port);
    void notifyRemoved(const SerialPortRef& port);

private:
    std::vector<Handlers> handlersNow() const;

    mutable std::mutex subscribersMutex_;
    std::map<Subscription, Handlers> subscribers_;
    Subscription nextSubscription_ = 1;
};

} // namespace platform
