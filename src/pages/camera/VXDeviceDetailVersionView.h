#pragma once

#include "devices/core/VXUSBDevice.h"
#include "pages/camera/CameraCheckModels.h"
#include "pages/common/VXFirmwareCheck.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include <QLabel>
class VXDeviceUpdateButton;
class VersionStripCheckPolicy;
struct VXUpgradeModel;

// The version strip that the UVC webcam pages stack under their setting panels: a hairline, the
// title "Firmware_update" with the update button on its right, and the version, product-id and
// serial-number lines. It holds the fullest form of the page-side firmware check (VXFirmwareCheck
// with the strip's policy): it checks when it gets its device (per its models table), and a click
// on the button checks again and confirms or tells that the firmware is current.
//
// A page builds it, lays it out, gives it its manifest (setUpdateApi) and its upgrade action, then
// its device:
//   auto* strip = new VXDeviceDetailVersionView();
//   strip->layoutWithSuperView(settingView(), imagePanel);
//   strip->setUpdateApi(pages::versionStripModel(type).manifest);
//   strip->setUpgrade([this](const std::shared_ptr<VXUpgradeModel>& model) { upgradeWithModel(model); });
//   strip->setDevice(device);
//
// Geometry (points): hairline 1 high on the top edge, 28 in from both sides; title at (28, 26);
// button 24 high, its title's width + 20 wide, 28 in from the right, centred on the title's first
// line; each line 10 below the one above, 28 in from the left; the strip ends 20 below the
// serial-number line, which keeps its place while hidden. The title wraps in the room left of the
// button (the whole line while the button is hidden) and the lines within the column: a long
// translation takes more lines and the strip grows, nothing shrinks or runs under the button. Laid out, the strip spans
// its superview's width, 12 below the view above it (or at the superview's top).
//
// The HHW module cameras' serial number is read from the camera: the read detaches the kernel
// driver for a moment, so it runs off the main thread (before the page starts its preview) and the
// line is filled when it returns.
//
// Threads: main thread only.
class VXDeviceDetailVersionView : public QWidget {
    Q_OBJECT
public:
    using Upgrade = std::function<void(const std::shared_ptr<VXUpgradeModel>& model)>;

    static constexpr int kInset = 28;
    static constexpr int kTitleTop = 26;
    static constexpr int kLineGap = 10;
    static constexpr int kButtonHeight = 24;
    static constexpr int kButtonPadding = 20;
    static constexpr int kBottomGap = 20;
    static constexpr int kTopGap = 12;
    static constexpr std::uint32_t kHairlineColor = 0xF4F4F4;

    explicit VXDeviceDetailVersionView(QWidget* parent = nullptr);
    ~VXDeviceDetailVersionView() override;

    // Adds the strip to `superView` and keeps it 12 below `topView` (nullptr: at the top), across
    // the superview's width, through every resize.
    void layoutWithSuperView(QWidget* superView, QWidget* topView);

    VXUSBDevicePtr device() const { return device_; }
    void setDevice(const VXUSBDevicePtr& device);

    // The manifest's paths (none until the page sets them); updateApi() is the address a check
    // would fetch now.
    void setUpdateApi(pages::ManifestPaths paths);
    QString updateApi() const;
    Upgrade upgrade() const { return upgrade_; }
    void setUpgrade(Upgrade upgrade) { upgrade_ = std::move(upgrade); }

    void requestUpload(VXFirmwareCheck::Completion completion = {});
    void requestNewVersion() { requestUpload(); }
    void firmwareUpgrade();
    void showNewestVersion();
    void hideButton(bool hidden);
    void hideSNCode(bool hidden);
    void laterVersion();
    void changefirmwareText(const QString& key);
    void setDeviceVersion(const QString& version);

    std::shared_ptr<VXUpgradeModel> upgradeInfo() const;
    QString displayVersion() const { return displayVersion_; }
    VXDeviceUpdateButton* checkButton() const { return checkButton_; }
    QLabel* sVersionValueField() const { return sVersionValueField_; }
    QLabel* SNValueField() const { return SNValueField_; }
    QLabel* PIDValueField() const { return PIDValueField_; }
    QLabel* firmwareTextField() const { return firmwareTextField_; }
    QWidget* bottomView() const { return SNValueField_; }
    QWidget* hairline() const { return hairline_; }
    VXFirmwareCheck& firmwareCheck() const { return *check_; }

    // The version as the strip shows it: digit.digit.two digits for the HHW module ("1234" is
    // 1.2.34), else the leading decimal number v as v/100.(v/10)%10.v%10 ("1015" is 10.1.5).
    static QString displayVersionFor(std::uint64_t type, const QString& version);
    // The strip's height for its lines.
    int preferredHeight() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadViews();
    void layoutContent();
    void place();
    // Lays the strip out `w` wide (apply) or only measures it; returns its height.
    int arrange(int w, bool apply) const;
    // After a text or the button changed: the strip's height and rows again.
    void relayout();
    void readModuleSerial();

    VXUSBDevicePtr device_;
    Upgrade upgrade_;
    QString displayVersion_;
    VersionStripCheckPolicy* policy_ = nullptr; // owned by check_
    VXFirmwareCheck* check_ = nullptr;
    VXDeviceUpdateButton* checkButton_ = nullptr;
    QLabel* sVersionValueField_ = nullptr;
    QLabel* SNValueField_ = nullptr;
    QLabel* PIDValueField_ = nullptr;
    QLabel* firmwareTextField_ = nullptr;
    QWidget* hairline_ = nullptr;
    QPointer<QWidget> superView_;
    QPointer<QWidget> topView_;
    // Which device a module read in flight belongs to: a read for an earlier device is dropped.
    std::uint64_t readGeneration_ = 0;
};
