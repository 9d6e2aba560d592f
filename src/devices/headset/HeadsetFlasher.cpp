#include "devices/headset/HeadsetFlasher.h"

#include "devices/headset/VXESHeadsDevice.h"

namespace firmware {

Report8Family headsetFamily()
{
    Report8Family family = oneFileFamily<VXESHeadsDevice>(
        "headset", static_cast<int (VXESHeadsDevice::*)()>(&VXESHeadsDevice::writeToUpgradeBegin),
        &VXESHeadsDevice::writeToUpgradeEnd);
    // The headset answers the begin; anything but "accepted" leaves it to answer again.
    family.waitForBeginReply = true;
    family.beginAccepted = kReport8Accepted;
    return family;
}

} // namespace firmware
