#pragma once

#include "camera/panels/VXPanelController.h"
#include "widgets/base/VXWeakDelegate.h"

#include <QList>
#include <QSize>
#include <QStringList>

#include <cstdint>
#include <memory>

class QLabel;
class QWidget;
class VXButton;
class VXCommitButton;
class VXPanelSliderRow;
class VXPopUpButton;
class VXSlider;

// What the camera tab reports to its page: user changes only, never values the page set.
// Entry numbers count the pop-up's entries from 0 (its title slot not counted).
class VXWSCameraControllerDelegate {
public:
    virtual ~VXWSCameraControllerDelegate() = default;
    virtual void selectedCameraMode(std::int64_t entry) = 0;
    virtual void selectedVision(int entry) = 0;
    virtual void selectedResolution(int entry) = 0;
    virtual void selectedFrame(int entry) = 0;
    virtual void selectedPriority(std::int64_t entry) = 0;
    virtual void checkHDR(bool on) = 0;
    virtual void checkHorizontalFlip(bool on) = 0;
    virtual void checkVerticalFlip(bool on) = 0;
    virtual void checkWatermark(bool on) = 0;
    virtual void checkProtection(bool on) = 0;
    virtual void checkAutoFocus(bool on) = 0;
    virtual void checkAutoExposure(bool on) = 0;
    virtual void sliderFocus(int value) = 0;
    virtual void sliderExposure(int value) = 0;
    virtual void cameraReset() = 0;
};

// The camera tab of the older self-contained webcam page: a dark column of optional rows (camera
// mode, field of view, resolution, privacy protection, flip, watermark, frame rate, priority, HDR,
// focus, exposure) and a Reset button. It keeps no camera state: the page shows the camera's
// values through the setters (which report nothing back), and every user change goes to the
// delegate, which turns it into camera commands.
//
// The rows are built once, the first time the view is asked for (view(), or showing the panel);
// the hiding flags are read only then. Until then, and for hidden rows always, the setters do
// nothing.
//
// Threads: main thread only.
class VXWSCameraController : public VXPanelController {
    Q_OBJECT
public:
    explicit VXWSCameraController(QWidget* parent = nullptr);
    ~VXWSCameraController() override;

    VXWSCameraControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(VXWSCameraControllerDelegate* delegate) { delegate_.set(delegate); }

    // Row-hiding flags, read when the view is built.
#define VX_ROW_FLAG(name, Setter) \
    bool name() const             \
    {                             \
        return name##_;           \
    }                             \
    void Setter(bool hidden)      \
    {                             \
        name##_ = hidden;         \
    }
    VX_ROW_FLAG(cameraModeHidden, setCameraModeHidden)
    VX_ROW_FLAG(visionHidden, setVisionHidden)
    VX_ROW_FLAG(resolutionHidden, setResolutionHidden)
    VX_ROW_FLAG(protectionHidden, setProtectionHidden)
    VX_ROW_FLAG(flipHidden, setFlipHidden)
    VX_ROW_FLAG(watermaskHidden, setWatermaskHidden)
    VX_ROW_FLAG(frameRateHidden, setFrameRateHidden)
    VX_ROW_FLAG(priorityHidden, setPriorityHidden)
    VX_ROW_FLAG(hdrHidden, setHdrHidden)
    VX_ROW_FLAG(focusHidden, setFocusHidden)
    VX_ROW_FLAG(exposureHidden, setExposureHidden)
#undef VX_ROW_FLAG

    // Values from the camera (no delegate message).
    void setMode(std::int64_t entry);
    void setVisionIndex(int entry);
    void setPriority(std::int64_t entry);
    // Resolutions as lines per frame ("720P(1280*720)").
    void setSupportResolution(const QList<int>& lines, int selectedIndex);
    // Resolutions as "1280 * 720".
    void setResolution(const QList<QSize>& sizes, int selectedIndex);
    // Resolutions as "720P".
    void setResolutionProgressive(const QList<QSize>& sizes, int selectedIndex);
    void setVision(const QStringList& titles, int selectedIndex);
    // The whole frame-rate list, the first title taking the pop-up's title slot.
    void setFrameRate(const QStringList& titles, int selectedIndex);
    void setHdrCheck(bool on);
    void setWatermaskCheck(bool on);
    void setProtectionCheck(bool on);
    void setHorizontalFlip(bool on);
    void setVerticalFlip(bool on);
    void setAutoFocus(bool on);
    // Also enables the exposure slider exactly when auto exposure is off.
    void setAutoExposure(bool on);
    void setFocusValue(std::int32_t value, std::int32_t minVal, std::int32_t maxVal);
    void setExposureValue(std::int32_t value, std::int32_t minVal, std::int32_t maxVal);

    // The resolution title of a lines-per-frame number: "720P(1280*720)", "1440P".
    static QString supportResolutionTitle(int lines);

    // The controls; null while unbuilt or hidden.
    QLabel* modeTextField() const
    {
        return modeTextField_;
    }
    VXPopUpButton* modePopUpButton() const
    {
        return modePopUpButton_;
    }
    VXPopUpButton* visionPopUpButton() const
    {
        return visionPopUpButton_;
    }
    VXPopUpButton* resolutionPopUpButton() const
    {
        return resolutionPopUpButton_;
    }
    VXButton* protectionButton() const
    {
        return protectionButton_;
    }
    VXButton* hfButton() const
    {
        return hfButton_;
    }
    VXButton* vfButton() const
    {
        return vfButton_;
    }
    VXButton* maskButton() const
    {
        return maskButton_;
    }
    VXPopUpButton* frameRatePopUpButton() const
    {
        return frameRatePopUpButton_;
    }
    QLabel* priorityTextField() const
    {
        return priorityTextField_;
    }
    VXPopUpButton* priorityPopUpButton() const
    {
        return priorityPopUpButton_;
    }
    VXButton* hdrButton() const
    {
        return hdrButton_;
    }
    VXCommitButton* focusBtn() const;
    VXCommitButton* exposureBtn() const;
    QLabel* focusValueTextField() const;
    QLabel* exposureValueTextField() const;
    VXSlider* focusSlider() const;
    VXSlider* exposureSlider() const;
    VXCommitButton* resetButton() const
    {
        return resetButton_;
    }
    // The 1-point strip at the top edge that the first row hangs from.
    QWidget* topAnchor() const
    {
        return topAnchor_;
    }
    // A row's title label by its text key (for layout checks); null when not built.
    QLabel* labelForKey(const QString& key) const;

protected:
    void loadView() override;
    void layoutView() override;

private:
    QLabel* addLabel(const QString& key, bool sub);
    // Runs `send` with the delegate, if there is one.
    template <typename Send>
    void tell(Send send);
    void flip(VXButton* button, void (VXWSCameraControllerDelegate::*message)(bool));
    void fillPopUp(VXPopUpButton* popUp, const QStringList& titles, int selectedIndex);

    VXWeakDelegate<VXWSCameraControllerDelegate> delegate_;
    bool cameraModeHidden_ = false;
    bool visionHidden_ = false;
    bool resolutionHidden_ = false;
    bool protectionHidden_ = false;
    bool flipHidden_ = false;
    bool watermaskHidden_ = false;
    bool frameRateHidden_ = false;
    bool priorityHidden_ = false;
    bool hdrHidden_ = false;
    bool focusHidden_ = false;
    bool exposureHidden_ = false;
    QWidget* topAnchor_ = nullptr;
    QLabel* modeTextField_ = nullptr;
    VXPopUpButton* modePopUpButton_ = nullptr;
    QLabel* visionLabel_ = nullptr;
    VXPopUpButton* visionPopUpButton_ = nullptr;
    QLabel* resolutionLabel_ = nullptr;
    VXPopUpButton* resolutionPopUpButton_ = nullptr;
    QLabel* protectionLabel_ = nullptr;
    QLabel* protectionSubLabel_ = nullptr;
    VXButton* protectionButton_ = nullptr;
    QLabel* flipLabel_ = nullptr;
    QLabel* horizontalLabel_ = nullptr;
    QLabel* verticalLabel_ = nullptr;
    VXButton* hfButton_ = nullptr;
    VXButton* vfButton_ = nullptr;
    QLabel* maskLabel_ = nullptr;
    QLabel* maskSubLabel_ = nullptr;
    VXButton* maskButton_ = nullptr;
    QLabel* frameRateLabel_ = nullptr;
    VXPopUpButton* frameRatePopUpButton_ = nullptr;
    QLabel* priorityTextField_ = nullptr;
    VXPopUpButton* priorityPopUpButton_ = nullptr;
    QLabel* hdrLabel_ = nullptr;
    VXButton* hdrButton_ = nullptr;
    std::unique_ptr<VXPanelSliderRow> focusRow_;
    std::unique_ptr<VXPanelSliderRow> exposureRow_;
    VXCommitButton* resetButton_ = nullptr;
    std::vector<std::pair<QString, QLabel*>> labelsByKey_;
};
