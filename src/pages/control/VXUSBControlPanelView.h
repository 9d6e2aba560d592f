#pragma once

#include "pages/control/USBControlModeDelegate.h"
#include "widgets/base/VXWeakDelegate.h"

#include <QScrollArea>

#include <cstdint>

class VXCommitButton;
class VXUSBControlPopBtnView;

// What the knob's two panels share (VXUSBControlModeView, VXUSBControlRoomView): a dark scroll
// view (0x333333) whose document view fills it, one action selector view `btnView` with the
// panel's option lists, and a Save button 40 below it that reports the panel's setting to the
// weak delegate. A panel knows no device and sends nothing to one.
//
// The panel's own spinIndex/pressIndex/spinAndPressIndex are what the host last set; the
// getSelected… getters read btnView, and so include the user's choices. The panel never sets
// btnView's save callback: a choice stays in btnView until Save reports it.
//
// Threads: main thread only.
class VXUSBControlPanelView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kSideMargin = 28;
    static constexpr int kSelectorViewHeight = 220;
    static constexpr int kSaveGap = 40;
    static constexpr int kSaveHeight = 36;

    ~VXUSBControlPanelView() override;

    USBControlModeDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(USBControlModeDelegate* delegate) { delegate_.set(delegate); }

    std::int64_t spinIndex() const { return spinIndex_; }
    void setSpinIndex(std::int64_t index);
    std::int64_t pressIndex() const { return pressIndex_; }
    void setPressIndex(std::int64_t index);
    std::int64_t spinAndPressIndex() const { return spinAndPressIndex_; }
    void setSpinAndPressIndex(std::int64_t index);

    std::int64_t getSelectedSpinIndex() const;
    std::int64_t getSelectedPressIndex() const;
    std::int64_t getSelectedSpinAndPressIndex() const;

    // The three selectors' enabled states, turn first.
    void setBtnEnable(bool enable);

    // Save: the five-argument report to the delegate, when there is one.
    void save();

    VXUSBControlPopBtnView* btnView() const { return btnView_; }
    VXCommitButton* saveButton() const { return saveButton_; }
    QWidget* documentView() const { return documentView_; }

protected:
    // `turnOptions` and `pressOptions`: the option keys after the empty title entry; the
    // turn-and-press selector gets the turn options.
    VXUSBControlPanelView(const QStringList& turnOptions, const QStringList& pressOptions, QWidget* parent);

    // The mode index Save reports.
    virtual std::int32_t modeIndexForSave() const = 0;
    // Places the panel's own controls above btnView; returns where btnView starts.
    virtual int layoutHeader(int width) = 0;
    void resizeEvent(QResizeEvent* event) override;
    void layoutContent();

private:
    VXWeakDelegate<USBControlModeDelegate> delegate_;
    QWidget* documentView_ = nullptr;
    VXUSBControlPopBtnView* btnView_ = nullptr;
    VXCommitButton* saveButton_ = nullptr;
    std::int64_t spinIndex_ = 0;
    std::int64_t pressIndex_ = 0;
    std::int64_t spinAndPressIndex_ = 0;
};
