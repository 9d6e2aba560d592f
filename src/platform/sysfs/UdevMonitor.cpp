#include "platform/sysfs/UdevMonitor.h"

#include "platform/core/PlatformLog.h"

#include <QSocketNotifier>

#include <libudev.h>

namespace platform {

namespace {

UdevDevice describe(struct udev_device* device)
{
    UdevDevice result;
    if (const char* path = udev_device_get_syspath(device)) {
        result.sysPath = QString::fromUtf8(path);
    }
    if (const char* name = udev_device_get_sysname(device)) {
        result.sysName = QString::fromUtf8(name);
    }
    if (const char* node = udev_device_get_devnode(device)) {
        result.devNode = QString::fromUtf8(node);
    }
    return result;
}

} // namespace

UdevMonitor::UdevMonitor(QString subsystem, QString deviceType, QObject* parent)
    : QObject(parent), subsystem_(std::move(subsystem)), deviceType_(std::move(deviceType))
{
}

UdevMonitor::~UdevMonitor()
{
    stop();
}

std::vector<UdevDevice> UdevMonitor::start(bool* ok)
{
    std::vector<UdevDevice> present;
    if (ok != nullptr) {
        *ok = false;
    }
    stop();
    udev_ = udev_new();
    if (udev_ == nullptr) {
        PLATFORM_LOG(PlatformLogLevel::Error,
                     QStringLiteral("udev is not available: no %1 devices can be found").arg(subsystem_));
        return present;
    }
    if (ok != nullptr) {
        *ok = true;
    }
    const QByteArray subsystem = subsystem_.toUtf8();
    const QByteArray deviceType = deviceType_.toUtf8();

    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor_ != nullptr) {
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, subsystem.constData(),
                                                        deviceType.isEmpty() ? nullptr : deviceType.constData());
        if (udev_monitor_enable_receiving(monitor_) == 0) {
            notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read, this);
            connect(notifier_, &QSocketNotifier::activated, this, [this] { readEvents(); });
        } else {
            PLATFORM_LOG(PlatformLogLevel::Error,
                         QStringLiteral("udev monitor for %1 could not start").arg(subsystem_));
            udev_monitor_unref(monitor_);
            monitor_ = nullptr;
        }
    } else {
        PLATFORM_LOG(
            PlatformLogLevel::Error,
            QStringLiteral("udev monitor for %1 unavailable: devices plugged in later are not seen").arg(subsystem_));
    }

    struct udev_enumerate* enumerate = udev_enumerate_new(udev_);
    if (enumerate == nullptr) {
        return present;
    }
    udev_enumerate_add_match_subsystem(enumerate, subsystem.constData());
    if (!deviceType.isEmpty()) {
        udev_enumerate_add_match_property(enumerate, "DEVTYPE", deviceType.constData());
    }
    udev_enumerate_scan_devices(enumerate);
    struct udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
    {
        struct udev_device* device = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
        if (device != nullptr) {
            present.push_back(describe(device));
            udev_device_unref(device);
        }
    }
    udev_enumerate_unref(enumerate);
    return present;
}

void UdevMonitor::stop()
{
    delete notifier_;
    notifier_ = nullptr;
    if (monitor_ != nullptr) {
        udev_monitor_unref(monitor_);
        monitor_ = nullptr;
    }
    if (udev_ != nullptr) {
        udev_unref(udev_);
        udev_ = nullptr;
    }
}

void UdevMonitor::readEvents()
{
    if (monitor_ == nullptr) {
        return;
    }
    // The socket is non-blocking: take every event that is waiting.
    while (struct udev_device* device = udev_monitor_receive_device(monitor_)) {
        const char* actionText = udev_device_get_action(device);
        const QString action = actionText != nullptr ? QString::fromUtf8(actionText) : QString();
        const UdevDevice described = describe(device);
        udev_device_unref(device);
        if (action == QLatin1String("add") && onAdded) {
            onAdded(described);
        } else if (action == QLatin1String("remove") && onRemoved) {
            onRemoved(described);
        }
    }
}

} // namespace platform
