/*
 * Passes settings and upgrade calls to the base class's send helpers, paired with entries of the
 * command table, and streams firmware files as numbered packets. The two public transfers share
 * one loop in sendFile and differ in when it pauses. For each piece of the file the loop reports
 * progress, writes the packet through sendCustomCmd, paces itself and then asks the caller's
 * stream control whether to go on.
 */
#include "devices/tonewell/VXTonewellDevice.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/FirmwareFile.h"
#include "devices/report/PacketPacer.h"
#include "devices/report/Report9.h"
#include "devices/tonewell/TonewellCommands.h"
#include "foundation/log/VXLogger.h"

VXTonewellDevice::VXTonewellDevice() = default;
VXTonewellDevice::~VXTonewellDevice() = default;

const devices::CommandTable* VXTonewellDevice::commandTable() const
{
    return &tonewell::commands();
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
    // The payload is five bytes: the rate with its lowest byte first, then a zero. A rate of
    // 115200 (0x0001C200) goes out as 00 C2 01 00 00.
    return sendSetData(tonewell::BaudRate, report::le32(static_cast<std::uint32_t>(rate)) + report::byte(0), control);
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
    // Rounds up so that a short last piece counts as a packet: 125 bytes give (125 + 59) / 60 = 3
    // packets, of 60, 60 and 5 bytes.
    outcome.total = static_cast<std::uint32_t>((length + kStreamPieceBytes - 1) / kStreamPieceBytes);
    PacketPacer tailPause(kStreamTailPauseUs);
    PacketPacer flowPause(kFlowControlPauseUs);
    std::int64_t sent = 0;
    const bool readable = file.forEachPiece(kStreamPieceBytes, [&](const QByteArray& piece) {
        const std::uint32_t count = outcome.packets;
        // Counts the piece that is about to be written, so 100 is told before the last packet has
        // gone out. A file of 125 bytes gives 48, 96 and 100.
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
        // A failed write ends the stream without a retry. The packet total is raised only after
        // this check, so it holds the number of packets that were written.
        if (outcome.result != 0) {
            VX_LOG_ERROR("data stream: packet %u was not written", count);
            outcome.result = -1;
            outcome.error = QStringLiteral("packet %1 of %2 was not written").arg(count + 1).arg(outcome.total);
            return false;
        }
        ++outcome.packets;
        if (stream.written) stream.written(count);
        if (pacing == Pacing::TailPause) {
            // The pause follows every packet from 99 percent on, not just the last: about the last
            // hundred packets of a 600000-byte file.
            if (percent >= kStreamTailPercent) tailPause.pause();
        } else if (sleepingForWait_.exchange(false)) {
            // The exchange above reads and clears the flag in one step, so a request arriving
            // meanwhile is either honoured now or kept for the next packet, not wiped unseen.
            flowPause.pause();
        }
        // Asked after the pause, so a stop requested during the wait takes effect before the next
        // packet. The result stays 0 then; the stopped flag marks the early end.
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
