#include "platform/core/PlatformLog.h"
#include "platform/modules/BackendFactories.h"
#include "platform/sysfs/UdevMonitor.h"
#include "platform/sysfs/UsbLocation.h"

#include <QFile>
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
    if (const char* number = udev_device_get_property_value(device, "DEVNUM")) {
        bool read = false;
        const uint value = QByteArray(number).toUInt(&read);
        result.usbDeviceNumber = read && value <= sysfs::kLargestUsbDeviceNumber ? value : 0;
    }
    return result;
}

// A udev monitor on one subsystem over libudev; the socket notifier lives on the thread that started it.
class LibudevWatch : public UdevWatch {
public:
    explicit LibudevWatch(UdevMonitor& owner) : owner_(owner) {}
    ~LibudevWatch() override;
    LibudevWatch(const LibudevWatch&) = delete;
    LibudevWatch& operator=(const LibudevWatch&) = delete;

    std::vector<UdevDevice> start(bool* ok) override;
    bool isMonitoring() const override { return notifier_ != nullptr; }

private:
    void readEvents();

    UdevMonitor& owner_;
    struct udev* udev_ = nullptr;
    struct udev_monitor* monitor_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    // False once gone: a handler may stop the owner, and with it this watch, while events are read.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

LibudevWatch::~LibudevWatch()
{
    *alive_ = false;
    if (notifier_ != nullptr) {
        // The owner may stop inside one of its handlers, that is inside this notifier's signal.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
    }
    if (monitor_ != nullptr) {
        udev_monitor_unref(monitor_);
    }
    if (udev_ != nullptr) {
        udev_unref(udev_);
    }
}

std::vector<UdevDevice> LibudevWatch::start(bool* ok)
{
    std::vector<UdevDevice> present;
    if (ok != nullptr) {
        *ok = false;
    }
    udev_ = udev_new();
    if (udev_ == nullptr) {
        PLATFORM_LOG(PlatformLogLevel::Error,
                     QStringLiteral("udev is not available: no %1 devices can be found").arg(owner_.subsystem()));
        return present;
    }
    if (ok != nullptr) {
        *ok = true;
    }
    const QByteArray subsystem = owner_.subsystem().toUtf8();
    const QByteArray deviceType = owner_.deviceType().toUtf8();

    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor_ != nullptr) {
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, subsystem.constData(),
                                                        deviceType.isEmpty() ? nullptr : deviceType.constData());
        if (udev_monitor_enable_receiving(monitor_) == 0) {
            notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
            QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { readEvents(); });
        } else {
            PLATFORM_LOG(PlatformLogLevel::Error,
                         QStringLiteral("udev monitor for %1 could not start").arg(owner_.subsystem()));
            udev_monitor_unref(monitor_);
            monitor_ = nullptr;
        }
    } else {
        PLATFORM_LOG(PlatformLogLevel::Error,
                     QStringLiteral("udev monitor for %1 unavailable: devices plugged in later are not seen")
                         .arg(owner_.subsystem()));
    }

    struct udev_enumerate* enumerate = udev_enumerate_new(udev_);
    if (enumerate == nullptr) {
        return present;
    }
    udev_enumerate_add_match_subsystem(enumerate, subsystem.constData());
    // Only what udev has set up: a node listed before udev gave the session its access cannot be opened yet, and
    // its "add" comes when it can.
    udev_enumerate_add_match_is_initialized(enumerate);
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

void LibudevWatch::readEvents()
{
    if (monitor_ == nullptr) {
        return;
    }
    const std::shared_ptr<bool> alive = alive_;
    // The socket is non-blocking: take every event that is waiting.
    while (*alive) {
        struct udev_device* device = udev_monitor_receive_device(monitor_);
        if (device == nullptr) {
            break;
        }
        const char* actionText = udev_device_get_action(device);
        const QString action = actionText != nullptr ? QString::fromUtf8(actionText) : QString();
        const UdevDevice described = describe(device);
        udev_device_unref(device);
        if (action == QLatin1String("add") && owner_.onAdded) {
            owner_.onAdded(described);
        } else if (action == QLatin1String("remove") && owner_.onRemoved) {
            owner_.onRemoved(described);
        } else if (action == QLatin1String("change") && owner_.onChanged) {
            owner_.onChanged(described);
        }
    }
}

} // namespace

UdevDeviceState udevStateOf(const QString& sysPath)
{
    UdevDeviceState state;
    struct udev* udev = udev_new();
    if (udev == nullptr) {
        return state;
    }
    const QByteArray path = QFile::encodeName(sysPath);
    if (struct udev_device* device = udev_device_new_from_syspath(udev, path.constData())) {
        state.present = true;
        state.initialized = udev_device_get_is_initialized(device) > 0;
        state.accessTag = udev_device_has_tag(device, "uaccess") > 0;
        udev_device_unref(device);
    }
    udev_unref(udev);
    return state;
}

std::unique_ptr<UdevWatch> createLibudevWatch(UdevMonitor& monitor)
{
    return std::make_unique<LibudevWatch>(monitor);
}

} // namespace platform
