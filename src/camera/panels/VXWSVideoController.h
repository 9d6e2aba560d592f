#pragma once

#include "camera/panels/VXPanelController.h"
#include "widgets/base/VXWeakDelegate.h"

#include <array>
#include <cstdint>
#include <memory>

class QLabel;
class VXCommitButton;
class VXPanelSliderRow;
class VXPopUpButton;
class VXSlider;

// What the video tab reports to its page. The panel itself is never passed.
class VXWSVideoControllerDelegate {
public:
    virtual ~VXWSVideoControllerDelegate() = default;
    virtual void selectedFilter(std::int64_t entry) = 0;
    // 0 "50Hz", 1 "60Hz".
    virtual void selectedPowerLineFrequency(std::int64_t entry) = 0;
    virtual void sliderBrightness(std::int32_t value) = 0;
    virtual void sliderContrast(std::int32_t value) = 0;
    virtual void sliderSharpen(std::int32_t value) = 0;
    virtual void sliderSaturation(std::int32_t value) = 0;
    virtual void checkWB(bool on) = 0;
    virtual void sliderWB(std::int32_t value) = 0;
    virtual void videoReset() = 0;
};

// The video tab of the older self-contained webcam page: filter preset, anti-flicker frequency,
// brightness, contrast, sharpness, saturation and white balance, then a Reset button. The page
// shows the camera's values through the setters, which report nothing back, except
// setFilterValue(), which applies a filter as a user's pick does. Every user change goes to the
// delegate.
//
// Filters, in the order of the entries: Default, Custom, BlackWhite, Cartoons (0 to 3). Each loads
// its preset into the brightness, contrast, sharpness and saturation sliders; only Custom leaves
// them adjustable.
//
// The controls are built the first time the view is asked for (view(), or showing the panel);
// filterHidden is read only then. Until then every setter does nothing.
//
// Threads: main thread only.
class VXWSVideoController : public VXPanelController {
    Q_OBJECT
public:
    explicit VXWSVideoController(QWidget* parent = nullptr);
    ~VXWSVideoController() override;

    VXWSVideoControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(VXWSVideoControllerDelegate* delegate) { delegate_.set(delegate); }
    bool filterHidden() const { return filterHidden_; }
    void setFilterHidden(bool hidden) { filterHidden_ = hidden; }

    // Selects a filter entry without applying it.
    void setFilter(std::int64_t entry);
    // Applies a filter: selects it, loads its preset into the four image sliders and sends their
    // four messages. A number that names no filter changes nothing.
    void setFilterValue(std::int64_t entry);
    void setPlf(std::int64_t entry);
    // Selects the Auto button and disables the white-balance slider (or the reverse).
    void setAutoWB(bool on);
    void setAutoWBEnable(bool enabled);
    void setBrightnessValue(std::int32_t value, std::int32_t minVal, std::int32_t maxVal);
    void setContrastValue(std::int32_t value, std::int32_t minVal, std::int32_t maxVal);
    void setSharpenValue(std::int32_t value, std::int32_t minVal, std::int32_t maxVal);
    void setSaturationValue(std::int32_t value, std::int32_t minVal, std::int32_t maxVal);
    void setWBValue(std::int32_t value, std::int32_t minVal, std::int32_t maxVal);

    // Which preset record a filter entry loads, and whether its sliders stay adjustable.
    struct Filter {
        const char* titleKey;
        std::int64_t presetRecord;
        bool adjustable;
    };
    static const std::array<Filter, 4>& filters();

    VXPopUpButton* filterPopUpButton() const { return filterPopUpButton_; }
    VXPopUpButton* plfPopUpButton() const { return plfPopUpButton_; }
    VXSlider* brightnessSlider() const;
    VXSlider* contrastSlider() const;
    VXSlider* sharpenSlider() const;
    VXSlider* saturationSlider() const;
    VXSlider* wbSlider() const;
    QLabel* brightnessValueTextField() const;
    QLabel* contrastValueTextField() const;
    QLabel* sharpenValueTextField() const;
    QLabel* saturationValueTextField() const;
    QLabel* wbValueTextField() const;
    VXCommitButton* wbBtn() const;
    VXCommitButton* resetButton() const { return resetButton_; }
    QLabel* filterTitle() const { return filterTitle_; }
    QLabel* plfTitle() const { return plfTitle_; }
    // The slider rows in order: brightness, contrast, sharpness, saturation, white balance.
    VXPanelSliderRow* row(int index) const;

protected:
    void loadView() override;
    void layoutView() override;

private:
    enum Row { Brightness, Contrast, Sharpness, Saturation, WhiteBalance, RowCount };
    // The user moved a slider (or a filter moved it): the label follows, the delegate hears.
    void sliderChanged(Row row);
    void setRowValue(Row row, std::int32_t value, std::int32_t minVal, std::int32_t maxVal);
    VXSlider* sliderOf(Row row) const;
    QLabel* percentOf(Row row) const;

    VXWeakDelegate<VXWSVideoControllerDelegate> delegate_;
    bool filterHidden_ = false;
    QWidget* topAnchor_ = nullptr;
    QLabel* filterTitle_ = nullptr;
    VXPopUpButton* filterPopUpButton_ = nullptr;
    QLabel* plfTitle_ = nullptr;
    VXPopUpButton* plfPopUpButton_ = nullptr;
    std::array<std::unique_ptr<VXPanelSliderRow>, RowCount> rows_;
    VXCommitButton* resetButton_ = nullptr;
};
