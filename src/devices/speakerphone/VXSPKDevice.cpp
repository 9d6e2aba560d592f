#include "devices/speakerphone/VXSPKDevice.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/FirmwareFile.h"
#include "devices/report/Report7.h"
#include "foundation/log/VXLogger.h"

using report::byte;
using report::flag;
using report::Report7Header;

VXSPKDevice::VXSPKDevice() = default;
VXSPKDevice::~VXSPKDevice() = default;

void VXSPKDevice::receiveData(const QByteArray& report)
{
    if (VXHIDDeviceDelegate* page = hidDeviceDelegate()) page->hidReadData(report, this);
    if (VXHIDDeviceDelegate* upgradeView = hidDeviceUpgradeDelegate()) upgradeView->hidReadData(report, this);
}

int VXSPKDevice::outputQuery(std::uint8_t group, std::uint8_t command)
{
    return output(report::report7Query(group, command));
}

int VXSPKDevice::outputSet(std::uint8_t command, const QByteArray& data)
{
    return output(report::report7Set(kSettingsGroup, command, data));
}

int VXSPKDevice::writeToGetVersion()
{
    return outputQuery(kSettingsGroup, 9);
}
int VXSPKDevice::writeToGetName()
{
    return outputQuery(kSettingsGroup, 3);
}
int VXSPKDevice::writeToGetMac()
{
    return outputQuery(kSettingsGroup, 1);
}
int VXSPKDevice::writeToGetUUID()
{
    return outputQuery(kIdentityGroup, 8);
}
int VXSPKDevice::writeToGetSN()
{
    return outputQuery(kSettingsGroup, 18);
}
// Both light queries ask for light 0 (all lights): the device answers with every light.
int VXSPKDevice::writeToGetAllLight()
{
    return outputSet(12, byte(0));
}
int VXSPKDevice::writeToSetAllLight(bool on)
{
    return outputSet(13, byte(0) + flag(on));
}
int VXSPKDevice::writeToGetLight()
{
    return outputSet(12, byte(0));
}
int VXSPKDevice::writeToSetLight(bool on)
{
    return outputSet(13, byte(1) + flag(on));
}
int VXSPKDevice::writeToGetStandByTime()
{
    return outputQuery(kSettingsGroup, 7);
}
int VXSPKDevice::writeToSetStandByTime(std::int64_t time)
{
    return outputSet(8, byte(time));
}
int VXSPKDevice::writeToGetSound(std::uint64_t sound)
{
    return outputSet(10, byte(std::int64_t(sound)));
}
int VXSPKDevice::writeToSetSound(std::uint64_t sound, bool on)
{
    return outputSet(11, byte(std::int64_t(sound)) + flag(on));
}
int VXSPKDevice::writeToGetNoiseReduction()
{
    return outputQuery(kSettingsGroup, 5);
}
int VXSPKDevice::writeToSetNoiseReduction(bool on)
{
    return outputSet(6, flag(on));
}
int VXSPKDevice::writeToGetHDCall()
{
    return outputQuery(kSettingsGroup, 14);
}
int VXSPKDevice::writeToSetHDCall(bool on)
{
    return outputSet(15, flag(on));
}
int VXSPKDevice::writeToGetGainLevel()
{
    return outputQuery(kSettingsGroup, 16);
}
int VXSPKDevice::writeToSetGainLevel(std::int64_t level)
{
    return outputSet(17, byte(level));
}
int VXSPKDevice::writeToGetPickupPattern()
{
    return outputQuery(kSettingsGroup, 21);
}
int VXSPKDevice::writeToSetPickupPattern(std::uint8_t pattern)
{
    return outputSet(22, byte(pattern));
}
int VXSPKDevice::writeToGetConnectBack()
{
    return outputQuery(kSettingsGroup, 23);
}
int VXSPKDevice::writeToSetConnectBack(bool on)
{
    return outputSet(24, flag(on));
}
int VXSPKDevice::writeToGetBluetoothSwitch()
{
    return outputQuery(kSettingsGroup, 25);
}
int VXSPKDevice::writeToSetBluetoothSwitch(bool on)
{
    return outputSet(26, flag(on));
}
int VXSPKDevice::writeToGetPlayNoiseReduction()
{
    return outputQuery(kSettingsGroup, 27);
}
int VXSPKDevice::writeToSetPlayNoiseReduction(bool on)
{
    return outputSet(28, flag(on));
}
int VXSPKDevice::writeToReset()
{
    return outputQuery(kSettingsGroup, 20);
}
int VXSPKDevice::writeToGetMicNums()
{
    return outputQuery(kStatusGroup, 11);
}
int VXSPKDevice::writeToGetBatteryAndMicStatus()
{
    return outputQuery(kStatusGroup, 12);
}
int VXSPKDevice::writeUpgrade(std::int64_t value)
{
    return outputQuery(kStatusGroup, value == 0 ? 7 : 8);
}

int VXSPKDevice::writeToSetName(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    const int n = static_cast<int>(utf8.size());
    constexpr int kPacket = report::report7Capacity(report::kReport7Size);
    if (n > kNameCapacity) {
        VX_LOG_ERROR("speakerphone name of %d bytes refused: at most %d fit two reports", n, kNameCapacity);
        return -1;
    }
    const auto total = static_cast<std::uint16_t>(n);
    const QByteArray first = utf8.left(kPacket);
    const int result =
        output(report::report7(kSettingsGroup, 4, Report7Header{0, total, std::uint8_t(first.size())}, first));
    if (n <= kPacket || result != 0) return result;
    const QByteArray rest = utf8.mid(kPacket);
    return output(report::report7(kSettingsGroup, 4, Report7Header{1, total, std::uint8_t(rest.size())}, rest));
}

int VXSPKDevice::writeToSetSN(const QString& serial)
{
    const QByteArray utf8 = serial.toUtf8();
    if (utf8.size() > kSerialCapacity) {
        VX_LOG_ERROR("serial number of %d bytes refused: at most %d fit", static_cast<int>(utf8.size()),
                     kSerialCapacity);
        return -1;
    }
    return outputSet(19, utf8);
}

int VXSPKDevice::writeToStartUpgrade(std::int64_t type)
{
    return sendFeatureData(report::report7Set(kUpgradeGroup, 1, byte(type)));
}

int VXSPKDevice::writeToUpgradeByType(std::int64_t type, const QString& path)
{
    // The length fields say 1 although the file length follows the type in bytes 8 to 11.
    const auto length = static_cast<std::uint32_t>(FirmwareFile::lengthOf(path));
    return sendFeatureData(
        report::report7(kUpgradeGroup, 1, Report7Header::regular(1), byte(type) + report::be32(length)));
}

int VXSPKDevice::writeFinish(const QString& path)
{
    if (!FirmwareFile::exists(path)) {
        VX_LOG_ERROR("upgrade end: firmware %s is missing", qUtf8Printable(path));
        return -1;
    }
    const auto length = static_cast<std::uint32_t>(FirmwareFile::lengthOf(path));
    return output(report::report7Set(kUpgradeGroup, 5, report::be32(length)));
}
