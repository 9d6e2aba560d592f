#include "devices/uboot/UbootHidTransfer.h"

#include "devices/update/FlashSession.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"

#include <algorithm>
#include <array>
#include <span>

namespace uboot {

using firmware::StepResult;

namespace {

constexpr std::uint32_t kSectorBytes = 4096;
constexpr std::uint32_t kSmallEraseBytes = 256;

QString hex(std::uint32_t value)
{
    return QStringLiteral("0x%1").arg(value, 0, 16);
}

} // namespace

UbootHidTransfer::UbootHidTransfer(firmware::FlashSession& session, platform::RawHidHandleRef handle,
                                   CommunicationKey key)
    : session_(session), handle_(std::move(handle)), key_(key)
{
}

StepResult UbootHidTransfer::failed(const QString& context) const
{
    VX_LOG_ERROR("U-Boot HID: %s", qUtf8Printable(context));
    return StepResult::failed(context);
}

StepResult UbootHidTransfer::makeCommand(std::uint8_t command, std::initializer_list<QByteArray> bodys)
{
    if (!handle_) return failed(QStringLiteral("the boot loader is not open"));
    const auto report = uboot::makeCommand(command, std::span<const QByteArray>(bodys.begin(), bodys.size()), key_);
    if (!report) return failed(QStringLiteral("command 0x%1: the body does not fit one packet").arg(command, 0, 16));
    if (handle_->write(report->data(), report->size()) != static_cast<int>(report->size())) {
        return failed(handle_->isGone() ? QStringLiteral("the boot loader left")
                                        : QStringLiteral("command 0x%1: not written").arg(command, 0, 16));
    }
    return StepResult::done();
}

StepResult UbootHidTransfer::readReply(Reply* reply)
{
    platform::Clock& clock = session_.clock();
    const std::int64_t limitMs = kReplyTries * kReplyTryMs;
    const std::int64_t deadline = clock.nowMs() + limitMs;
    std::array<std::uint8_t, kReportBytes> buffer{};
    for (;;) {
        if (session_.stopping()) return session_.stopResult();
        const int got = handle_->readTimeout(buffer.data(), buffer.size(), static_cast<int>(kReplyTryMs));
        if (got == platform::RawHidHandle::kFailed) {
            return failed(handle_->isGone() ? QStringLiteral("the boot loader left")
                                            : QStringLiteral("reading the reply failed"));
        }
        if (got > 0) {
            if (auto read = uboot::readReply(buffer.data(), static_cast<std::size_t>(got), key_)) {
                session_.activity();
                *reply = std::move(*read);
                return StepResult::done();
            }
            VX_LOG_DEBUG("U-Boot HID: passed over a report of %d bytes", got);
        }
        if (clock.nowMs() >= deadline) return failed(QStringLiteral("no reply within %1 ms").arg(limitMs));
    }
}

StepResult UbootHidTransfer::deviceUpdateZoneInit(const QByteArray& zoneName, std::uint8_t mode, ZoneInfo* info)
{
    VX_LOG_INFO("send device init cmd: %s %d", zoneName.constData(), mode);
    if (StepResult sent = makeCommand(kZoneInit, {zoneInitBody(zoneName, mode)}); !sent.ok()) return sent;
    Reply reply;
    if (StepResult heard = readReply(&reply); !heard.ok()) return heard;
    std::uint8_t status = 0xFF;
    ZoneInfo zone;
    if (!isReplyZoneInitCmd(reply, &status, &zone)) return failed(QStringLiteral("zone init: invalid reply"));
    if (status != 0) {
        VX_LOG_ERROR("rsp error %d", status);
        return StepResult::failed(QStringLiteral("zone init: the boot loader answered status %1").arg(status));
    }
    VX_LOG_INFO("rsp succ");
    VX_LOG_INFO("upgrade_addr:0x%x", zone.upgradeAddr);
    VX_LOG_INFO("upgrade_len:%d", static_cast<int>(zone.upgradeLen));
    VX_LOG_INFO("flash_alignsize:%d", static_cast<int>(zone.flashAlignsize));
    VX_LOG_INFO("upgrade_eoffset:%d", static_cast<int>(zone.upgradeEoffset));
    if (info) *info = zone;
    return StepResult::done();
}

StepResult UbootHidTransfer::fetchChipCrcList(std::uint32_t address, std::size_t blockCount, std::uint32_t blockSize,
                                              std::vector<std::uint16_t>* crcList)
{
    std::vector<std::uint16_t> list;
    list.reserve(blockCount);
    while (list.size() < blockCount) {
        const std::size_t batch = std::min(kMaxCrcBatch, blockCount - list.size());
        const auto bytes = static_cast<std::uint32_t>(batch * blockSize);
        if (StepResult sent = makeCommand(kCrcQuery, {le32(address), le32(bytes), le32(blockSize)}); !sent.ok())
            return sent;
        Reply reply;
        if (StepResult heard = readReply(&reply); !heard.ok()) return heard;
        std::uint8_t status = 0xFF;
        std::vector<std::uint16_t> crcs;
        if (!isReplyFlashCrcCmd(reply, &status, batch, &crcs)) {
            VX_LOG_ERROR("[Error, invalid reply, rspStatus %d]", status);
            return StepResult::failed(
                QStringLiteral("CRC query at %1: invalid reply, status %2").arg(hex(address)).arg(status));
        }
        list.insert(list.end(), crcs.begin(), crcs.end());
        address += bytes;
    }
    if (crcList) *crcList = std::move(list);
    return StepResult::done();
}

StepResult UbootHidTransfer::doEraseFlash(std::uint32_t address, std::uint32_t size)
{
    if (StepResult sent = makeCommand(kErase, {le32(address), le32(eraseSizeCode(size))}); !sent.ok()) return sent;
    Reply reply;
    if (StepResult heard = readReply(&reply); !heard.ok()) return heard;
    std::uint8_t status = 0xFF;
    if (!isReplyEraseCmd(reply, &status)) {
        VX_LOG_ERROR("invalid erase reply");
        return StepResult::failed(QStringLiteral("erase %1: invalid reply").arg(hex(address)));
    }
    if (status != 0) {
        VX_LOG_ERROR("erase reply %d", status);
        return StepResult::failed(
            QStringLiteral("erase %1: the boot loader answered status %2").arg(hex(address)).arg(status));
    }
    return StepResult::done();
}

StepResult UbootHidTransfer::eraseFlash(std::uint32_t address, std::uint32_t size)
{
    if (size == kSmallEraseBytes) return doEraseFlash(address, size);
    for (std::uint32_t offset = 0; offset < size; offset += kSectorBytes) {
        if (StepResult erased = doEraseFlash(address + offset, kSectorBytes); !erased.ok()) return erased;
    }
    return StepResult::done();
}

StepResult UbootHidTransfer::doWriteFlash(const std::uint8_t* data, std::uint32_t address, std::uint32_t length)
{
    const QByteArray piece(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    if (StepResult sent = makeCommand(kWrite, {le32(address), le32(length), piece}); !sent.ok()) return sent;
    Reply reply;
    if (StepResult heard = readReply(&reply); !heard.ok()) return heard;
    std::uint8_t status = 0xFF;
    if (!isReplyWriteCmd(reply, &status)) {
        VX_LOG_ERROR("invalid write reply");
        return StepResult::failed(QStringLiteral("write %1: invalid reply").arg(hex(address)));
    }
    if (status != 0) {
        VX_LOG_ERROR("write reply %d", status);
        return StepResult::failed(
            QStringLiteral("write %1: the boot loader answered status %2").arg(hex(address)).arg(status));
    }
    return StepResult::done();
}

StepResult UbootHidTransfer::writeFlash(const std::uint8_t* data, std::uint32_t address, std::uint32_t length)
{
    std::uint32_t left = length;
    while (left > 0) {
        const auto piece = static_cast<std::uint32_t>(std::min<std::size_t>(left, kMaxWritePiece));
        if (StepResult written = doWriteFlash(data, address, piece); !written.ok()) return written;
        data += piece;
        address += piece;
        left -= piece;
        VX_LOG_DEBUG("after write flash: len = %d, writeLen = %d", static_cast<int>(left), static_cast<int>(piece));
    }
    return StepResult::done();
}

StepResult UbootHidTransfer::ensureCrcMatch(const std::vector<std::uint16_t>& expected, std::uint32_t address,
                                            std::uint32_t blockSize)
{
    std::vector<std::uint16_t> flashed;
    if (StepResult fetched = fetchChipCrcList(address, expected.size(), blockSize, &flashed); !fetched.ok())
        return fetched;
    if (flashed != expected) {
        VX_LOG_ERROR("after uboot write 64K, crc mismatch");
        return StepResult::failed(QStringLiteral("the flash differs from the image after writing"));
    }
    return StepResult::done();
}

StepResult UbootHidTransfer::reboot()
{
    return makeCommand(kReboot, {});
}

} // namespace uboot
