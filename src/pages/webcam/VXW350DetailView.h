#pragma once

#include "widgets/rowkit/RowKit.h"

#include "camera/panels/VXZoomSettingView.h"
#include "camera/session/CameraSession.h"
#include "devices/webcam/VXFilterPreset.h"
#include "devices/webcam/WebcamCommands.h"
#include "pages/VXDeviceDetailView.h"
#include "pages/webcam/VXWebcamColumn.h"

#include <QLabel>

class VXCommitButton;
class VXDeviceUpdateButton;
class VXFirmwareCheck;
class VXSlider;
class VXWSeriesDevice;

// The page of the W350 and W350 Pro webcams: the live preview fills the picture panel; the white
// settings column holds anti-flicker, the video-filter presets with five image sliders and the
// white-balance switch, the flips, the zoom with pan and tilt, the factory reset and the firmware
// strip. Both models get the same page.
//
// Reading: nothing is read until the preview runs (0.5 s after the device arrives, once the camera
// streams); then fifteen reads back to back, again after a factory reset. The white-balance value
// reply asks for the filter; the filter reply applies its preset (below), so the camera gets the
// preset, or the Custom values it just reported, back. Every version reply starts the silent
// firmware check.
//
// Filters: pop-up entries BlackWhite, Cartoons, Custom are filter indexes 1, 2, 3 and go on the
// wire as 2, 3, 1; the title item (nothing chosen) counts as Custom; a reported 0 is taken as
// Custom and written back. Applying a preset sends, in order: the filter, brightness, contrast,
// sharpness, saturation, white-balance value, white-balance mode, and the value once more when
// the mode ends manual. Only Custom leaves the sliders and the white-balance switch adjustable, and
// its values (`customData`) and automatic white balance survive the other presets.
//
// Threads: main thread only.
class VXW350DetailView : public VXFamilyDetailView<webcam::Setting>, public VXZoomSettingViewDelegate {
    Q_OBJECT
public:
    // The preview is set up this long after the device arrives.
    static constexpr std::int64_t kPreviewDelayMs = 500;
    // The zoom slider's range before the camera reports its own.
    static constexpr std::int32_t kZoomMinimum = 100;
    static constexpr std::int32_t kZoomMaximum = 135;

    VXW350DetailView();
    ~VXW350DetailView() override;

    void setDevice(const VXUSBDevicePtr& device) override;
    void setupVideoInputOutput();
    // The fifteen reads, and sending them.
    static Burst dataBurst();
    void loadData();

    // Control actions (the user's, and the filter reply's).
    void handlePLFSelected();
    void handleFilterSelected();
    void sliderBrightness();
    void sliderContrast();
    void sliderSharpen();
    void sliderSaturation();
    void sliderWB();
    void checkWB();
    void horizontalFlipChecked();
    void verticalFlipChecked();
    void reset();
    void requestUpload(std::function<void()> completion = {});
    void firmwareUpgrade();

    // VXZoomSettingViewDelegate
    void zoomSettingViewMoveUp(VXZoomSettingView* view) override;
    void zoomSettingViewMoveDown(VXZoomSettingView* view) override;
    void zoomSettingViewMoveLeft(VXZoomSettingView* view) override;
    void zoomSettingViewMoveRight(VXZoomSettingView* view) override;
    void zoomSettingViewReset(VXZoomSettingView* view) override;
    void zoomSettingViewAutoZoom(VXZoomSettingView* view, bool on) override;
    void zoomSettingViewSlider(VXZoomSettingView* view, std::int32_t value) override;

    VXPopUpButton* plfPopUpButton() const { return plfPopUpButton_; }
    VXPopUpButton* filterPopUpButton() const { return filterPopUpButton_; }
    VXSlider* brightnessSlider() const { return rows_[0].slider; }
    VXSlider* contrastSlider() const { return rows_[1].slider; }
    VXSlider* sharpenSlider() const { return rows_[2].slider; }
    VXSlider* saturationSlider() const { return rows_[3].slider; }
    VXSlider* wbSlider() const { return rows_[4].slider; }
    QLabel* valueField(int row) const { return rows_.at(static_cast<std::size_t>(row)).valueField; }
    QLabel* rowLabel(int row) const { return rows_.at(static_cast<std::size_t>(row)).label; }
    VXButton* wbBtn() const { return wbBtn_; }
    VXButton* hfButton() const { return hfButton_; }
    VXButton* vfButton() const { return vfButton_; }
    VXZoomSettingView* zoomView() const { return zoomView_; }
    VXDeviceUpdateButton* checkButton() const { return checkButton_; }
    VXCommitButton* resetButton() const { return resetButton_; }
    QLabel* sVersionValueField() const { return sVersionValueField_; }
    VXFirmwareCheck* firmwareCheck() const { return firmwareCheck_; }
    const VXFilterPreset& customData() const { return customData_; }
    bool customAutoWb() const { return customAutoWb_; }
    std::shared_ptr<VXWSeriesDevice> wSeriesDevice() const;
    // The queue the page's camera session runs on (tests wait for it).
    const std::shared_ptr<platform::DispatchQueue>& uvcQueue() const { return uvcQueue_; }

protected:
    void loadViews() override;
    void bindSession(Session& session) override;

    // ---- what the Borealis page (same exchange, another column) changes ----
    // The preset record `index` (1 to 3) of the model's filter table.
    virtual VXFilterPreset presetRecord(std::int64_t index) const;
    // The camera reports and takes its flips the other way round.
    virtual bool flipsInverted() const { return false; }
    // Pan and tilt go off when a zoom reply stands at the minimum.
    virtual bool panOffAtZoomMinimum() const { return true; }
    virtual std::int64_t previewDelayMs() const { return kPreviewDelayMs; }
    // Runs after the reads went out (the Borealis page reads its focus over UVC then).
    virtual void afterDataBurst() {}
    // Whether a white-balance switch change is remembered for the Custom preset now.
    virtual bool remembersCustomWhiteBalance() const { return filter_ == 3; }
    // Runs first when the user confirms the factory reset.
    virtual void beforeReset() {}

    // The column's blocks, added to `column` in order; the first row of each is `gap` below the
    // row above it.
    void addVideoBlock(rowkit::Column& column, int gap);
    void addFlipRows(rowkit::Column& column, int gap);
    // The zoom widget across the whole column and the separator under it.
    void addZoomView(rowkit::Column& column, int gap, VXZoomSettingView* zoom);
    // The reset button, its separator (`separatorGap` below it), the firmware title with the update
    // button and the version line.
    void addResetAndFirmware(rowkit::Column& column, int gap, int separatorGap);
    // Lays the column out, pins its bottom, makes the preview container and the firmware check.
    void finishColumn(rowkit::Column column);

    enum Row { BrightnessRow, ContrastRow, SharpnessRow, SaturationRow, WhiteBalanceRow, RowCount };
    void sliderMoved(Row row);
    void showRange(Row row, const devices::DeviceValue& value);
    void set(webcam::Setting setting, std::int64_t value);
    void action(webcam::Setting setting);
    // The filter index in force (kept on the device too, where the other pages read it).
    void setFilterIndex(std::int64_t index);
    std::int64_t filterIndex() const { return filter_; }
    void readZoomFromCamera();
    // The page's conversation with the camera's UVC side; nullptr before the page has a device.
    camera::CameraSession* cameraSession() const { return cameraSession_.get(); }
    // Declares further handlers on the new camera session (main thread).
    virtual void bindCameraSession(camera::CameraSession& session) { (void)session; }

    VXPopUpButton* plfPopUpButton_ = nullptr;
    VXPopUpButton* filterPopUpButton_ = nullptr;
    std::array<webcamcolumn::SliderRow, RowCount> rows_{};
    VXButton* wbBtn_ = nullptr;
    VXButton* hfButton_ = nullptr;
    VXButton* vfButton_ = nullptr;
    QLabel* verticalFlipField_ = nullptr;
    VXZoomSettingView* zoomView_ = nullptr;
    VXCommitButton* resetButton_ = nullptr;
    VXDeviceUpdateButton* checkButton_ = nullptr;
    QLabel* sVersionValueField_ = nullptr;
    VXFirmwareCheck* firmwareCheck_ = nullptr;
    // The settings column's rows, as finishColumn() laid them out.
    rowkit::Column column_;
    VXFilterPreset customData_{};
    bool customAutoWb_ = false;

private:
    std::int64_t filter_ = 0;
    std::shared_ptr<platform::DispatchQueue> uvcQueue_;
    std::unique_ptr<camera::CameraSession> cameraSession_;
};
