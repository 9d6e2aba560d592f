#pragma once

#include "platform/uvc/UsbRawAccess.h"
#include "platform/uvc/UvcTransport.h"
#include "platform/uvc/V4l2Io.h"

#include <functional>
#include <optional>

namespace platform {

// USB devices and camera interfaces as the kernel shows them in sysfs: devices from
// <sysfs>/bus/usb/devices, their descriptors from the device's "descriptors" attribute, and the
// camera's V4L2 capture node from <sysfs>/class/video4linux (the node whose device lies below the
// USB device, lowest index first), opened under <dev>.
//
// Threads: callable from any thread; the transports it makes belong to their caller.
class LinuxUvcBus final : public UvcBus {
public:
    using RawAccessFactory = std::function<std::unique_ptr<UsbRawAccess>()>;

    explicit LinuxUvcBus(QString sysfsRoot = QStringLiteral("/sys"), QString devRoot = QStringLiteral("/dev"),
                         std::shared_ptr<V4l2Io> io = std::make_shared<SystemV4l2Io>(),
                         RawAccessFactory rawAccessFactory = {});

    std::vector<UvcDeviceInfo> devices() override;
    std::unique_ptr<UvcTransport> openVideoControl(const UvcDeviceInfo& device) override;

    // The path of the device's V4L2 capture node, or empty.
    QString videoNodeFor(const QString& usbDeviceSysfsPath) const;
    static QString videoNodeFor(const QString& usbDeviceSysfsPath, const QString& sysfsRoot, const QString& devRoot);

    struct VideoControlInterface {
        std::uint8_t interfaceNumber = 0;
        QByteArray classSpecificDescriptors;
    };
    // Finds the first video-control interface (class 14, subclass 1) in a device's raw descriptors
    // (device descriptor followed by configuration descriptors) and cuts out the class-specific
    // descriptors that follow it, up to the next interface. Malformed lengths end the search.
    static std::optional<VideoControlInterface> findVideoControlInterface(const QByteArray& usbDescriptors);
    // Whether the descriptors offer a video-streaming interface (class 14, subclass 2): a camera
    // that streams, whose driver makes a capture node for it.
    static bool hasVideoStreamingInterface(const QByteArray& usbDescriptors);

private:
    QString sysfsRoot_;
    QString devRoot_;
    std::shared_ptr<V4l2Io> io_;
    RawAccessFactory rawAccessFactory_;
};

} // namespace platform
