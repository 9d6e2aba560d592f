#include "devices/dongle/VXDongleDevice.h"

#include "devices/report/Report7.h"
#include "foundation/log/VXLogger.h"

VXDongleDevice::VXDongleDevice() = default;
VXDongleDevice::~VXDongleDevice() = default;

int VXDongleDevice::writeToGetBTDeviceList()
{
    return sendFeatureData(report::report7Query(kLinkGroup, 17, report::kReport7ShortSize));
}

void VXDongleDevice::writeToPairing(const QByteArray& address)
{
    if (address.size() > report::report7Capacity(report::kReport7ShortSize)) {
        VX_LOG_ERROR("pairing address of %d bytes not sent", static_cast<int>(address.size()));
        return;
    }
    // No outcome is reported for pairing: the adapter's state replies tell.
    (void)sendFeatureData(
        report::report7(kLinkGroup, 18, report::Report7Header::regular(6), address, report::kReport7ShortSize));
}

void VXDongleDevice::writeToGetStates()
{
    (void)sendFeatureData(report::report7Query(kLinkGroup, 19, report::kReport7ShortSize));
}
