#pragma once

#include "devices/command/DeviceValue.h"
#include "devices/conference/ConferenceCommands.h"
#include "platform/core/NotificationCenter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class VXKJ1DetailView;
class VXHIDDevice;
class VXKJ1Device;
namespace platform {
class ClockTimer;
}

// The access-point section of the KJ1 Pro page: the switch that opens the camera's access point,
// the panel of QLX cameras that join it, the start-camera and copy buttons.
//
// The switch: a click flips it, disables it and shows the panel's mask until the camera answers,
// opens or closes the section and sends the mode; the camera's status or set reply settles it (a
// refused set puts switch and section back). Until then the mode is asked every 5 s, with no
// limit. Opening asks for the network name and password, which go to the access-point controller
// (never to a log or the screen), then for the peer list; closing clears the rows and both lists
// and sends nothing.
//
// The lists: `USBQLXList` holds the cameras announced over USB ("IAMQLX", only while open),
// `QLXDeviceList` every camera with a row; every name of the first is in the second. A camera
// unplugged ("usbQLXRemove") leaves both, so that plugging it in again gives it a row again.
//
// Threads: main thread only. The poll and the receive watchdog only send through the page's
// session; they end with the section, which sends no camera command when it goes.
class VXKJ1ProAPSection {
public:
    static constexpr std::int64_t kStatusPollMs = 5000;
    static constexpr std::int64_t kReceiveWatchdogMs = 5000;

    explicit VXKJ1ProAPSection(VXKJ1DetailView& page);
    ~VXKJ1ProAPSection();
    VXKJ1ProAPSection(const VXKJ1ProAPSection&) = delete;
    VXKJ1ProAPSection& operator=(const VXKJ1ProAPSection&) = delete;

    // The controls' actions.
    void startCameraChecked();
    void APModeChecked();
    void btnCopyAction();
    void changeAPModeStatus(bool open);

    // The camera's replies: the reset's acknowledgement, the access-point mode and the answer to
    // its switch, the network information, the linked-camera list and state, a camera's address.
    void resetAcknowledged(const devices::Acknowledgement& answer);
    void accessPointState(bool open);
    void accessPointAcknowledged(const devices::Acknowledgement& answer);
    void wifiMessage(const QByteArray& report);
    // Whether a reply carrying the write-error marker is no reply of the section's: a list entry
    // or a linked camera's address that carries it is the camera's error answer, read as nothing.
    bool dropsMarkedReply(const conference::WriteErrorNotice& notice) const;
    void deviceListEntry(const QByteArray& report);
    void peerStatus(const QByteArray& report);
    void macAddress(const QByteArray& report);

    bool isAPModeOpen() const { return isAPModeOpen_; }
    const QStringList& QLXDeviceList() const { return QLXDeviceList_; }
    const QStringList& USBQLXList() const { return USBQLXList_; }
    platform::ClockTimer* APModeTimer() const { return APModeTimer_.get(); }
    platform::ClockTimer* receiveTimeoutTimer() const { return receiveTimeoutTimer_.get(); }

private:
    void updateQLXList(const QString& name);
    void deviceItemDisconnect(const QString& name);
    void setPLF();
    void usbQLXRemoved(const QString& name);
    void stopStatusPoll();
    void postStatus(const QString& name, int status);
    void peerState(const QString& name, std::uint8_t kind, std::uint8_t state, bool fromList);
    void send(std::function<int(VXKJ1Device& camera)> write);
    std::shared_ptr<VXHIDDevice> master() const;

    VXKJ1DetailView& page_;
    bool isAPModeOpen_ = false;
    QStringList QLXDeviceList_;
    QStringList USBQLXList_;
    std::unique_ptr<platform::ClockTimer> APModeTimer_;
    std::unique_ptr<platform::ClockTimer> receiveTimeoutTimer_;
    std::vector<platform::NotificationCenter::Token> observers_;
};
