#include "devices/dongle/DongleFlasher.h"

#include "devices/dongle/VXNDongleDevice.h"
#include "devices/update/OneFileStream.h"

namespace firmware {

Report8Family dongleFamily()
{
    Report8Family family = oneFileFamily<VXNDongleDevice>("adapter", &VXNDongleDevice::writeToUpgradeBegin,
                                                          &VXNDongleDevice::writeToUpgradeEnd);
    family.pauseAfterBeginMs = 50;
    return family;
}

} // namespace firmware
