#include "devices/uboot/UbootHidFlasher.h"

#include "devices/uboot/UbootHidTransfer.h"
#include "devices/update/FlashSession.h"
#include "devices/update/ImageCheck.h"
#include "devices/update/StepSupport.h"
#include "foundation/log/VXLogger.h"
#include "platform/hid/RawHidAccess.h"

#include <QFile>

#include <limits>

namespace uboot {

using firmware::FlashSession;
using firmware::Phase;
using firmware::StepResult;

namespace {

// Block 0 holds the image's header: it is written last and, within it, its first 32 bytes last,
// so that an interrupted upgrade never leaves a header in front of a half-written image.
constexpr std::uint32_t kHeaderBytes = 32;

StepResult failedWith(const QString& context)
{
    VX_LOG_ERROR("U-Boot HID: %s", qUtf8Printable(context));
    return StepResult::failed(context);
}

StepResult openBootLoader(FlashSession& session, const UbootHidUpgrade& upgrade, UbootHidRunData& data)
{
    const std::shared_ptr<platform::RawHidAccess> access = session.rawHid();
    platform::RawHidHandleRef handle = access ? access->open(upgrade.bootLoaderPath) : nullptr;
    if (!handle) {
        VX_LOG_ERROR("unable to open device");
        return StepResult::failed(QStringLiteral("cannot open %1").arg(upgrade.bootLoaderPath));
    }
    data.setHandle(std::move(handle));
    return StepResult::done();
}

// Erasing is exact only for the sizes the boot loader has a code for: a block of any other size
// would take its neighbours with it (whole 4 KiB sectors) or leave the erase to the boot loader's
// guess (code 0).
bool erasableExactly(std::uint32_t blockSize)
{
    return blockSize <= kMaxBlockBytes && eraseSizeCode(blockSize) != kEraseCodeOther;
}

StepResult initZone(FlashSession& session, const UbootHidUpgrade& upgrade, UbootHidRunData& data)
{
    UbootHidTransfer transfer(session, data.handle(), *upgrade.key);
    ZoneInfo& zone = data.zone;
    if (StepResult inited = transfer.deviceUpdateZoneInit(QByteArray(kZoneName), kZoneMode, &zone); !inited.ok())
        return inited;
    if (zone.flashAlignsize == 0) return failedWith(QStringLiteral("the boot loader reports a block size of 0"));
    if (!erasableExactly(zone.flashAlignsize)) {
        return failedWith(
            QStringLiteral("block size %1: the boot loader cannot erase it exactly").arg(zone.flashAlignsize));
    }

    QFile file(upgrade.imagePath);
    if (!file.open(QIODevice::ReadOnly)) {
        VX_LOG_ERROR("open file %s failed", qUtf8Printable(upgrade.imagePath));
        return StepResult::failed(QStringLiteral("cannot read %1").arg(upgrade.imagePath));
    }
    const QByteArray bytes = file.read(kMaxImageBytes + 1);
    if (bytes.size() > kMaxImageBytes) return failedWith(QStringLiteral("the image is larger than any zone"));
    const auto fileLength = static_cast<std::uint64_t>(bytes.size());
    if (fileLength <= zone.upgradeAddr) {
        return failedWith(QStringLiteral("the image (%1 bytes) ends before upgrade_addr 0x%2")
                              .arg(fileLength)
                              .arg(zone.upgradeAddr, 0, 16));
    }
    const std::uint64_t blockSize = zone.flashAlignsize;
    const std::uint64_t blockCount = (fileLength - zone.upgradeAddr + blockSize - 1) / blockSize;
    const std::uint64_t flashEnd = std::uint64_t{zone.upgradeEoffset} + blockCount * blockSize;
    if (flashEnd > std::numeric_limits<std::uint32_t>::max())
        return failedWith(QStringLiteral("the image reaches past the end of the flash addresses"));

    data.blockCount = static_cast<std::size_t>(blockCount);
    data.image.assign(bytes.begin(), bytes.end());
    data.image.resize(static_cast<std::size_t>(zone.upgradeAddr + blockCount * blockSize), 0xFF);
    data.fileCrcs =
        getBufferCrcList(data.image.data() + zone.upgradeAddr, data.blockCount, static_cast<std::size_t>(blockSize));
    return StepResult::done();
}

StepResult writeBlocks(FlashSession& session, const UbootHidUpgrade& upgrade, UbootHidRunData& data)
{
    if (data.chipCrcs == data.fileCrcs) {
        VX_LOG_INFO("same crc, no need to upgrade");
        data.verified = true;
        return StepResult::done();
    }
    UbootHidTransfer transfer(session, data.handle(), *upgrade.key);
    const std::uint32_t blockSize = data.zone.flashAlignsize;
    const std::uint32_t flashBase = data.zone.upgradeEoffset;
    const std::uint8_t* image = data.image.data() + data.zone.upgradeAddr;

    std::size_t differing = 0;
    for (std::size_t block = 0; block < data.blockCount; ++block)
        differing += data.chipCrcs[block] != data.fileCrcs[block] || block == 0 ? 1 : 0;
    std::size_t done = 0;
    auto advance = [&] { session.progress(static_cast<int>(++done * 100 / (differing + 1))); };

    if (StepResult erased = transfer.doEraseFlash(flashBase, blockSize); !erased.ok()) return erased;
    for (std::size_t block = 1; block < data.blockCount; ++block) {
        if (session.stopping()) return session.stopResult();
        if (data.chipCrcs[block] == data.fileCrcs[block]) continue;
        const auto offset = static_cast<std::uint32_t>(block * blockSize);
        VX_LOG_INFO("should erase %d, off = %d, size = %d", static_cast<int>(block), static_cast<int>(offset),
                    static_cast<int>(blockSize));
        if (StepResult erased = transfer.eraseFlash(flashBase + offset, blockSize); !erased.ok()) return erased;
        if (StepResult written = transfer.writeFlash(image + offset, flashBase + offset, blockSize); !written.ok())
            return written;
        advance();
    }
    const std::uint32_t head = std::min(kHeaderBytes, blockSize);
    if (StepResult written = transfer.writeFlash(image + head, flashBase + head, blockSize - head); !written.ok())
        return written;
    if (StepResult written = transfer.writeFlash(image, flashBase, head); !written.ok()) return written;
    advance();
    return StepResult::done();
}

} // namespace

platform::RawHidHandleRef UbootHidRunData::handle() const
{
    std::lock_guard lock(mutex_);
    return handle_;
}

void UbootHidRunData::setHandle(platform::RawHidHandleRef handle)
{
    std::lock_guard lock(mutex_);
    handle_ = std::move(handle);
}

firmware::Flasher ubootHidFlasher(UbootHidUpgrade upgrade, std::shared_ptr<UbootHidRunData> data)
{
    if (!data) data = std::make_shared<UbootHidRunData>();
    firmware::Flasher flasher;
    flasher.name = QStringLiteral("U-Boot HID");

    firmware::Step settings = firmware::makeStep(Phase::Check, "settings", [upgrade](FlashSession&) {
        if (!upgrade.key) return failedWith(QStringLiteral("the U-Boot communication key is not configured"));
        return StepResult::done();
    });
    firmware::Step image = firmware::makeStep(Phase::Check, "image", [upgrade](FlashSession&) {
        firmware::ImageRequirements requirements;
        requirements.maxBytes = kMaxImageBytes;
        StepResult checked = firmware::checkImage(upgrade.imagePath, requirements);
        if (!checked.ok()) VX_LOG_ERROR("open file %s failed", qUtf8Printable(upgrade.imagePath));
        return checked;
    });
    firmware::Step open = firmware::makeStep(Phase::Prepare, kOpenStepName, [upgrade, data](FlashSession& session) {
        return openBootLoader(session, upgrade, *data);
    });
    firmware::Step zone = firmware::makeStep(
        Phase::Prepare, "zone", [upgrade, data](FlashSession& session) { return initZone(session, upgrade, *data); });
    firmware::Step crcs = firmware::makeStep(Phase::Prepare, "flash CRCs", [upgrade, data](FlashSession& session) {
        UbootHidTransfer transfer(session, data->handle(), *upgrade.key);
        return transfer.fetchChipCrcList(data->zone.upgradeEoffset, data->blockCount, data->zone.flashAlignsize,
                                         &data->chipCrcs);
    });
    firmware::Step blocks = firmware::makeStep(Phase::Write, "blocks", [upgrade, data](FlashSession& session) {
        return writeBlocks(session, upgrade, *data);
    });
    firmware::Step verify = firmware::makeStep(Phase::Reload, "verify", [upgrade, data](FlashSession& session) {
        if (!data->verified) {
            UbootHidTransfer transfer(session, data->handle(), *upgrade.key);
            if (StepResult matched =
                    transfer.ensureCrcMatch(data->fileCrcs, data->zone.upgradeEoffset, data->zone.flashAlignsize);
                !matched.ok()) {
                VX_LOG_ERROR("update failed, crc mismatch");
                return matched;
            }
            data->verified = true;
        }
        VX_LOG_INFO("update ok");
        session.progress(100);
        return StepResult::done();
    });
    firmware::Step reboot = firmware::makeStep(Phase::Cleanup, "reboot", [upgrade, data](FlashSession& session) {
        StepResult result = StepResult::done();
        // A device whose flash does not hold the image stays in its boot loader: restarting it
        // would start a half-written application.
        if (data->verified && data->handle()) {
            VX_LOG_INFO("send reboot");
            UbootHidTransfer transfer(session, data->handle(), *upgrade.key);
            result = transfer.reboot();
        }
        const bool rebooted = data->verified && result.ok();
        data->setHandle(nullptr);
        if (rebooted) {
            if (StepResult paused = session.pause(kAfterRebootMs); !paused.ok()) return paused;
        }
        return result;
    });
    flasher.steps = {settings, image, open, zone, crcs, blocks, verify, reboot};
    return flasher;
}

} // namespace uboot
