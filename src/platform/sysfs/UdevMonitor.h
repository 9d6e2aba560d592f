#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// A udev device as the watchers need it.
struct UdevDevice {
    QString sysPath;
    QString sysName;
    QString devNode; // empty when the device has no node
    // A USB device's number on its bus as the event itself carries it ("DEVNUM"): the appearance the event is
    // about, whatever sysfs holds by the time the event is handled; 0 for other devices.
    std::uint32_t usbDeviceNumber = 0;
};

class UdevMonitor;

// The libudev side of one started UdevMonitor (in the backends): the devices present, and the monitor socket read on
// the monitor's thread, which hands each arrival and removal to the monitor's handlers. Gone when the monitor stops.
class UdevWatch {
public:
    virtual ~UdevWatch() = default;
    // As UdevMonitor::start().
    virtual std::vector<UdevDevice> start(bool* ok) = 0;
    virtual bool isMonitoring() const = 0;
};

// Enumerates the devices of one udev subsystem (and optionally device type) and follows their
// arrival and removal through a udev monitor, read with a QSocketNotifier on the thread that
// created the object (the main thread). libudev itself is reached through the backends; while they
// are unavailable, start() finds nothing and says so (`ok` false).
//
// Use: create, set the handlers, call start(); start() returns the devices present that udev has set
// up, with the monitor already listening so that nothing falls between the two (a device may then be
// both in the list and in a later "add" event: callers keep one entry per sysPath). A device udev is
// still setting up (rules running, its access not given yet: at login, say) is left to its "add",
// which udev sends once it is done.
//
// Threads: main thread only.
class UdevMonitor : public QObject {
    Q_OBJECT
public:
    UdevMonitor(QString subsystem, QString deviceType, QObject* parent = nullptr);
    ~UdevMonitor() override;

    std::function<void(const UdevDevice&)> onAdded;
    std::function<void(const UdevDevice&)> onRemoved;
    // A "change" of a device (udev ran its rules again, its access may have changed).
    std::function<void(const UdevDevice&)> onChanged;

    // Starts monitoring and returns the devices present now. `ok` is false when udev is not
    // usable at all (no context); a monitor that cannot be created is logged and enumeration
    // still works.
    std::vector<UdevDevice> start(bool* ok = nullptr);
    void stop();
    bool isMonitoring() const { return watch_ != nullptr && watch_->isMonitoring(); }

    const QString& subsystem() const { return subsystem_; }
    const QString& deviceType() const { return deviceType_; }

private:
    QString subsystem_;
    QString deviceType_;
    std::unique_ptr<UdevWatch> watch_;
};

} // namespace platform
