#pragma once

#include "widgets/base/VXWeakDelegate.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

class VXButton;
class VXSlider;
class VXTrackingAreaButton;
class VXZoomSettingView;

// What the zoom widget reports to its page; every message carries the widget.
class VXZoomSettingViewDelegate {
public:
    virtual ~VXZoomSettingViewDelegate() = default;
    virtual void zoomSettingViewMoveUp(VXZoomSettingView* view) = 0;
    virtual void zoomSettingViewMoveDown(VXZoomSettingView* view) = 0;
    virtual void zoomSettingViewMoveLeft(VXZoomSettingView* view) = 0;
    virtual void zoomSettingViewMoveRight(VXZoomSettingView* view) = 0;
    // The widget changes nothing itself: the page sets curVal back.
    virtual void zoomSettingViewReset(VXZoomSettingView* view) = 0;
    // After the switch has toggled; `on` is its new state.
    virtual void zoomSettingViewAutoZoom(VXZoomSettingView* view, bool on) = 0;
    virtual void zoomSettingViewSlider(VXZoomSettingView* view, std::int32_t value) = 0;
};

// The zoom block of the camera pages: a titled zoom slider with captions under its ends and its
// middle, and in its full form four pan and tilt buttons, a reset button and an auto-zoom switch.
// It keeps only the values its page gives it; user actions go to the delegate, and the page feeds
// the camera's values back through the setters (which send nothing).
//
// A part hidden keeps no place: the rows and captions around it stay where they stand and nothing
// is reserved for it. The slider is named by the title where it stands under it, and by a caption
// of its own over its left end where the direction buttons stand between them.
//
// The direction buttons are disabled while the zoom stands at its minimum (at the widest zoom
// there is nothing to pan), and auto zoom disables the slider and the direction buttons. Each
// setter applies its effect once, when called; the last call wins for each control.
//
// Its width is the page's; its height follows from its content (the left caption's bottom).
//
// Threads: main thread only.
class VXZoomSettingView : public QWidget {
    Q_OBJECT
public:
    // The full widget.
    explicit VXZoomSettingView(QWidget* parent = nullptr);
    // The slider-only widget: title, slider and captions.
    static VXZoomSettingView* initWithOnlySlider(QWidget* parent = nullptr);
    ~VXZoomSettingView() override;

    VXZoomSettingViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(VXZoomSettingViewDelegate* delegate) { delegate_.set(delegate); }

    std::int32_t minVal() const { return minVal_; }
    void setMinVal(std::int32_t value);
    std::int32_t maxVal() const { return maxVal_; }
    void setMaxVal(std::int32_t value);
    std::int32_t curVal() const { return curVal_; }
    void setCurVal(std::int32_t value);
    std::int32_t defaultValue() const { return defaultValue_; }
    void setDefaultValue(std::int32_t value) { defaultValue_ = value; }
    QString minValueStr() const { return minValueStr_; }
    void setMinValueStr(const QString& text);
    QString midValueStr() const { return midValueStr_; }
    void setMidValueStr(const QString& text);
    QString maxValueStr() const { return maxValueStr_; }
    void setMaxValueStr(const QString& text);
    std::int64_t sliderTickMarkNumber() const { return sliderTickMarkNumber_; }
    // With n > 0 the slider stops only on n evenly spaced values from minVal to maxVal.
    void setSliderTickMarkNumber(std::int64_t number);

    bool hiddenAutoZoom() const { return hiddenAutoZoom_; }
    void setHiddenAutoZoom(bool hidden);
    bool hiddenResetButton() const { return hiddenResetButton_; }
    void setHiddenResetButton(bool hidden);
    bool hiddenZoomButton() const { return hiddenZoomButton_; }
    // Hides the four direction buttons and moves the slider up under the title.
    void setHiddenZoomButton(bool hidden);
    bool hiddenZoomView() const { return hiddenZoomView_; }
    // Hides the title, the slider and the captions (not the buttons, the switch or the tip).
    void setHiddenZoomView(bool hidden);

    bool enableAutoZoom() const { return enableAutoZoom_; }
    // Shows the switch on or off and enables the controls as a click would; sends nothing.
    void setEnableAutoZoom(bool on);
    bool enableSlider() const { return enableSlider_; }
    void setEnableSlider(bool enabled);
    // Enables or disables the slider without storing the flag.
    void setSliderEnable(bool enabled);
    bool enableResetButton() const { return enableResetButton_; }
    void setEnableResetButton(bool enabled);
    bool enableHorizonButton() const { return enableHorizonButton_; }
    void setEnableHorizonButton(bool enabled);
    bool enableVerticalButton() const { return enableVerticalButton_; }
    void setEnableVerticalButton(bool enabled);
    bool enableZoomButton() const { return enableZoomButton_; }
    // Stored for the page; it changes nothing.
    void setEnableZoomButton(bool enabled) { enableZoomButton_ = enabled; }
    void HVButtonEnable(bool enabled);
    // The slider takes `enabled`; the direction buttons too, except that they stay disabled while
    // an enabled slider stands at minVal.
    void ZoomWidgetEnable(bool enabled);

    // A hover tip after the title (full widget only).
    void addNoticeTip(const QString& key);

    QLabel* zoomTitleTextField() const { return zoomTitleTextField_; }
    QLabel* titleLabel() const { return title_; }
    VXSlider* zoomSlider() const { return zoomSlider_; }
    QLabel* minGainTextField() const { return minGainTextField_; }
    QLabel* midGainTextField() const { return midGainTextField_; }
    QLabel* maxGainTextField() const { return maxGainTextField_; }
    QLabel* zoomValueTextField() const { return zoomValueTextField_; }
    // A label the page attaches to show the value ("%d"); the widget never makes one.
    void setZoomValueTextField(QLabel* label) { zoomValueTextField_ = label; }
    VXButton* upButton() const { return upButton_; }
    VXButton* downButton() const { return downButton_; }
    VXButton* leftButton() const { return leftButton_; }
    VXButton* rightButton() const { return rightButton_; }
    VXButton* resetButton() const { return resetButton_; }
    VXButton* switchButton() const { return switchButton_; }
    // The auto-zoom switch's label (full widget only).
    QLabel* autoZoomLabel() const { return autoZoomLabel_; }
    // The slider's own caption, over its left end beside the down button, while the direction
    // buttons stand between the slider and the title (full widget only).
    QLabel* sliderCaption() const { return sliderCaption_; }
    VXTrackingAreaButton* zoomNoticeTipBtn() const { return zoomNoticeTipBtn_; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Form { Full, OnlySlider };
    VXZoomSettingView(Form form, QWidget* parent);
    void buildSliderAndCaptions();
    void buildButtons();
    void relayout();
    // The height the content needs at the current width.
    int layoutAt(int width);
    template <typename Send>
    void tell(Send send);
    void zoomSliderValue(int value);
    void autoZoom();
    bool hasDirectionButtons() const;

    Form form_;
    VXWeakDelegate<VXZoomSettingViewDelegate> delegate_;
    std::int32_t minVal_ = 0;
    std::int32_t maxVal_ = 0;
    std::int32_t curVal_ = 0;
    std::int32_t defaultValue_ = 0;
    QString minValueStr_;
    QString midValueStr_;
    QString maxValueStr_;
    std::int64_t sliderTickMarkNumber_ = 0;
    bool hiddenAutoZoom_ = false;
    bool hiddenResetButton_ = false;
    bool hiddenZoomButton_ = false;
    bool hiddenZoomView_ = false;
    bool enableAutoZoom_ = false;
    bool enableSlider_ = false;
    bool enableResetButton_ = false;
    bool enableHorizonButton_ = false;
    bool enableVerticalButton_ = false;
    bool enableZoomButton_ = false;

    QLabel* title_ = nullptr;
    QLabel* zoomTitleTextField_ = nullptr; // the title, in the full widget only
    VXSlider* zoomSlider_ = nullptr;
    QLabel* minGainTextField_ = nullptr;
    QLabel* midGainTextField_ = nullptr;
    QLabel* maxGainTextField_ = nullptr;
    QPointer<QLabel> zoomValueTextField_;
    VXButton* upButton_ = nullptr;
    VXButton* downButton_ = nullptr;
    VXButton* leftButton_ = nullptr;
    VXButton* rightButton_ = nullptr;
    VXButton* resetButton_ = nullptr;
    VXButton* switchButton_ = nullptr;
    QLabel* autoZoomLabel_ = nullptr;
    QLabel* sliderCaption_ = nullptr;
    VXTrackingAreaButton* zoomNoticeTipBtn_ = nullptr;
    bool layingOut_ = false;
};
