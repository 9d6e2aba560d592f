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
    // The record is marked as being upgraded for the whole run, whatever its end.
    family.markUpgrading = [](VXHIDDevice& device, bool upgrading) {
        if (auto* headset = dynamic_cast<VXESHeadsDevice*>(&device)) headset->setUpgrading(upgrading);
    };
    return family;
}

} // namespace firmware
