#pragma once

#include "camera/capture/VXCaptureError.h"
#include "pages/VXDeviceDetailView.h"
#include "pages/common/VXFirmwareCheck.h"
#include "platform/core/DispatchQueue.h"

#include <QLabel>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class FirmwareCheckPolicy;
class UVCController;
class VXCameraPagePreview;
class VXColumnEnd;
class VXDeviceDetailCameraView;
class VXDeviceDetailVideoView;
class VXDeviceUpdateButton;
class VXViewfinderView;

// What the W320 2K and the TOF pages share: the panels at the top of the settings column, then a
// hairline, the device-information rows (product id, serial number) and the firmware rows
// (version, update button) of their own, and the live preview with its viewfinder overlay. Each
// holds the page-side firmware check with its own policy; a confirmed upgrade stops the capture
// and opens the upgrade overlay.
//
// Geometry (points): every row 28 in from the left; "DeviceInformation" 12 below the view above
// it; the product-id line 16 below the title, the serial line 16 below that; "Firmware_update" 24
// below the serial line with the update button (24 high, its title's width + 20 wide) 28 in from
// the right and centred on it; the version line 16 below; the column ends 40 below the version
// line (480 for a camera in its boot loader). The hairline runs 28 in from both sides, 16 above
// the image panel's bottom. The rows wrap within the column (the firmware title in the room left of
// the button, the button on its first line) and the rows below move down; nothing shrinks.
//
// Threads: main thread only.
class VXVersionRowsDetailView : public VXDeviceDetailView {
    Q_OBJECT
public:
    static constexpr int kInset = 28;
    static constexpr int kTitleGap = 12;
    static constexpr int kRowGap = 16;
    static constexpr int kSectionGap = 24;
    static constexpr int kHairlineRise = 16;
    static constexpr int kButtonHeight = 24;
    static constexpr int kButtonPadding = 20;
    static constexpr int kColumnEndGap = 40;
    static constexpr int kBootLoaderColumnEndGap = 480;
    static constexpr std::int64_t kRepinDelayMs = 100;

    using VXDeviceDetailView::VXDeviceDetailView;
    ~VXVersionRowsDetailView() override;

    void setupVideoInputOutput();
    void requestUpload(VXFirmwareCheck::Completion completion = {});
    void firmwareUpgrade();

    const VXUSBDevicePtr& usbDevice() const { return usbDevice_; }
    // The firmware version as the page shows and compares it ("3.5.1").
    const QString& version() const { return version_; }
    std::shared_ptr<VXUpgradeModel> upgradeInfo() const { return check_->upgradeInfo(); }
    VXFirmwareCheck& firmwareCheck() const { return *check_; }
    QLabel* sVersionValueField() const { return sVersionValueField_; }
    QLabel* SNValueField() const { return SNValueField_; }
    QLabel* PIDValueField() const { return PIDValueField_; }
    QLabel* deviceTitleField() const { return deviceTitleField_; }
    QLabel* firmwareTitleField() const { return firmwareTitleField_; }
    VXDeviceUpdateButton* checkButton() const { return checkButton_; }
    QWidget* hairline() const { return hairline_; }
    VXDeviceDetailCameraView* cameraControlV() const { return cameraControlV_; }
    VXDeviceDetailVideoView* videoControlV() const { return videoControlV_; }
    VXViewfinderView* viewfinderView() const;
    VXCameraPagePreview* preview() const { return preview_; }
    VXColumnEnd* columnEnd() const { return columnEnd_; }
    // The serial queue the panels' camera session sends on, off the main thread.
    const std::shared_ptr<platform::DispatchQueue>& uvcQueue() const { return uvcQueue_; }

protected:
    void loadViews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The page's panels (either may stay nullptr).
    virtual void buildPanels() = 0;
    virtual std::unique_ptr<FirmwareCheckPolicy> makePolicy() const = 0;
    virtual bool hairlineAlways() const { return false; }
    virtual bool bootLoaderLayout() const { return false; }
    // The capture opened (success) or not; the page hands on its controller.
    virtual void sessionOpened() = 0;
    // The log lines of a capture that did not open and of a forced format that was refused, each
    // followed by the error.
    virtual const char* openFailureText() const = 0;
    virtual const char* forcedFormatFailureText() const = 0;

    // Stores the device and starts the delayed preview; the page fills its rows in between.
    void takeDevice(const VXUSBDevicePtr& device);
    void schedulePreview();
    void setVersionLine(const QString& version);
    void setSerialLine(const char* labelKey, const QString& serial);
    void setVersion(const QString& version) { version_ = version; }
    std::shared_ptr<UVCController> lookUpController() const;
    static QString labelled(const char* key, const QString& value);

    VXDeviceDetailCameraView* cameraControlV_ = nullptr;
    VXDeviceDetailVideoView* videoControlV_ = nullptr;
    std::shared_ptr<platform::DispatchQueue> uvcQueue_ =
        platform::DispatchQueue::createSerial(QStringLiteral("camera_panels_uvc"));

private:
    void placeRows();

    VXUSBDevicePtr usbDevice_;
    QString version_;
    VXFirmwareCheck* check_ = nullptr;
    QLabel* deviceTitleField_ = nullptr;
    QLabel* PIDValueField_ = nullptr;
    QLabel* SNValueField_ = nullptr;
    QLabel* firmwareTitleField_ = nullptr;
    QLabel* sVersionValueField_ = nullptr;
    VXDeviceUpdateButton* checkButton_ = nullptr;
    QWidget* hairline_ = nullptr;
    VXCameraPagePreview* preview_ = nullptr;
    VXColumnEnd* columnEnd_ = nullptr;
};
