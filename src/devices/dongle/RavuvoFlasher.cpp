#include "devices/dongle/RavuvoFlasher.h"

#include "devices/dongle/DongleCommands.h"
#include "devices/dongle/VXNDongleDevice.h"
#include "devices/update/FlashSession.h"
#include "devices/update/ImageCheck.h"
#include "devices/update/StepSupport.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"

#include <QFile>

#include <algorithm>
#include <memory>

namespace firmware {

namespace {

constexpr std::uint8_t kPacketIndex = 6;
constexpr std::uint8_t kStartCommand = 1;
constexpr std::uint8_t kFirstDataCommand = 2;
constexpr std::uint8_t kSecondDataCommand = 3;
constexpr std::uint8_t kClosingCommand = 4;
constexpr int kRelayBytes = VXNDongleDevice::kRelayBytes;
constexpr int kReplyReportId = 7;
constexpr int kEchoByte = 2;
constexpr int kStatusByte = 7;
// The closing packet: header bytes 6 to 30, its data byte 17 cleared.
constexpr int kClosingFrom = 6;
constexpr int kClosingBytes = 25;
constexpr int kClosingClearedByte = 17;

// What the steps of one run share.
struct RunData {
    std::int64_t lastPieceSentMs = -1;
};

bool isExchangeReply(const QByteArray& report)
{
    return report.size() > kStatusByte && byteAt(report, 0) == kReplyReportId && byteAt(report, 1) == kPacketIndex;
}

bool isDataCommand(std::uint8_t command)
{
    return command == kFirstDataCommand || command == kSecondDataCommand;
}

// An answer that accepts the piece sent under `command`: status 0 or 1, and not the echo of
// another packet of the exchange (the start's, the other data command's), which answers an
// earlier packet late.
bool accepts(const QByteArray& report, std::uint8_t command)
{
    if (!isExchangeReply(report)) return false;
    const std::uint8_t status = byteAt(report, kStatusByte);
    const std::uint8_t echo = byteAt(report, kEchoByte);
    if (status > 1) return false;
    if (echo == kStartCommand) return false;
    return !isDataCommand(echo) || echo == command;
}

std::shared_ptr<VXNDongleDevice> adapterOf(FlashSession& session)
{
    return std::dynamic_pointer_cast<VXNDongleDevice>(session.device());
}

int send(VXNDongleDevice& adapter, std::uint8_t command, QByteArrayView data)
{
    return adapter.ravuvoDeviceSendInfoWithBuf(ravuvoPacket(command, data));
}

StepResult start(FlashSession& session)
{
    auto adapter = adapterOf(session);
    if (!adapter) return StepResult::failed(QStringLiteral("not an audio adapter"));
    const char zero = 0;
    if (send(*adapter, kStartCommand, QByteArrayView(&zero, 1)) != 0)
        return StepResult::failed(QStringLiteral("the start packet was not written"));
    QByteArray reply;
    return session.waitForReport(isExchangeReply, kRavuvoStartReplyMs, &reply);
}

StepResult data(FlashSession& session, const QString& path, RunData& run)
{
    auto adapter = adapterOf(session);
    if (!adapter) return StepResult::failed(QStringLiteral("not an audio adapter"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return StepResult::failed(QStringLiteral("the file cannot be read"));
    const QByteArray contents = file.readAll();
    if (contents.size() <= kRavuvoHeaderBytes) return StepResult::failed(QStringLiteral("the file holds no data"));
    const QByteArray payload = contents.mid(kRavuvoHeaderBytes);
    const auto total = static_cast<int>(payload.size());
    const int pieces = (total + kRavuvoPieceBytes - 1) / kRavuvoPieceBytes;
    std::uint8_t command = kFirstDataCommand;
    for (int piece = 0, offset = 0; offset < total; ++piece) {
        if (session.stopping()) return session.stopResult();
        const int length = std::min(kRavuvoPieceBytes, total - offset);
        const QByteArrayView bytes = QByteArrayView(payload).sliced(offset, length);
        offset += length;
        // The share sent once this piece is in, in single precision as the chip's tools count it.
        const auto percent = static_cast<int>(static_cast<float>(offset) / static_cast<float>(total) * 100.0f);
        if (percent < 100) {
            session.progress(percent);
        } else {
            // The last piece: the adapter restarts once it has it, and has 30 s from now to return.
            run.lastPieceSentMs = session.clock().nowMs();
            session.expectRemoval();
        }
        if (send(*adapter, command, bytes) != 0)
            VX_LOG_ERROR("RAVUVO upgrade: piece %d of %d was not written; it is sent again", piece + 1, pieces);
        int resends = 0;
        QByteArray reply;
        StepResult accepted = session.waitForReport(
            [command](const QByteArray& report) { return accepts(report, command); },
            kRavuvoResendEveryMs * (kRavuvoResends + 1), &reply, kRavuvoResendEveryMs,
            [&] {
                ++resends;
                VX_LOG_INFO("RAVUVO upgrade: piece %d of %d sent again (%d)", piece + 1, pieces, resends);
                return send(*adapter, command, bytes) == 0;
            });
        if (!accepted.ok()) {
            if (session.stopping()) return session.stopResult();
            return accepted.within(QStringLiteral("piece %1 of %2: ").arg(piece + 1).arg(pieces));
        }
        const std::uint8_t echo = byteAt(reply, kEchoByte);
        if (echo == kFirstDataCommand)
            command = kSecondDataCommand;
        else if (echo == kSecondDataCommand)
            command = kFirstDataCommand;
    }
    return StepResult::done();
}

StepResult close(FlashSession& session, const QString& path)
{
    auto adapter = adapterOf(session);
    if (!adapter) return StepResult::failed(QStringLiteral("not an audio adapter"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return StepResult::failed(QStringLiteral("the file cannot be read"));
    QByteArray closing = file.read(kRavuvoHeaderBytes).mid(kClosingFrom, kClosingBytes);
    if (closing.size() != kClosingBytes) return StepResult::failed(QStringLiteral("the file's header is short"));
    closing[kClosingClearedByte] = 0;
    // The adapter may already be restarting: its answer, and whether it took the packet, are not
    // looked at.
    if (send(*adapter, kClosingCommand, closing) != 0)
        VX_LOG_INFO("RAVUVO upgrade: the closing packet was not written (the adapter may be restarting)");
    return StepResult::done();
}

StepResult back(FlashSession& session, const RunData& run)
{
    const std::int64_t left = kRavuvoReturnMs - (session.clock().nowMs() - run.lastPieceSentMs);
    if (run.lastPieceSentMs < 0 || left <= 0)
        return StepResult::failed(QStringLiteral("the device did not come back within %1 ms").arg(kRavuvoReturnMs));
    return session.waitForDevice(left);
}

// The adapter that came back answers with its version: an adapter that arrives but says nothing
// has not come back into a firmware that works, whatever the transfer looked like.
StepResult version(FlashSession& session)
{
    auto adapter = adapterOf(session);
    if (!adapter) return StepResult::failed(QStringLiteral("not an audio adapter"));
    devices::DecodedReply reply;
    StepResult heard = session.waitForReply(ReplyFilter::of({dongle::Version}), kRavuvoVersionWaitMs, &reply,
                                            kRavuvoVersionAskEveryMs, [&adapter] {
                                                (void)adapter->writeToGetVersion(); // a missed one is asked again
                                                return true;
                                            });
    if (!heard.ok()) return heard.within(QStringLiteral("the adapter came back but did not tell its version: "));
    const QString text =
        devices::valueAs<devices::FirmwareVersion>(reply.value).value_or(devices::FirmwareVersion{}).text();
    VX_LOG_INFO("RAVUVO upgrade: the adapter is back with version %s", qUtf8Printable(text));
    session.reportVersion(text);
    return StepResult::done();
}

} // namespace

QByteArray ravuvoPacket(std::uint8_t command, QByteArrayView data)
{
    QByteArray packet(kRelayBytes, '\0');
    const auto length = static_cast<std::uint8_t>(std::min<qsizetype>(data.size(), kRavuvoMaxData));
    packet[0] = static_cast<char>(kPacketIndex);
    packet[1] = static_cast<char>(command);
    packet[4] = static_cast<char>(length);
    packet[5] = static_cast<char>(length);
    std::copy_n(data.data(), length, packet.begin() + 6);
    return packet;
}

Flasher ravuvoFlasher(const QString& path)
{
    auto run = std::make_shared<RunData>();
    Flasher flasher;
    flasher.name = QStringLiteral("RAVUVO adapter");
    ImageRequirements image;
    image.minBytes = kRavuvoHeaderBytes + 1;
    Step check = makeStep(Phase::Check, "file", [path, image](FlashSession&) { return checkImage(path, image); });
    Step begin = makeStep(Phase::Prepare, "start", [](FlashSession& session) { return start(session); });
    begin.cancellable = true; // nothing of the image has gone yet
    Step pieces =
        makeStep(Phase::Write, "data", [path, run](FlashSession& session) { return data(session, path, *run); });
    Step closing = makeStep(Phase::Write, "close", [path](FlashSession& session) { return close(session, path); });
    Step returned = makeStep(Phase::Attach, "back", [run](FlashSession& session) { return back(session, *run); });
    Step told = makeStep(Phase::Reload, "version", [](FlashSession& session) {
        // The first request goes out with the step: the wait asks again while none is answered.
        if (auto adapter = adapterOf(session)) (void)adapter->writeToGetVersion();
        return version(session);
    });
    flasher.steps = {check, begin, pieces, closing, returned, told};
    return flasher;
}

} // namespace firmware
