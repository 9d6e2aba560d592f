#pragma once

#include "platform/uvc/UsbRawAccess.h"
#include "platform/uvc/UvcTransport.h"
#include "platform/uvc/V4l2ControlMap.h"
#include "platform/uvc/V4l2Io.h"

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace platform {

// The video-control interface of a real camera on Linux.
//
// Route A, while the camera is in use: requests go through the kernel driver on the camera's V4L2
// node, camera-terminal and processing-unit controls as V4L2 controls, extension units through
// UVCIOC_CTRL_QUERY. Route B, for flashing and for the requests Route A cannot express: raw
// class requests with the kernel driver taken off the video-control interface. Route B is only
// taken when raw access is allowed (or preferred, which sends every request that way); once
// taken, the interface stays with the transport until raw access is switched off or the
// transport goes, and the kernel driver gets it back then.
//
// A camera that streams (it has a video-streaming interface) gets a node from its driver: while
// that node is missing (the driver has not bound yet, as just after the camera was plugged) or may
// not be opened yet (udev gives the user access a moment later), a request fails instead of going
// raw, which would keep the driver off a camera another program may want to stream from. Only a
// camera without video (a boot ROM) has no node to wait for.
//
// The node is the camera's only while the USB device is the one listed: it is opened by the name
// found below the device's sysfs folder, and refused when the device number there changed (the
// port enumerated another device). A node that went with its driver (ENODEV, ENXIO: the driver
// was rebound) is looked up and opened again once per request.
//
// Threads: one thread at a time.
class LinuxUvcTransport final : public UvcTransport {
public:
    struct Location {
        std::uint8_t interfaceNumber = 0;
        QByteArray descriptors;                 // class-specific video-control descriptors
        std::function<QString()> findVideoNode; // the node's path now; empty when there is none
        // The device's number now (0: unknown); compared with deviceAddress after the node opened.
        std::function<int()> currentDeviceNumber;
        int busNumber = 0;
        int deviceAddress = 0;
        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
        QString portPath;             // "2.3"
        bool expectsVideoNode = true; // the camera has a video-streaming interface
    };

    LinuxUvcTransport(Location location, std::shared_ptr<V4l2Io> io, std::unique_ptr<UsbRawAccess> raw);
    ~LinuxUvcTransport() override;
    LinuxUvcTransport(const LinuxUvcTransport&) = delete;
    LinuxUvcTransport& operator=(const LinuxUvcTransport&) = delete;

    std::uint8_t interfaceNumber() const override;
    QByteArray classSpecificDescriptors() const override;
    bool open() override;
    bool close() override;
    bool controlRequest(UvcRequest& request) override;
    void setRawAccessAllowed(bool allowed) override;
    bool rawAccessAllowed() const override;

    void setRawAccessPreferred(bool preferred) override;

    UvcUnitKind unitKind(std::uint8_t unitId) const;

private:
    bool ensureVideoNode();
    V4l2RouteResult routeThroughDriver(UvcRequest& request, int* systemError);
    UsbRawTarget rawTarget() const;
    void closeVideoNode();
    void giveBackInterface();
    bool sendRaw(UvcRequest& request);
    void logOnce(const QString& key, const QString& message);

    Location location_;
    std::shared_ptr<V4l2Io> io_;
    std::unique_ptr<UsbRawAccess> raw_;
    std::map<std::uint8_t, UvcUnitKind> units_;
    std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint16_t> extensionLengths_;
    std::set<QString> logged_;
    int fd_ = -1;
    bool rawAllowed_ = false;
    bool rawPreferred_ = false;
};

// The unit ids of a video-control block and what kind each is (input terminals of camera type,
// processing units, extension units). Malformed descriptors end the walk; nothing outside the
// block is read.
std::map<std::uint8_t, UvcUnitKind> uvcUnitsOfDescriptors(const QByteArray& descriptors);

} // namespace platform
