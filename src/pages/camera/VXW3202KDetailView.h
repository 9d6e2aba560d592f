#pragma once

#include "pages/camera/VXVersionRowsDetailView.h"

// The page of the W320 2K family: both panels (none for a camera in its boot loader), the
// device-information and firmware rows of its own, the preview with its viewfinder overlay.
// The version shows the device's version number dotted (351 is 3.5.1); older firmware of some
// models loses the exposure and white-balance locks, newer firmware gives the serial number over
// HID (through the image panel's own session). Some models get a fixed capture format.
//
// Threads: main thread only.
class VXW3202KDetailView : public VXVersionRowsDetailView {
    Q_OBJECT
public:
    using VXVersionRowsDetailView::VXVersionRowsDetailView;

    void setDevice(const VXUSBDevicePtr& device) override;

    // The version number of a version text (its leading decimal digits, 0 without any) dotted as
    // v / 100, (v / 10) % 10 and v % 10. A text that is dotted already (the version a camera reported
    // itself, "1.0.1/1.0.1") shows as its first part.
    static QString dottedVersion(const QString& versionText);

protected:
    void buildPanels() override;
    std::unique_ptr<FirmwareCheckPolicy> makePolicy() const override;
    bool bootLoaderLayout() const override;
    void sessionOpened() override;
    const char* openFailureText() const override { return "W3202K open capture session failed: "; }
    const char* forcedFormatFailureText() const override { return "W3202K set 1920x1080@30 failed: "; }
};
