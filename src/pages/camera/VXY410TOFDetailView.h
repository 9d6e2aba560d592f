#pragma once

#include "camera/panels/VXDeviceDetailCameraView.h"
#include "devices/conference/ConferenceCommands.h"
#include "devices/core/DeviceSession.h"
#include "devices/webcam/WebcamCommands.h"
#include "pages/camera/VXVersionRowsDetailView.h"

#include <memory>

// The page of the TOF cameras: the camera-functions panel (with the USB speed the page was built
// with) and the image-settings panel, or only the image panel on one model; the device rows, the
// firmware rows and the preview with its viewfinder overlay. The version comes from the device's
// USB release number ("%x.%x.%x" of its three parts); on some models the page reads the serial
// number, and the firmware version, over HID itself and checks the firmware again on each version
// reply. Each panel keeps its own conversation with the camera: the page forwards nothing to them.
//
// One model lets the user pick the capture resolution on its camera panel: the page is its
// VXResolutionDelegate and switches the shared capture's format.
//
// Threads: main thread only.
class VXY410TOFDetailView : public VXVersionRowsDetailView, public VXResolutionDelegate {
    Q_OBJECT
public:
    using VXVersionRowsDetailView::VXVersionRowsDetailView;
    ~VXY410TOFDetailView() override;

    void setDevice(const VXUSBDevicePtr& device) override;
    // VXResolutionDelegate: the capture switches to that size and rate.
    void deviceSetResolutionWithWidth(std::int32_t width, std::int32_t height, std::int32_t maxRate,
                                      std::int32_t minRate) override;

    const VXUSBDevicePtr& wSeriesDevice() const { return usbDevice(); }
    // The version of a USB release number: "%x.%x.%x" of r >> 8, bits 4 to 7 and bits 0 to 3.
    static QString releaseVersion(std::uint16_t releaseNumber);

protected:
    void buildPanels() override;
    std::unique_ptr<FirmwareCheckPolicy> makePolicy() const override;
    bool hairlineAlways() const override { return true; }
    void sessionOpened() override;
    const char* openFailureText() const override { return "Y480 open capture session failed: "; }
    const char* forcedFormatFailureText() const override { return "Y480 set resolution failed: "; }

private:
    void openDeviceSession(const VXUSBDevicePtr& device);
    void versionReply(const QString& version);
    void serialNumberReply(const QString& serial);
    void loadImagePanel(const std::shared_ptr<UVCController>& controller);

    std::unique_ptr<devices::FamilySession<conference::Setting>> conferenceSession_;
    std::unique_ptr<devices::FamilySession<webcam::Setting>> webcamSession_;
};
