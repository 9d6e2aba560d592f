#pragma once

#include "pages/control/VXUSBControlPanelView.h"

class QLabel;
class VXPopUpButton;

// The knob's mode panel: a title, a tip, the mode pull-down (conference, music, custom) and the
// three action selectors with the mode lists (turn: volume, previous/next; press: speaker mute,
// microphone mute, play/pause). A mode the user picks applies its preset to the selectors; Save
// reports the mode shown in the pull-down and the selectors' choices. No page places it: a host
// makes one, becomes its delegate and places it.
//
// Presets (turn, press, turn-and-press index; selectors): conference 0, 1, 1, disabled; music
// 0, 2, 1, disabled; any other mode (custom) 0, 0, 0, enabled. A preset leaves the panel's own
// stored indexes alone.
//
// Layout (points): title (bold 18, white) 28 from the left and 20 from the top; the tip (14,
// 0xB6B6B6) 12 below it, 28 from both sides; the pull-down 16 below the tip, 28 from both sides,
// 20 high; the selectors 1 below it, full width, 220 high; Save 40 below them.
//
// Threads: main thread only.
class VXUSBControlModeView : public VXUSBControlPanelView {
    Q_OBJECT
public:
    static constexpr int kTitleTop = 20;
    static constexpr int kTipGap = 12;
    static constexpr int kPopUpGap = 16;
    static constexpr int kPopUpHeight = 20;
    static constexpr int kSelectorGap = 1;

    explicit VXUSBControlModeView(QWidget* parent = nullptr);
    ~VXUSBControlModeView() override;

    std::int64_t modeIndex() const { return modeIndex_; }
    // Shows the mode in the pull-down; the preset is not applied.
    void setModeIndex(std::int64_t index);
    // Applies the mode's preset to the selectors.
    void modeSwitch(std::int64_t mode);
    // The pull-down's action: a mode chosen by the user.
    void handleModePop(VXPopUpButton* sender);

    VXPopUpButton* modePopUpButton() const { return modePopUpButton_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* tipsLabel() const { return tipsLabel_; }

protected:
    std::int32_t modeIndexForSave() const override;
    int layoutHeader(int width) override;

private:
    QLabel* titleLabel_ = nullptr;
    QLabel* tipsLabel_ = nullptr;
    VXPopUpButton* modePopUpButton_ = nullptr;
    std::int64_t modeIndex_ = 0;
};
