#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace platform {

// A udev device as the watchers need it.
struct UdevDevice {
    QString sysPath;
    QString sysName;
    QString devNode; // empty when the device has no node
};

// Enumerates the devices of one udev subsystem (and optionally device type) and follows their
// arrival and removal through a udev monitor, read with a QSocketNotifier on the thread that
// created the object (the main thread).
//
// Use: create, set the handlers, call start(); start() returns the devices present, with the
// monitor already listening so that nothing falls between the two (a device may then be both
// in the list and in a later "add" event: callers keep one entry per sysPath).
//
// Threads: main thread only.
class UdevMonitor : public QObject {
    Q_OBJECT
public:
    UdevMonitor(QString subsystem, QString deviceType, QObject* parent = nullptr);
    ~UdevMonitor() override;

    std::function<void(const UdevDevice&)> onAdded;
    std::function<void(const UdevDevice&)> onRemoved;

    // Starts monitoring and returns the devices present now. `ok` is false when udev is not
    // usable at all (no context); a monitor that cannot be created is logged and enumeration
    // still works.
    std::vector<UdevDevice> start(bool* ok = nullptr);
    void stop();
    bool isMonitoring() const { return notifier_ != nullptr; }

private:
    void readEvents();

    QString subsystem_;
    QString deviceType_;
    struct udev* udev_ = nullptr;
    struct udev_monitor* monitor_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace platform
