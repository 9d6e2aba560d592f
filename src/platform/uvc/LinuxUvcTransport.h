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
// Threads: one thread at a time.
class LinuxUvcTransport final : public UvcTransport {
public:
    struct Location {
        std::uint8_t interfaceNumber = 0;
        QByteArray descriptors;                 // class-specific video-control descriptors
        std::function<QString()> findVideoNode; // the node's path now; empty when there is none
        int busNumber = 0;
        int deviceAddress = 0;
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
