#pragma once

#include "pages/control/VXUSBControlPanelView.h"

// The knob's room button panel: the three action selectors with the room button's longer lists
// (turn: volume, previous/next, camera, screen sharing, meeting, full screen, message, mute all;
// press: speaker and microphone mute, play/pause and the same room functions) at the top, and
// Save, which reports mode -1 with the selectors' choices. No page places it: a host makes one,
// becomes its delegate and places it.
//
// Threads: main thread only.
class VXUSBControlRoomView : public VXUSBControlPanelView {
    Q_OBJECT
public:
    // The mode Save reports: the room button has none.
    static constexpr std::int32_t kNoMode = -1;

    explicit VXUSBControlRoomView(QWidget* parent = nullptr);
    ~VXUSBControlRoomView() override;

protected:
    std::int32_t modeIndexForSave() const override { return kNoMode; }
    int layoutHeader(int width) override;
};
