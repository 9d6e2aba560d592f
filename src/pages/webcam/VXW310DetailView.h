#pragma once

#include "camera/panels/VXWSCameraController.h"
#include "camera/panels/VXWSSettingController.h"
#include "camera/panels/VXWSVideoController.h"
#include "devices/webcam/WebcamCommands.h"
#include "pages/VXDeviceDetailView.h"
#include "widgets/bar/VXSettingTabBar.h"

#include <QLabel>
#include <QStackedWidget>

class VXFirmwareCheck;
class VXWSeriesDevice;

// The page of the W310 webcam in its vendor-HID mode: the picture panel shows the live preview
// with a caption, the settings column three tabs (Camera, Video, Settings) of the older camera
// panels that a tab bar switches. The page keeps no copy of the camera's settings: it reads them
// per tab, shows every reply in its panel and turns every panel action into one command.
//
// Reading: the Camera tab is read when the page gets its device, each tab again on every press of
// its tab button, 0.05 s between the reads. The filter is read after the white-balance value
// reply, the zoom value after the zoom-mode reply; such a follow-up read and the device fields a
// reply sets come before the panel update the reply causes (so the read goes out before any
// command that update sends).
//
// Rename: 2 to 25 characters, letters, digits and spaces only (the length is judged first); a
// refused name gets its notice and nothing is sent. Reset: after the confirmation, the camera's
// factory reset, then the tab the reset came from is read again. Firmware: the Settings tab's
// button fetches the model's manifest and offers a newer "kernel_version"; no check runs by itself.
//
// Threads: main thread only.
class VXW310DetailView : public VXFamilyDetailView<webcam::Setting>,
                         public VXSettingTabBarDelegate,
                         public VXWSCameraControllerDelegate,
                         public VXWSVideoControllerDelegate,
                         public VXWSSettingControllerDelegate {
    Q_OBJECT
public:
    static inline constexpr char kCaption[] = "HD Webcam Vocta W310";

    void setDevice(const VXUSBDevicePtr& device) override;

    // The three reads, one per tab.
    static Burst cameraBurst();
    static Burst videoBurst();
    static Burst settingBurst();
    void loadCameraData();
    void loadVideoData();
    void loadSettingData();

    // The frame-rate pop-up's titles: an empty one (the pop-up's title slot), then "%dHz" per entry.
    static QStringList frameRateTitles(const std::vector<std::int64_t>& rates);

    // VXSettingTabBarDelegate: shows the tab and reads it again.
    void settingTabBarSelectedIndex(int index) override;

    // VXWSCameraControllerDelegate
    void selectedCameraMode(std::int64_t entry) override;
    void selectedVision(int entry) override;
    void selectedResolution(int entry) override;
    void selectedFrame(int entry) override;
    void selectedPriority(std::int64_t entry) override;
    void checkHDR(bool on) override;
    void checkHorizontalFlip(bool on) override;
    void checkVerticalFlip(bool on) override;
    void checkWatermark(bool on) override;
    void checkProtection(bool on) override;
    void checkAutoFocus(bool on) override;
    void checkAutoExposure(bool on) override;
    void sliderFocus(int value) override;
    void sliderExposure(int value) override;
    void cameraReset() override;
    // VXWSVideoControllerDelegate
    void selectedFilter(std::int64_t entry) override;
    void selectedPowerLineFrequency(std::int64_t entry) override;
    void sliderBrightness(std::int32_t value) override;
    void sliderContrast(std::int32_t value) override;
    void sliderSharpen(std::int32_t value) override;
    void sliderSaturation(std::int32_t value) override;
    void checkWB(bool on) override;
    void sliderWB(std::int32_t value) override;
    void videoReset() override;
    // VXWSSettingControllerDelegate
    void wsSettingButton() override;
    void saveName(const QString& name) override;

    VXSettingTabBar* tabBar() const { return tabBar_; }
    QStackedWidget* tabView() const { return tabView_; }
    VXWSCameraController* cameraController() const { return cameraController_; }
    VXWSVideoController* videoController() const { return videoController_; }
    VXWSSettingController* settingController() const { return settingController_; }
    QLabel* captionField() const { return captionField_; }
    VXFirmwareCheck* firmwareCheck() const { return firmwareCheck_; }
    std::shared_ptr<VXWSeriesDevice> wSeriesDevice() const;

protected:
    void loadViews() override;
    Burst readBurst() const override { return cameraBurst(); }
    void bindSession(Session& session) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void bindCameraReplies(Session& session);
    void bindVideoReplies(Session& session);
    void bindSettingReplies(Session& session);
    void reread(const Burst& burst);
    void set(webcam::Setting setting, std::int64_t value);
    void confirmReset(Burst reread);

    QWidget* tabGround_ = nullptr;
    VXSettingTabBar* tabBar_ = nullptr;
    QStackedWidget* tabView_ = nullptr;
    VXWSCameraController* cameraController_ = nullptr;
    VXWSVideoController* videoController_ = nullptr;
    VXWSSettingController* settingController_ = nullptr;
    QLabel* captionField_ = nullptr;
    VXFirmwareCheck* firmwareCheck_ = nullptr;
};
