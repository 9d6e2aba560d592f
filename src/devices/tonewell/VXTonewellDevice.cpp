#include "devices/tonewell/VXTonewellDevice.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/FirmwareFile.h"
#include "devices/report/PacketPacer.h"
#include "devices/report/Report9.h"
#include "devices/tonewell/TonewellCommands.h"
#include "foundation/log/VXLogger.h"

namespace {

QByteArray one(int value)
{
    return report::byte(value);
}

} // namespace

VXTonewellDevice::VXTonewellDevice() = default;
VXTonewellDevice::~VXTonewellDevice() = default;

const devices::CommandTable* VXTonewellDevice::commandTable() const
{
    return &tonewell::commands();
}

int VXTonewellDevice::hidGetStandByTime(std::uint8_t control)
{
    return sendGet(tonewell::StandbyTime, {}, control);
}

int VXTonewellDevice::hidSetStandByTime(std::int16_t time, std::uint8_t control)
{
    // A time of 0 switches the stand-by off: [0, 0, 0]; any other is [1, time low, time high].
    const QByteArray data = time == 0 ? QByteArray(3, '\0') : one(1) + report::le16(static_cast<std::uint16_t>(time));
    return sendSetData(tonewell::StandbyTime, data, control);
}

int VXTonewellDevice::hidGetPCBA(std::uint8_t control)
{
    return sendGet(tonewell::Pcba, {}, control);
}

int VXTonewellDevice::hidSetPCBA(const QString& pcba, std::uint8_t control)
{
    const QByteArray utf8 = pcba.toUtf8();
    if (utf8.size() > report::kReport9Capacity) {
        VX_LOG_ERROR("PCBA text of %d bytes refused", static_cast<int>(utf8.size()));
        return -1;
    }
    return sendSetText(tonewell::Pcba, pcba, control);
}

int VXTonewellDevice::hidGetSN(std::uint8_t control)
{
    return sendGet(tonewell::SerialNumber, {}, control);
}

int VXTonewellDevice::hidSetSN(const QString& serial, std::uint8_t control)
{
    const QByteArray utf8 = serial.toUtf8();
    if (utf8.size() > report::kReport9Capacity) {
        VX_LOG_ERROR("serial number of %d bytes refused", static_cast<int>(utf8.size()));
        return -1;
    }
    return sendSetText(tonewell::SerialNumber, serial, control);
}

int VXTonewellDevice::hidGetVersion(std::uint8_t control)
{
    return sendGet(tonewell::Version, {}, control);
}
int VXTonewellDevice::hidReset(bool flag, std::uint8_t control)
{
    return sendSet(tonewell::Reset, flag, control);
}

int VXTonewellDevice::hidSetNotificationSound(std::uint8_t sound, bool on, std::uint8_t language, std::uint8_t control)
{
    return sendSetData(tonewell::NotificationSound, one(sound) + report::flag(on) + one(language), control);
}

int VXTonewellDevice::hidGetNotificationSound(std::uint8_t sound, std::uint8_t control)
{
    return sendGet(tonewell::NotificationSound, one(sound), control);
}

int VXTonewellDevice::hidSetDOALight(bool on, std::uint8_t control)
{
    return sendSet(tonewell::DoaLight, on, control);
}
int VXTonewellDevice::hidGetDOALight(std::uint8_t control)
{
    return sendGet(tonewell::DoaLight, {}, control);
}
int VXTonewellDevice::hidSetAudioGain(std::int8_t gain, std::uint8_t control)
{
    return sendSet(tonewell::AudioGain, gain, control);
}
int VXTonewellDevice::hidGetAudioGain(std::uint8_t control)
{
    return sendGet(tonewell::AudioGain, {}, control);
}
int VXTonewellDevice::hidGetBluetooth(std::uint8_t control)
{
    return sendGet(tonewell::Bluetooth, {}, control);
}
int VXTonewellDevice::hidSetBluetooth(bool on, std::uint8_t control)
{
    return sendSet(tonewell::Bluetooth, on, control);
}
int VXTonewellDevice::hidGetBtMode(std::uint8_t control)
{
    return sendGet(tonewell::BtMode, {}, control);
}
int VXTonewellDevice::hidSetBtMode(std::uint8_t mode, std::uint8_t control)
{
    return sendSet(tonewell::BtMode, mode, control);
}
int VXTonewellDevice::hidGetBtReconnect(std::uint8_t control)
{
    return sendGet(tonewell::BtReconnect, {}, control);
}

int VXTonewellDevice::hidSetBtReconnect(bool on, std::uint16_t time, std::uint8_t control)
{
    return sendSetData(tonewell::BtReconnect, report::flag(on) + report::le16(time), control);
}

int VXTonewellDevice::hidGetBtName(std::uint8_t control)
{
    return sendGet(tonewell::BtName, {}, control);
}

int VXTonewellDevice::hidSetBtName(const QString& name, std::uint8_t control)
{
    const QByteArray utf8 = name.toUtf8();
    if (utf8.size() > kBtNameCapacity) {
        VX_LOG_ERROR("Bluetooth name of %d bytes refused: at most %d fit", static_cast<int>(utf8.size()),
                     kBtNameCapacity);
        return -1;
    }
    // The payload is the name's length followed by the name, cut into packets of 24 bytes.
    const QByteArray payload = one(static_cast<int>(utf8.size())) + utf8;
    const auto total = static_cast<std::uint16_t>(payload.size());
    PacketPacer pacer(kNamePacketPauseUs);
    int result = -1;
    std::uint8_t index = 0;
    for (qsizetype start = 0; start < payload.size(); start += report::kReport9Capacity, ++index) {
        const QByteArray piece = payload.mid(start, report::kReport9Capacity);
        result = sendPacket(
            tonewell::BtName, true, piece,
            devices::headerBytes(index, static_cast<std::uint8_t>(total), static_cast<std::uint8_t>(total >> 8),
                                 static_cast<std::uint8_t>(piece.size())),
            control);
        if (result != 0) return result;
        pacer.pause();
    }
    return result;
}

int VXTonewellDevice::hidGetBtAddress(std::uint8_t type, std::uint8_t control)
{
    return sendGet(tonewell::BtAddress, one(type), control);
}

int VXTonewellDevice::hidSetBtAddress(const QString& address, std::uint8_t type, std::uint8_t control)
{
    QString digits = address;
    digits.remove(QLatin1Char(':')).remove(QLatin1Char('-'));
    const std::optional<QByteArray> bytes = report::bytesFromHexText(digits);
    if (!bytes || bytes->size() != 6) {
        VX_LOG_ERROR("Bluetooth address refused: not six hexadecimal bytes");
        return -1;
    }
    return sendSetData(tonewell::BtAddress, one(type) + *bytes, control);
}

int VXTonewellDevice::hidGetBtStatus(std::uint8_t control)
{
    return sendGet(tonewell::BtStatus, {}, control);
}
int VXTonewellDevice::hidBtSearch(std::uint8_t control)
{
    return sendGet(tonewell::BtSearch, {}, control);
}

int VXTonewellDevice::hidPairBtAddress(const QByteArray& address, std::uint8_t control)
{
    if (address.size() > report::kReport9Capacity) {
        VX_LOG_ERROR("pairing data of %d bytes refused", static_cast<int>(address.size()));
        return -1;
    }
    return sendSetData(tonewell::PairBtAddress, address, control);
}

int VXTonewellDevice::hidSetBaudRate(std::int32_t rate, std::uint8_t control)
{
    return sendSetData(tonewell::BaudRate, report::le32(static_cast<std::uint32_t>(rate)) + one(0), control);
}

int VXTonewellDevice::hidStartUpgradeMachine(std::uint8_t control)
{
    return sendAction(tonewell::UpgradeMachineStart, control);
}
int VXTonewellDevice::hidStartUpgradeControl(std::uint8_t control)
{
    return sendAction(tonewell::UpgradeControlStart, control);
}
int VXTonewellDevice::hidEndUpgradeControl(std::uint8_t control)
{
    return sendAction(tonewell::UpgradeControlEnd, control);
}
int VXTonewellDevice::hidEndUpgradeMachine(std::uint8_t control)
{
    return sendAction(tonewell::UpgradeMachineEnd, control);
}

int VXTonewellDevice::sendCustomCmd(const QByteArray& bytes)
{
    return sendOutputData(bytes);
}

int VXTonewellDevice::hidSendFile(const QString& path, std::uint8_t control)
{
    return sendFile(path, control, Pacing::TailPause).result;
}

int VXTonewellDevice::hidDongleSendFile(const QString& path, std::uint8_t control)
{
    return sendFile(path, control, Pacing::FlowControl).result;
}

report::FirmwareStreamResult VXTonewellDevice::streamDongleFile(const QString& path, std::uint8_t control,
                                                                const report::FirmwareStreamControl& stream)
{
    return sendFile(path, control, Pacing::FlowControl, stream);
}

report::FirmwareStreamResult VXTonewellDevice::streamFile(const QString& path, std::uint8_t control,
                                                          const report::FirmwareStreamControl& stream)
{
    return sendFile(path, control, Pacing::TailPause, stream);
}

report::FirmwareStreamResult VXTonewellDevice::sendFile(const QString& path, std::uint8_t control, Pacing pacing,
                                                        const report::FirmwareStreamControl& stream)
{
    report::FirmwareStreamResult outcome;
    FirmwareFile file;
    if (!file.open(path)) {
        VX_LOG_ERROR("data stream: %s cannot be opened", qUtf8Printable(path));
        outcome.error = QStringLiteral("%1 cannot be opened").arg(path);
        return outcome;
    }
    const std::int64_t length = file.size();
    outcome.total = static_cast<std::uint32_t>((length + kStreamPieceBytes - 1) / kStreamPieceBytes);
    PacketPacer tailPause(kStreamTailPauseUs);
    PacketPacer flowPause(kFlowControlPauseUs);
    std::int64_t sent = 0;
    const bool readable = file.forEachPiece(kStreamPieceBytes, [&](const QByteArray& piece) {
        const std::uint32_t count = outcome.packets;
        sent += piece.size();
        const int percent =
            length > 0 ? static_cast<int>(static_cast<double>(sent) / static_cast<double>(length) * 100.0) : 0;
        // A transfer with a progress of its own (an engine run) tells it there only; the page's
        // delegate hears the record's plain transfers.
        if (stream.progress)
            stream.progress(percent);
        else
            reportUpgradeProgress(percent, devices::DeviceAudience::PageDelegate);
        // The counter is eight bits and wraps after 255.
        outcome.result = sendCustomCmd(report::report10(control, static_cast<std::uint8_t>(count & 0xFF), piece));
        if (outcome.result != 0) {
            VX_LOG_ERROR("data stream: packet %u was not written", count);
            outcome.result = -1;
            outcome.error = QStringLiteral("packet %1 of %2 was not written").arg(count + 1).arg(outcome.total);
            return false;
        }
        ++outcome.packets;
        if (stream.written) stream.written(count);
        if (pacing == Pacing::TailPause) {
            if (percent >= kStreamTailPercent) tailPause.pause();
        } else if (sleepingForWait_.exchange(false)) {
            flowPause.pause();
        }
        if (stream.keepGoing && !stream.keepGoing()) {
            outcome.stopped = true;
            return false;
        }
        return true;
    });
    if (!readable) {
        VX_LOG_ERROR("data stream: read of %s failed after %lld bytes", qUtf8Printable(path),
                     static_cast<long long>(sent));
        outcome.result = -1;
        outcome.error = QStringLiteral("read failed after %1 bytes").arg(sent);
    }
    return outcome;
}
