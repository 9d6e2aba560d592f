#include "devices/dongle/VXDongleDevice.h"

#include "devices/dongle/DongleCommands.h"
#include "devices/report/Report7.h"
#include "foundation/log/VXLogger.h"

VXDongleDevice::VXDongleDevice() = default;
VXDongleDevice::~VXDongleDevice() = default;

const devices::CommandTable* VXDongleDevice::commandTable() const
{
    return &dongle::commands();
}

int VXDongleDevice::writeToGetBTDeviceList()
{
    return sendGet(dongle::DeviceList);
}

void VXDongleDevice::writeToPairing(const QByteArray& address)
{
    if (address.size() > report::report7Capacity(report::kReport7ShortSize)) {
        VX_LOG_ERROR("pairing address of %d bytes not sent", static_cast<int>(address.size()));
        return;
    }
    // No outcome is reported for pairing: the adapter's state replies tell.
    (void)sendSetData(dongle::Pairing, address);
}

void VXDongleDevice::writeToGetStates()
{
    // No outcome is reported for the state query either: the reply is the answer.
    (void)sendGet(dongle::States);
}
