/*
 * Builds the base panel with the room button's two option lists and gives its header no height, so
 * the selectors are the first thing in the panel.
 */
#include "pages/control/VXUSBControlRoomView.h"

namespace {

// The room functions follow the shared options in both lists.
QStringList roomFunctions()
{
    // Appended last to both lists, so one function has two indexes: "CameraOnOff" is 2 when
    // turning and 3 when pressing.
    return {QStringLiteral("CameraOnOff"),     QStringLiteral("ScreenSharingOnOff"), QStringLiteral("MeetingOnOff"),
            QStringLiteral("FullScreenOnOff"), QStringLiteral("MessageSending"),     QStringLiteral("MuteUnmuteAll")};
}

} // namespace

VXUSBControlRoomView::VXUSBControlRoomView(QWidget* parent)
    : VXUSBControlPanelView(
          QStringList{QStringLiteral("VolumeUpDown"), QStringLiteral("PreviousNext")} + roomFunctions(),
          QStringList{QStringLiteral("SpeakerMuteUnmute"), QStringLiteral("MicMuteUnmute"),
                      QStringLiteral("PlayPause")} +
              roomFunctions(),
          parent)
{
    // Runs in this body because virtual calls made during the base constructor would not reach
    // this class's overrides.
    layoutContent();
}

VXUSBControlRoomView::~VXUSBControlRoomView() = default;

int VXUSBControlRoomView::layoutHeader(int width)
{
    (void)width;
    return 0; // the selectors start at the top
}
