#include "devices/speakerphone/VXSPKDevice.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/FirmwareFile.h"
#include "devices/report/Report7.h"
#include "devices/speakerphone/SpeakerphoneCommands.h"
#include "foundation/log/VXLogger.h"

using report::byte;
using report::flag;

VXSPKDevice::VXSPKDevice() = default;
VXSPKDevice::~VXSPKDevice() = default;

const devices::CommandTable* VXSPKDevice::commandTable() const
{
    return &speakerphone::commands();
}

int VXSPKDevice::writeToGetVersion()
{
    return sendGet(speakerphone::Version);
}
int VXSPKDevice::writeToGetName()
{
    return sendGet(speakerphone::Name);
}
void VXSPKDevice::storeMac(QByteArrayView macFields)
{
    setMac(speakerphone::macText(macFields));
}

QString VXSPKDevice::identityText(bool byMac) const
{
    if (byMac) return mac().isEmpty() ? QString() : mac();
    return speakerphone::uuidText(uuid());
}

int VXSPKDevice::writeToGetMac()
{
    return sendGet(speakerphone::Mac);
}
int VXSPKDevice::writeToGetUUID()
{
    return sendGet(speakerphone::Uuid);
}
int VXSPKDevice::writeToGetSN()
{
    return sendGet(speakerphone::SerialNumber);
}
// Both light queries ask for light 0 (all lights): the device answers with every light.
int VXSPKDevice::writeToGetAllLight()
{
    return sendGet(speakerphone::Light, byte(0));
}
int VXSPKDevice::writeToSetAllLight(bool on)
{
    return sendSetData(speakerphone::Light, byte(0) + flag(on));
}
int VXSPKDevice::writeToGetLight()
{
    return sendGet(speakerphone::Light, byte(0));
}
int VXSPKDevice::writeToSetLight(bool on)
{
    return sendSetData(speakerphone::Light, byte(1) + flag(on));
}
int VXSPKDevice::writeToGetStandByTime()
{
    return sendGet(speakerphone::StandbyTime);
}
int VXSPKDevice::writeToSetStandByTime(std::int64_t time)
{
    return sendSet(speakerphone::StandbyTime, time);
}
int VXSPKDevice::writeToGetSound(std::uint64_t sound)
{
    return sendGet(speakerphone::Sound, byte(std::int64_t(sound)));
}
int VXSPKDevice::writeToSetSound(std::uint64_t sound, bool on)
{
    return sendSetData(speakerphone::Sound, byte(std::int64_t(sound)) + flag(on));
}
int VXSPKDevice::writeToGetNoiseReduction()
{
    return sendGet(speakerphone::NoiseReduction);
}
int VXSPKDevice::writeToSetNoiseReduction(bool on)
{
    return sendSet(speakerphone::NoiseReduction, on);
}
int VXSPKDevice::writeToGetHDCall()
{
    return sendGet(speakerphone::HdCall);
}
int VXSPKDevice::writeToSetHDCall(bool on)
{
    return sendSet(speakerphone::HdCall, on);
}
int VXSPKDevice::writeToGetGainLevel()
{
    return sendGet(speakerphone::GainLevel);
}
int VXSPKDevice::writeToSetGainLevel(std::int64_t level)
{
    return sendSet(speakerphone::GainLevel, level);
}
int VXSPKDevice::writeToGetPickupPattern()
{
    return sendGet(speakerphone::PickupPattern);
}
int VXSPKDevice::writeToSetPickupPattern(std::uint8_t pattern)
{
    return sendSet(speakerphone::PickupPattern, pattern);
}
int VXSPKDevice::writeToGetConnectBack()
{
    return sendGet(speakerphone::ConnectBack);
}
int VXSPKDevice::writeToSetConnectBack(bool on)
{
    return sendSet(speakerphone::ConnectBack, on);
}
int VXSPKDevice::writeToGetBluetoothSwitch()
{
    return sendGet(speakerphone::BluetoothSwitch);
}
int VXSPKDevice::writeToSetBluetoothSwitch(bool on)
{
    return sendSet(speakerphone::BluetoothSwitch, on);
}
int VXSPKDevice::writeToGetPlayNoiseReduction()
{
    return sendGet(speakerphone::PlayNoiseReduction);
}
int VXSPKDevice::writeToSetPlayNoiseReduction(bool on)
{
    return sendSet(speakerphone::PlayNoiseReduction, on);
}
int VXSPKDevice::writeToReset()
{
    return sendAction(speakerphone::Reset);
}
int VXSPKDevice::writeToGetMicNums()
{
    return sendGet(speakerphone::MicNumbers);
}
int VXSPKDevice::writeToGetBatteryAndMicStatus()
{
    return sendGet(speakerphone::BatteryAndMicStatus);
}
int VXSPKDevice::writeUpgrade(std::int64_t value)
{
    return sendAction(value == 0 ? speakerphone::UpgradeSwitchOn : speakerphone::UpgradeSwitchOff);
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
    const auto packetHeader = [total](std::uint8_t index, qsizetype length) {
        return devices::headerBytes(index, static_cast<std::uint8_t>(total >> 8), static_cast<std::uint8_t>(total),
                                    static_cast<std::uint8_t>(length));
    };
    const int result = sendPacket(speakerphone::Name, true, first, packetHeader(0, first.size()));
    if (n <= kPacket || result != 0) return result;
    const QByteArray rest = utf8.mid(kPacket);
    return sendPacket(speakerphone::Name, true, rest, packetHeader(1, rest.size()));
}

int VXSPKDevice::writeToSetSN(const QString& serial)
{
    const QByteArray utf8 = serial.toUtf8();
    if (utf8.size() > kSerialCapacity) {
        VX_LOG_ERROR("serial number of %d bytes refused: at most %d fit", static_cast<int>(utf8.size()),
                     kSerialCapacity);
        return -1;
    }
    return sendSetText(speakerphone::SerialNumber, serial);
}

int VXSPKDevice::writeToStartUpgrade(std::int64_t type)
{
    return sendSet(speakerphone::UpgradeStart, type);
}

int VXSPKDevice::writeToUpgradeByType(std::int64_t type, const QString& path)
{
    // The length fields say 1 although the file length follows the type in bytes 8 to 11.
    const auto length = static_cast<std::uint32_t>(FirmwareFile::lengthOf(path));
    return sendPacket(speakerphone::UpgradeStart, true, byte(type) + report::be32(length),
                      devices::headerBytes(0, 0, 1, 1));
}

int VXSPKDevice::writeFinish(const QString& path)
{
    if (!FirmwareFile::exists(path)) {
        VX_LOG_ERROR("upgrade end: firmware %s is missing", qUtf8Printable(path));
        return -1;
    }
    const auto length = static_cast<std::uint32_t>(FirmwareFile::lengthOf(path));
    return sendSet(speakerphone::UpgradeFinish, length);
}
