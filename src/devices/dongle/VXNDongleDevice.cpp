#include "devices/dongle/VXNDongleDevice.h"

#include "devices/dongle/DongleCommands.h"
#include "devices/report/ByteOrder.h"
#include "devices/report/FirmwareFile.h"
#include "devices/report/FirmwarePacket.h"
#include "devices/report/Report7.h"
#include "devices/update/OneFileStream.h"
#include "foundation/log/VXLogger.h"

VXNDongleDevice::VXNDongleDevice() = default;
VXNDongleDevice::~VXNDongleDevice() = default;

const devices::CommandTable* VXNDongleDevice::commandTable() const
{
    return &dongle::newCommands();
}

int VXNDongleDevice::writeToGetVersion()
{
    return sendGet(dongle::Version);
}
int VXNDongleDevice::writeToGetBTDeviceList()
{
    return sendGet(dongle::DeviceList);
}
int VXNDongleDevice::writeToGetStates()
{
    return sendGet(dongle::States);
}

int VXNDongleDevice::writeToPairing(const QByteArray& address)
{
    if (address.size() > report::report7Capacity(report::kReport7Size)) {
        VX_LOG_ERROR("pairing address of %d bytes refused", static_cast<int>(address.size()));
        return -1;
    }
    return sendSetData(dongle::Pairing, address);
}

int VXNDongleDevice::writeToUpgradeBegin()
{
    return sendOutputData(report::firmwarePacket(64, 1, 0, 0, {}));
}

int VXNDongleDevice::writeToUpgradeFile(const QString& path)
{
    return streamOneFile(*this, path, nullptr);
}

int VXNDongleDevice::writeToUpgradeEnd(const QString& path)
{
    if (!FirmwareFile::exists(path)) {
        VX_LOG_ERROR("upgrade end: firmware %s is missing", qUtf8Printable(path));
        return -1;
    }
    QByteArray packet(64, '\0');
    packet[0] = 8;
    packet[1] = 3;
    packet[2] = 5;
    packet[5] = 4;
    packet[6] = 4;
    report::putBe32(packet, 7, static_cast<std::uint32_t>(FirmwareFile::lengthOf(path)));
    return sendOutputData(packet);
}

int VXNDongleDevice::ravuvoDeviceSendInfoWithBuf(const QByteArray& buffer)
{
    if (buffer.size() > kRelayBytes) {
        VX_LOG_ERROR("relay frame of %d bytes refused", static_cast<int>(buffer.size()));
        return -1;
    }
    QByteArray frame(report::kReport7Size, '\0');
    frame[0] = static_cast<char>(report::kReport7Id);
    report::putBytes(frame, 1, buffer);
    return sendOutputData(frame);
}
