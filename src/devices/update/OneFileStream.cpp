/*
 * Sends a firmware file to a device as output reports through report::streamFirmware(), handing it
 * the packet shape, the write call and the progress and stop hooks.
 */
#include "devices/update/OneFileStream.h"

#include "devices/core/VXHIDDevice.h"
#include "foundation/log/VXLogger.h"

// oneFileFamily() streams with this shape too, so a change here reaches both paths.
report::FirmwareStreamShape oneFileStreamShape()
{
    return {.packetSize = 64,
            .packetType = 0,
            .pieceBytes = 32,
            .crcOffset = 41,
            .crcKind = report::Crc16Kind::Usb,
            .featureReport = false,
            .pauseUs = 0,
            .prefix = report::PiecePrefix::None};
}

int streamOneFile(VXHIDDevice& device, const QString& path, const std::atomic_bool* keepGoing)
{
    report::FirmwareStreamControl control;
    control.progress = [&device](int percent) {
        device.reportUpgradeProgress(percent, devices::DeviceAudience::PageDelegate);
    };
    // The flag is read through the pointer during the stream, so it must outlive this call.
    if (keepGoing) control.keepGoing = [keepGoing] { return keepGoing->load(); };
    const report::FirmwareStreamResult streamed = report::streamFirmware(
        path, oneFileStreamShape(), [&device](const QByteArray& packet) { return device.sendOutputData(packet); },
        control);
    // The error text goes only to the log; the caller gets just the result code.
    if (!streamed.error.isEmpty())
        VX_LOG_ERROR("firmware %s: %s", qUtf8Printable(path), qUtf8Printable(streamed.error));
    return streamed.result;
}
