#include "devices/control/VXUSBControllerDevice.h"

#include "devices/control/ControlButtonCommands.h"
#include "devices/control/IntelHexFile.h"
#include "devices/report/ByteOrder.h"
#include "devices/report/FirmwareFile.h"
#include "devices/report/PacketPacer.h"
#include "foundation/log/VXLogger.h"

using report::byte;
using report::flag;

namespace {

constexpr int kRecordReportSize = 64;
constexpr std::uint8_t kDataRecord = 0;

QByteArray recordReport(const IntelHexFile::Record& record, std::uint32_t sequence)
{
    QByteArray packet(kRecordReportSize, '\0');
    packet[0] = 8;
    packet[1] = 3;
    packet[2] = 0;
    report::putBe32(packet, 3, sequence);
    packet[7] = static_cast<char>(record.length);
    report::putBe16(packet, 8, record.address);
    packet[10] = static_cast<char>(record.type);
    report::putBytes(packet, 11, record.data);
    packet[11 + record.length] = static_cast<char>(record.checksum);
    return packet;
}

} // namespace

VXUSBControllerDevice::VXUSBControllerDevice() = default;
VXUSBControllerDevice::~VXUSBControllerDevice() = default;

const devices::CommandTable* VXUSBControllerDevice::commandTable() const
{
    return &controlbutton::commands();
}

int VXUSBControllerDevice::writeToGetVersion()
{
    return sendGet(controlbutton::Version);
}
// The light queries carry a selector although they are queries: 1 for light 1, 0 for all.
int VXUSBControllerDevice::writeToGetLight()
{
    return sendGet(controlbutton::Light, byte(1));
}
int VXUSBControllerDevice::writeToGetAllLight()
{
    return sendGet(controlbutton::Light, byte(0));
}
int VXUSBControllerDevice::writeToSetLight(bool on)
{
    return sendSetData(controlbutton::Light, byte(1) + flag(on));
}
int VXUSBControllerDevice::writeToSetAllLight(bool on)
{
    return sendSetData(controlbutton::Light, byte(0) + flag(on));
}
int VXUSBControllerDevice::writeToRestore()
{
    return sendAction(controlbutton::Restore);
}

int VXUSBControllerDevice::writeToGetGainLevel()
{
    return sendGet(controlbutton::GainLevel, byte(1));
}

int VXUSBControllerDevice::writeToSetGainLevel(std::int64_t /*gain*/)
{
    // The button has only ever been sent these bytes; how it would take a gain is not known.
    return sendSetData(controlbutton::GainLevel, byte(1));
}

int VXUSBControllerDevice::writeToUpgradeBegin()
{
    return sendAction(controlbutton::UpgradeBegin);
}

int VXUSBControllerDevice::writeToUpgradeEnd(const QString& path)
{
    if (!FirmwareFile::exists(path)) {
        VX_LOG_ERROR("upgrade end: firmware %s is missing", qUtf8Printable(path));
        return -1;
    }
    return sendSet(controlbutton::UpgradeEnd, FirmwareFile::lengthOf(path));
}

int VXUSBControllerDevice::writeToGetBtnSetting()
{
    return sendGet(controlbutton::ButtonSetting);
}

int VXUSBControllerDevice::writeToSetBtnSetting(std::int64_t mode, std::int64_t spin, std::int64_t press,
                                                std::int64_t sap)
{
    return sendSetData(controlbutton::ButtonSetting, byte(mode) + byte(spin) + byte(press) + byte(sap));
}

int VXUSBControllerDevice::writeToGetCurSoftPhone()
{
    return sendGet(controlbutton::CurrentSoftPhone);
}
int VXUSBControllerDevice::writeToSetSoftPhone(std::int64_t softPhone)
{
    return sendSet(controlbutton::CurrentSoftPhone, softPhone);
}
int VXUSBControllerDevice::writeToGetBtnFuncEnable()
{
    return sendGet(controlbutton::ButtonFunction);
}
int VXUSBControllerDevice::writeToSetBtnFuncEnable(bool on)
{
    return sendSet(controlbutton::ButtonFunction, on);
}

int VXUSBControllerDevice::writeToSync(std::int64_t mode, std::uint8_t buttonCode)
{
    return sendSetData(controlbutton::Sync, byte(mode) + byte(buttonCode));
}

int VXUSBControllerDevice::writeToNoticeCurSoftPhone(std::int64_t softPhone)
{
    return sendSet(controlbutton::NoticeSoftPhone, softPhone);
}

int VXUSBControllerDevice::writeToGetVoctaRoomBtn()
{
    return sendGet(controlbutton::RoomButton);
}

int VXUSBControllerDevice::writeToSetVoctaRoomBtn(std::int64_t mode, std::int64_t spin, std::int64_t press,
                                                  std::int64_t sap)
{
    return sendSetData(controlbutton::RoomButton, byte(mode) + byte(spin) + byte(press) + byte(sap));
}

int VXUSBControllerDevice::writeToGetUSBFeedback()
{
    return sendGet(controlbutton::UsbFeedback);
}

int VXUSBControllerDevice::writeToSetUSBFeedback(std::int64_t feedback, std::uint8_t spinCode, std::uint8_t pressCode,
                                                 std::uint8_t sapCode)
{
    return sendSetData(controlbutton::UsbFeedback, byte(feedback) + byte(spinCode) + byte(pressCode) + byte(sapCode));
}

int VXUSBControllerDevice::writeToUpgradeFile(const QString& path)
{
    report::FirmwareStreamControl control;
    control.progress = [this](int percent) { reportUpgradeProgress(percent, devices::DeviceAudience::UpgradeView); };
    return streamUpgradeFile(path, control).result;
}

report::FirmwareStreamResult VXUSBControllerDevice::streamUpgradeFile(const QString& path,
                                                                      const report::FirmwareStreamControl& control)
{
    report::FirmwareStreamResult outcome;
    QString error;
    const std::optional<IntelHexFile> hex = IntelHexFile::read(path, &error);
    if (!hex) {
        VX_LOG_ERROR("control-button firmware refused: %s", qUtf8Printable(error));
        outcome.error = error;
        return outcome;
    }
    for (const IntelHexFile::Record& record : hex->records())
        if (record.type != kDataRecord || record.address >= kFirstSentDataAddress) ++outcome.total;
    PacketPacer pacer(kRecordPauseUs);
    if (control.keepGoing && !control.keepGoing()) {
        outcome.stopped = true;
        return outcome;
    }
    for (const IntelHexFile::Record& record : hex->records()) {
        if (record.type == kDataRecord && record.address < kFirstSentDataAddress) continue;
        const int percent =
            static_cast<int>(static_cast<double>(record.lineIndex) / static_cast<double>(hex->lineCount()) * 100.0);
        if (control.progress) control.progress(percent);
        const std::uint32_t sequence = outcome.packets;
        outcome.result = output(recordReport(record, sequence));
        if (outcome.result != 0) {
            VX_LOG_ERROR("control-button firmware: record on line %d was not written", record.lineIndex + 1);
            outcome.result = -1;
            outcome.error = QStringLiteral("the record on line %1 was not written").arg(record.lineIndex + 1);
            return outcome;
        }
        ++outcome.packets;
        if (control.written) control.written(sequence);
        pacer.pause();
        if (control.keepGoing && !control.keepGoing()) {
            outcome.stopped = true;
            return outcome;
        }
    }
    return outcome;
}
