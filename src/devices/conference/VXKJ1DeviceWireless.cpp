// The access-point, linked-camera and upgrade commands of VXKJ1Device.
#include "devices/conference/VXKJ1Device.h"

#include "devices/conference/ConferenceCommands.h"
#include "devices/report/ByteOrder.h"
#include "devices/report/FirmwareFile.h"
#include "devices/report/FirmwarePacket.h"
#include "devices/report/FirmwareStream.h"
#include "devices/report/Report7.h"
#include "foundation/log/VXLogger.h"

namespace {

constexpr int kAddressBytes = 6;
constexpr int kDigestBytes = 16;

// A linked camera's address: exactly 12 hexadecimal digits.
std::optional<QByteArray> addressBytes(const QString& text)
{
    std::optional<QByteArray> bytes = report::bytesFromHexText(text);
    if (!bytes || bytes->size() != kAddressBytes) return std::nullopt;
    return bytes;
}

std::uint8_t low8(std::int64_t value)
{
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) & 0xFF);
}

// The text's low 8 bits per character, padded with zeros to `length`.
QByteArray paddedField(const QString& text, int length)
{
    QByteArray field = report::low8BitsOfText(text);
    field.append(QByteArray(length - field.size(), '\0'));
    return field;
}

} // namespace

int VXKJ1Device::writeToGetWIFIMes()
{
    return sendGet(conference::WifiMessage);
}
int VXKJ1Device::writeToGetDeviceList()
{
    return sendGet(conference::DeviceList);
}
int VXKJ1Device::writeToGetAPMode()
{
    return sendGet(conference::AccessPointMode);
}
int VXKJ1Device::writeToGetDeviceName()
{
    return sendGet(conference::DeviceName);
}
int VXKJ1Device::writeToGetUpgradeComplete()
{
    return sendGet(conference::UpgradeComplete);
}
int VXKJ1Device::writeToGetUpgradeMode()
{
    return sendGet(conference::UpgradeMode);
}
int VXKJ1Device::writeToGetUpgradeID()
{
    return sendGet(conference::UpgradeId);
}

int VXKJ1Device::writeToSetAPMode(std::int32_t mode)
{
    return sendSet(conference::AccessPointMode, mode);
}

int VXKJ1Device::writeToNoticeDevice(std::int64_t value)
{
    return sendSet(conference::NoticeDevice, value);
}

int VXKJ1Device::writeToGetDeviceMacAddr(const QString& address)
{
    const int n = static_cast<int>(address.size());
    if (n > kMacAddressTextCapacity) {
        VX_LOG_ERROR("linked-camera address of %d characters refused: at most %d fit", n, kMacAddressTextCapacity);
        return -1;
    }
    QByteArray data = report::byte(n);
    data.append(report::low8BitsOfText(address));
    return sendGet(conference::DeviceMacAddress, data);
}

int VXKJ1Device::writeToSetDisconnect(const QString& address)
{
    // One marker byte and one length byte leave 23 characters; a longer text would be cut and
    // name another camera, so it is refused.
    const int capacity = report::report7Capacity(report::kReport7Size) - 2;
    const int n = static_cast<int>(address.size());
    if (n > capacity) {
        VX_LOG_ERROR("disconnect address of %d characters refused: at most %d fit", n, capacity);
        return -1;
    }
    QByteArray data;
    data.append('\1');
    data.append(static_cast<char>(low8(n)));
    data.append(report::low8BitsOfText(address));
    return sendSetData(conference::Disconnect, data);
}

int VXKJ1Device::writeToSetQLXView(bool on, const QString& address)
{
    const std::optional<QByteArray> mac = addressBytes(address);
    if (!mac) {
        VX_LOG_ERROR("QLX view: the address is not 12 hexadecimal digits");
        return -1;
    }
    return sendSetData(conference::QlxView, report::flag(on) + *mac);
}

int VXKJ1Device::writeToGetQLXAllStatus(const QString& address)
{
    const std::optional<QByteArray> mac = addressBytes(address);
    if (!mac) {
        VX_LOG_ERROR("QLX status: the address is not 12 hexadecimal digits");
        return -1;
    }
    return sendGet(conference::QlxAllStatus, *mac);
}

int VXKJ1Device::writeToSetControlQLX(const QString& address, const QString& data)
{
    const std::optional<QByteArray> mac = addressBytes(address);
    const std::optional<QByteArray> payload = report::bytesFromHexText(data);
    if (!mac || !payload || payload->size() > kControlDataCapacity) {
        VX_LOG_ERROR("QLX control refused: address or data is not valid hexadecimal of the right length");
        return -1;
    }
    // The camera counts the data in hexadecimal digits (twice its bytes) in the length fields.
    const int digits = static_cast<int>(data.size());
    const auto length = static_cast<std::uint16_t>(digits + 6);
    return sendPacket(conference::QlxControl, true, *mac + *payload,
                      devices::headerBytes(0, static_cast<std::uint8_t>(length >> 8), low8(length), low8(length)));
}

int VXKJ1Device::writeToSetWIFIName(const QString& name, const QString& password)
{
    // Never log either text: they are the credentials of the access-point link.
    if (name.size() > kWifiNameLength || password.size() > kWifiPasswordLength) {
        VX_LOG_ERROR("network message refused: name or password longer than its field");
        return -1;
    }
    const QByteArray nameField = paddedField(name, kWifiNameLength);
    const QByteArray passwordField = paddedField(password, kWifiPasswordLength);
    constexpr int kTotalLength = 26;

    // Report 1: a marker, six 0x45 bytes, the two field lengths, the name and the first seven
    // password characters.
    QByteArray first;
    first.append('\1');
    first.append(QByteArray(6, '\x45'));
    first.append(static_cast<char>(kWifiNameLength));
    first.append(static_cast<char>(kWifiPasswordLength));
    first.append(nameField);
    first.append(passwordField.left(kWifiPasswordLength - 1));
    if (sendPacket(conference::WifiName, true, first, devices::headerBytes(0, 0, kTotalLength, 25)) != 0) return -1;
    // Report 2: the password's last character.
    return sendPacket(conference::WifiName, true, passwordField.right(1), devices::headerBytes(1, 0, kTotalLength, 1));
}

int VXKJ1Device::writeToSendMD5(const QString& digest)
{
    const std::optional<QByteArray> bytes = report::bytesFromHexText(digest);
    if (!bytes || bytes->size() != kDigestBytes) {
        VX_LOG_ERROR("MD5 refused: not 32 hexadecimal digits");
        return -1;
    }
    return sendSetData(conference::Md5, *bytes);
}

int VXKJ1Device::writeToSetUpgradeID(std::int32_t upgradeId)
{
    return sendSet(conference::UpgradeId, upgradeId);
}

int VXKJ1Device::writeToSetDownloadStatus(std::int32_t status)
{
    return sendSet(conference::DownloadStatus, status);
}

int VXKJ1Device::writeToUpgradeBegin(const QString& path, std::int64_t upgradeMode)
{
    const auto length = static_cast<std::uint32_t>(FirmwareFile::lengthOf(path));
    return sendSetData(conference::UpgradeBegin, report::byte(upgradeMode) + report::be32(length));
}

int VXKJ1Device::writeToUpgradeEnd(const QString& path, std::int64_t upgradeMode)
{
    // The header says 4 data bytes although the mode follows the length in byte 11.
    const auto length = static_cast<std::uint32_t>(FirmwareFile::lengthOf(path));
    return sendSetData(conference::UpgradeEnd, report::be32(length) + report::byte(upgradeMode));
}

report::FirmwareStreamShape VXKJ1Device::dongleFileShape()
{
    // Marker 0xFF, kind 2 and the piece's length go before each piece; the length field counts
    // those three bytes too.
    return {.packetSize = kDongleChunkSize,
            .packetType = 1,
            .pieceBytes = kDonglePieceBytes,
            .crcOffset = kDongleCrcOffset,
            .crcKind = report::Crc16Kind::Maxim,
            .featureReport = false,
            .pauseUs = kDongleChunkPauseUs,
            .prefix = report::PiecePrefix::MarkedLength};
}

report::FirmwareStreamResult VXKJ1Device::streamDongleFile(const QString& path,
                                                           const report::FirmwareStreamControl& control)
{
    report::FirmwareStreamResult streamed = report::streamFirmware(
        path, dongleFileShape(), [this](const QByteArray& packet) { return sendOutputData(packet); }, control);
    if (!streamed.error.isEmpty())
        VX_LOG_ERROR("dongle file %s: %s", qUtf8Printable(path), qUtf8Printable(streamed.error));
    return streamed;
}

int VXKJ1Device::writeToDongleFile(const QString& path)
{
    const report::FirmwareStreamResult streamed = streamDongleFile(path);
    if (!streamed.error.isEmpty()) return -1;
    // An empty file sends nothing and is no failure here.
    return streamed.packets == 0 ? 0 : streamed.result;
}
