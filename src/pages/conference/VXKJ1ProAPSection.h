#pragma once

#include "devices/command/DeviceValue.h"

#include <QByteArray>

class VXConferenceCameraDetailView;

// The access-point section of the KJ1 Pro page: the switch that opens the camera's access point,
// the panel of QLX cameras that join it, the start-camera and copy buttons. The page builds the
// section's controls and hands it the camera's access-point replies; the section answers them
// through the page's session.
//
// Threads: main thread only.
class VXKJ1ProAPSection {
public:
    explicit VXKJ1ProAPSection(VXConferenceCameraDetailView& page);
    ~VXKJ1ProAPSection();
    VXKJ1ProAPSection(const VXKJ1ProAPSection&) = delete;
    VXKJ1ProAPSection& operator=(const VXKJ1ProAPSection&) = delete;

    // The controls' actions.
    void startCameraChecked();
    void APModeChecked();
    void btnCopyAction();

    // The camera's replies: the reset's acknowledgement, the access-point mode and the answer to
    // its switch, the network information, the linked-camera list and state, a camera's address.
    void resetAcknowledged(const devices::Acknowledgement& answer);
    void accessPointState(bool open);
    void accessPointAcknowledged(const devices::Acknowledgement& answer);
    void wifiMessage(const QByteArray& report);
    void deviceListEntry(const QByteArray& report);
    void peerStatus(const QByteArray& report);
    void macAddress(const QByteArray& report);

private:
    VXConferenceCameraDetailView& page_;
};
