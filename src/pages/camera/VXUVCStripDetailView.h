#pragma once

#include "pages/VXDeviceDetailView.h"

#include <QLabel>

#include <cstdint>
#include <memory>

class UVCController;
class VXCameraPagePreview;
class VXColumnEnd;
class VXDeviceDetailVersionView;
class VXDeviceDetailVideoView;

// What the Quasra and the W320 UVC pages share: the image-settings panel and the version strip
// (its button hidden, its title "SoftwareVersion") in the settings column, the live preview
// without overlay in the picture panel. Once the capture session reports this page's camera open,
// the page looks its UVC controller up once and hands it to the image-settings panel, and pins the
// preview flush a moment later.
//
// Threads: main thread only.
class VXUVCStripDetailView : public VXDeviceDetailView {
    Q_OBJECT
public:
    static constexpr std::int64_t kRepinDelayMs = 100;

    using VXDeviceDetailView::VXDeviceDetailView;
    ~VXUVCStripDetailView() override;

    void setDevice(const VXUSBDevicePtr& device) override;
    void setupVideoInputOutput();

    const VXUSBDevicePtr& usbDevice() const { return usbDevice_; }
    VXDeviceDetailVideoView* videoControlV() const { return videoControlV_; }
    VXDeviceDetailVersionView* versionControlV() const { return versionControlV_; }
    VXCameraPagePreview* preview() const { return preview_; }
    VXColumnEnd* columnEnd() const { return columnEnd_; }

protected:
    // Builds the image panel, then the page's own rows (placeRows), then the strip under
    // stripTopView(), the column's end and the preview container.
    void loadViews() override;
    virtual void placeRows() {}
    virtual QWidget* stripTopView() const;
    virtual int columnEndGap() const { return 40; }
    // The page's own steps after the strip got the device.
    virtual void deviceSet() {}

    VXDeviceDetailVideoView* videoControlV_ = nullptr;
    VXDeviceDetailVersionView* versionControlV_ = nullptr;
    VXColumnEnd* columnEnd_ = nullptr;

private:
    VXUSBDevicePtr usbDevice_;
    VXCameraPagePreview* preview_ = nullptr;
};

// A plain text row of the camera pages: no border, no background, not editable; a heading (title)
// or a value line in the row kit's fonts, wrapping at word boundaries where its room ends.
QLabel* makeCameraPageField(QWidget* parent, bool title);
// The height `field` needs `width` wide: one line at least, more where its text wraps.
int cameraPageFieldHeight(const QLabel* field, int width);
// "label: value" with the localised label of `key`; a label whose translation already ends in a
// colon ("Firmware version: ") keeps only one.
QString cameraPageLine(const char* key, const QString& value);
// A 1-point line in the hairline colour.
QWidget* makeCameraPageHairline(QWidget* parent);
