#include "camera/chips/brimel/BrimelDownload.h"

#include "camera/chips/brimel/BrimelFlashTransfer.h"
#include "camera/chips/brimel/BrimelImage.h"
#include "camera/chips/brimel/BrimelLibraryLock.h"
#include "camera/chips/brimel/BrimelLog.h"
#include "camera/chips/brimel/BrimelPause.h"
#include "camera/chips/brimel/BrimelSerialFlash.h"
#include "camera/chips/brimel/BrimelTransport.h"

#include <algorithm>
#include <vector>

namespace brimel {

namespace {

constexpr std::uint32_t kDeviceBufferSize = 192 * 1024;
constexpr std::uint32_t kImagePadding = 256;
constexpr std::uint32_t kPrefixCopySize = 256;
constexpr std::uint32_t kPrefixSectorNumber = kPrefixSector / kSectorSize;
// Offsets inside the prefix sector.
constexpr std::uint32_t kPrefixDescriptorAt = 0x20;
constexpr std::uint32_t kPrefixVendorAt = 0x28;
constexpr std::uint32_t kPrefixProductAt = 0x2A;
constexpr std::uint32_t kPrefixBcdAt = 0x2C;
constexpr std::uint32_t kPrefixActiveSlotAt = 0x41;
constexpr std::uint32_t kPrefixSlotRecordsFirst = 0x6C;
constexpr std::uint32_t kPrefixSlotRecordsEnd = 0xAC;
// Relocated code ("DZ" at its code offset + 0x100) is written with this register set.
constexpr std::int64_t kGuardPollLimit = 1000;
// A code offset the flash's 24-bit addresses cannot reach names no usable slot.
constexpr std::uint32_t kAddressableFlash = 16 * 1024 * 1024;

struct Slot {
    std::uint8_t number;
    std::uint32_t stateAt;    // in the prefix
    std::uint32_t clearFirst; // the slot's record area, cleared before writing
    std::uint32_t clearEnd;
};

std::array<std::uint8_t, 204> makeDefaultPrefix()
{
    std::array<std::uint8_t, 204> prefix{};
    prefix.fill(0xFF);
    prefix[0] = 'C';
    prefix[1] = 'Y';
    prefix[kPrefixActiveSlotAt] = 0x01;
    const std::uint32_t code = kOtherSlotCodeOffset;
    for (int index = 0; index < 4; ++index) prefix[0x64 + index] = static_cast<std::uint8_t>(code >> (24 - 8 * index));
    return prefix;
}

class DualBankDownload {
public:
    DualBankDownload(XuDevice* record, const std::uint8_t* image, std::uint32_t length, std::uint8_t flashType,
                     ProgressOutputs outputs, bool eraseWholeFlash)
        : record_(record),
          image_(image),
          length_(length),
          flashType_(flashType),
          outputs_(std::move(outputs)),
          eraseWholeFlash_(eraseWholeFlash)
    {
    }

    int run()
    {
        const int result = prepare();
        outputs_.report(100);
        BRIMEL_LOG("DEBUG [%s:%d] All done\r\n");
        return result;
    }

private:
    int fail(int result)
    {
        outputs_.setStage(stage::kFailed);
        return result;
    }

    std::uint8_t* prefix() { return device_.data() + kPrefixSector; }

    int prepare()
    {
        device_.assign(kDeviceBufferSize, 0xFF);
        copy_.assign(std::size_t{length_} + kImagePadding, 0xFF);
        std::copy(image_, image_ + length_, copy_.begin());

        if (const int result = readTransferSize(record_, &transferSize_)) return fail(result);
        if (const int result = readPrefix(prefix())) return fail(result);

        char imageType = 'Y';
        (void)GetFWType_056(copy_.data(), length_, &imageType);
        char deviceType = 'Y';
        (void)GetFWType_056(device_.data(), kDeviceBufferSize, &deviceType);
        if (deviceType == 'Y') {
            std::uint8_t bankState = 0;
            if (const int result = Register_Read(record_, reg::kBankState, &bankState)) return fail(result);
            if ((bankState & 0x80) != 0) deviceType = 'V';
        }
        if (!ImageView(prefix(), kSectorSize).matches(0, kTagCY)) {
            if (imageType == 'X')
                std::copy_n(copy_.begin() + kPrefixSector, kPrefixCopySize, prefix());
            else
                std::copy(default_prefix_data.begin(), default_prefix_data.end(), prefix());
        }
        if ((deviceType == 'V' || deviceType == 'W') && (imageType == 'S' || imageType == 'V')) {
            BRIMEL_LOG("DEBUG [%s:%d] you cannot pass\r\n");
            return fail(status::kImageNotAllowed);
        }
        imageType_ = imageType;
        if (eraseWholeFlash_) {
            std::uint32_t size = 0;
            (void)GetFlashSize(flashType_, &size);
            sectors_ = size / kSectorSize;
        } else {
            sectors_ = (length_ + kSectorSize - 1) / kSectorSize;
        }
        if (deviceType == 'V' || deviceType == 'W' || deviceType == 'X') {
            BRIMEL_LOG("DEBUG [%s:%d] Pro mode\r\n");
            return proMode();
        }
        BRIMEL_LOG("DEBUG [%s:%d] Normal mode\r\n");
        return normalMode();
    }

    // Reads `data.size()` bytes back from `address` and compares them with `data`.
    int readBack(std::uint32_t address, const std::vector<std::uint8_t>& data)
    {
        std::vector<std::uint8_t> found(data.size() + kSectorSize, 0);
        const auto size = static_cast<std::uint32_t>(data.size());
        if (const int result =
                readFlashBlocks(record_, address, size, found.data(), transferSize_, kTransferAttempts)) {
            BRIMEL_LOG("DEBUG [%s:%d] Read back check fail\r\n");
            return result;
        }
        const auto difference = std::mismatch(data.begin(), data.end(), found.begin());
        if (difference.first == data.end()) return 0;
        const auto at = static_cast<int>(difference.first - data.begin());
        BRIMEL_LOG("DEBUG [%s:%d] Compare diff addr @ %d (0x%X)\r\n", at, at);
        for (int index = at; index < std::min<int>(at + 6, static_cast<int>(size)); ++index)
            BRIMEL_LOG("DEBUG [%s:%d] expected 0x%X, found 0x%X\r\n", data[static_cast<std::size_t>(index)],
                       found[static_cast<std::size_t>(index)]);
        BRIMEL_LOG("DEBUG [%s:%d] Compare fail.\r\n");
        return status::kCompareFailed;
    }

    void writeBlocks(std::uint32_t address, const std::vector<std::uint8_t>& data)
    {
        const auto size = static_cast<std::uint32_t>(data.size());
        for (std::uint32_t position = 0; position < size; position += transferSize_) {
            outputs_.setStage(stage::kWriting);
            outputs_.report(progressPercent(position, size));
            // A block that did not take shows in the read-back that follows.
            (void)writeFlashBlock(record_, address + position, data.data() + position,
                                  std::min(transferSize_, size - position), transferSize_);
        }
    }

    int normalMode()
    {
        pauseZero();
        BRIMEL_LOG("DEBUG [%s:%d] Start erase %d sectors\r\n", static_cast<int>(sectors_));
        if (const int result = eraseSectorsWithRetries(record_, 0, sectors_, kTransferAttempts)) {
            BRIMEL_LOG("DEBUG [%s:%d] Sector erase fail.\r\n");
            return fail(result);
        }
        BRIMEL_LOG("DEBUG [%s:%d] Erase finished\r\n");
        if (const int result = readTransferSize(record_, &transferSize_)) return fail(result);
        const std::vector<std::uint8_t> data(copy_.begin(), copy_.begin() + length_);
        writeBlocks(0, data);
        if (const int result = readBack(0, data)) return fail(result);
        outputs_.setStage(stage::kFinished);
        return 0;
    }

    std::optional<Slot> chooseSlot()
    {
        const std::uint8_t active = prefix()[kPrefixActiveSlotAt];
        Slot slot{};
        if (active == 0x00 || active == 0x01 || active == 0xFF)
            slot = {1, 0x6B, 0x6C, 0x8C};
        else if (active == 0x02)
            slot = {2, 0x8B, 0x8C, 0xAC};
        else
            return std::nullopt;
        const std::uint8_t state = prefix()[slot.stateAt];
        if (state != 0xFF && state != 0x01) return std::nullopt;
        return slot;
    }

    int proMode()
    {
        const std::optional<Slot> slot = chooseSlot();
        if (!slot) {
            BRIMEL_LOG("DEBUG [%s:%d] slot not usable\r\n");
            return fail(status::kUnusableSlot);
        }
        std::uint32_t deviceCode = 0;
        if (const int result = GetDeviceCodeOffset_056(record_, &deviceCode)) return fail(result);
        std::uint32_t imageCode = 0;
        (void)GetFWCodeOffset_056(copy_.data(), length_, &imageCode);
        const ImageView image(copy_.data(), length_);
        std::uint32_t skip = 0;
        if (length_ >= 0x9001 && image.matches(std::uint64_t{imageCode} + kFirmwareTagOffset, kTagDZ)) {
            imageType_ = 'W';
            skip = imageCode;
        }
        std::vector<std::uint8_t> data(copy_.begin() + skip, copy_.begin() + length_);
        const auto size = static_cast<std::uint32_t>(data.size());
        if (deviceCode >= kAddressableFlash || kAddressableFlash - deviceCode < size) {
            BRIMEL_LOG("DEBUG [%s:%d] code offset 0x%X not usable\r\n", deviceCode);
            return fail(status::kUnusableSlot);
        }

        pauseZero();
        // The sectors the code will occupy are erased whatever the sector count says.
        const std::uint32_t eraseEnd = std::max(sectors_, (deviceCode + size + kSectorSize - 1) / kSectorSize);
        BRIMEL_LOG("DEBUG [%s:%d] Start erase %d sectors\r\n", static_cast<int>(eraseEnd - deviceCode / kSectorSize));
        BRIMEL_LOG("DEBUG [%s:%d] Start erase %d sectors.(each se sleep %d ms)\r\n",
                   static_cast<int>(eraseEnd - deviceCode / kSectorSize), 50);
        const std::uint32_t fifth = std::max<std::uint32_t>(1, sectors_ / 5);
        const int erased = eraseSectorsWithRetries(
            record_, deviceCode / kSectorSize, eraseEnd, kTransferAttempts,
            [&](std::uint32_t tried) { reportProgress(outputs_.callback, (tried - 1 + 5) / fifth); });
        if (erased != 0) {
            BRIMEL_LOG("DEBUG [%s:%d] Sector erase fail.\r\n");
            return fail(erased);
        }
        if (imageType_ == 'W') {
            if (const int result = SectorErase(record_, kPrefixSectorNumber)) return fail(result);
        }
        // The code tag goes in last, after everything else has been checked.
        for (std::uint32_t index = kFirmwareTagOffset; index < kFirmwareTagOffset + 2 && index < size; ++index)
            data[index] = 0xFF;

        BRIMEL_LOG("DEBUG [%s:%d] Get property size\r\n");
        if (const int result = readTransferSize(record_, &transferSize_)) return fail(result);

        std::vector<std::uint8_t> cleaned(prefix(), prefix() + kSectorSize);
        cleaned[0] = 0xFF;
        cleaned[1] = 0xFF;
        std::fill(cleaned.begin() + slot->clearFirst, cleaned.begin() + slot->clearEnd, 0xFF);
        const ImageView original(image_, length_);
        if (skip != 0 && original.matches(kPrefixSector + kPrefixDescriptorAt, {0x12, 0x01}) &&
            (original.at(kPrefixSector + kPrefixDescriptorAt + 2) <= 0x01) &&
            original.matches(kPrefixSector + kPrefixDescriptorAt + 3, {0x02, 0xEF, 0x02, 0x01})) {
            for (std::uint32_t index = 0; index < 18; ++index) {
                const std::uint8_t byte = original.at(kPrefixSector + kPrefixDescriptorAt + index);
                cleaned[kPrefixDescriptorAt + index] = byte;
                prefix()[kPrefixDescriptorAt + index] = byte;
            }
        }
        BRIMEL_LOG("DEBUG [%s:%d] Clean prefix.\r\n");
        (void)writePrefix(cleaned); // on flash that was not erased this changes nothing; the prefix is rewritten below

        if (imageType_ == 'W') {
            if (const int result = Register_Write(record_, reg::kCodeWriteGuard, 1)) return fail(result);
        }
        BRIMEL_LOG("DEBUG [%s:%d] Start write data to flash.\r\n");
        BRIMEL_LOG("DEBUG [%s:%d] %d bytes\r\n", static_cast<int>(size));
        writeBlocks(deviceCode, data);
        BRIMEL_LOG("DEBUG [%s:%d] Write finished\r\n");
        if (imageType_ == 'W') {
            if (const int result = releaseWriteGuard()) return fail(result);
        }

        BRIMEL_LOG("DEBUG [%s:%d] Read back to check\r\n");
        if (const int result = readBack(deviceCode, data)) return fail(result);
        BRIMEL_LOG("DEBUG [%s:%d] Compare success\r\n");
        BRIMEL_LOG("DEBUG [%s:%d] Correct prefix data\r\n");
        std::vector<std::uint8_t> current(kSectorSize, 0xFF);
        if (const int result = readPrefix(current.data())) return fail(result);
        std::copy(current.begin() + kPrefixSlotRecordsFirst, current.begin() + kPrefixSlotRecordsEnd,
                  prefix() + kPrefixSlotRecordsFirst);

        if (imageType_ == 'W') takeIdentityFrom(data, slot->number);
        if (const int result = SectorErase(record_, kPrefixSectorNumber)) return fail(result);
        // The prefix names the slot the camera starts: it must hold before the code is tagged.
        const std::vector<std::uint8_t> newPrefix(prefix(), prefix() + kSectorSize);
        if (const int result = writePrefix(newPrefix)) return fail(result);
        if (const int result = readBack(kPrefixSector, newPrefix)) return fail(result);
        return writeCodeTag(deviceCode + kFirmwareTagOffset);
    }

    // The whole prefix sector, in blocks of the transfer size.
    int readPrefix(std::uint8_t* out)
    {
        return readFlashBlocks(record_, kPrefixSector, kSectorSize, out, transferSize_, 1);
    }

    int writePrefix(const std::vector<std::uint8_t>& sector)
    {
        for (std::uint32_t position = 0; position < kSectorSize; position += transferSize_) {
            if (const int result = writeFlashBlock(record_, kPrefixSector + position, sector.data() + position,
                                                   std::min(transferSize_, kSectorSize - position), transferSize_))
                return result;
        }
        return 0;
    }

    int releaseWriteGuard()
    {
        if (const int result = Register_Write(record_, reg::kCodeWriteGuard, 0)) return result;
        for (std::int64_t poll = 0; poll < kGuardPollLimit; ++poll) {
            std::uint8_t value = 1;
            if (const int result = Register_Read(record_, reg::kCodeWriteGuard, &value)) return result;
            if (value == 0) return 0;
            pauseZero();
        }
        BRIMEL_LOG("DEBUG [%s:%d] register 0x6000 stays set\r\n");
        return status::kBusyTimeout;
    }

    void takeIdentityFrom(const std::vector<std::uint8_t>& data, std::uint8_t slot)
    {
        prefix()[kPrefixActiveSlotAt] = slot;
        const ImageView written(data.data(), data.size());
        const auto descriptor = flaggedDeviceDescriptor(written, written.at(0xFA), data.size());
        if (!descriptor) return;
        const std::uint16_t ids[3] = {written.le16(*descriptor + 8), written.le16(*descriptor + 10),
                                      written.le16(*descriptor + 12)};
        if (ids[0] == 0 || ids[1] == 0 || ids[2] == 0) return;
        const std::uint32_t at[3] = {kPrefixVendorAt, kPrefixProductAt, kPrefixBcdAt};
        for (int index = 0; index < 3; ++index) {
            prefix()[at[index]] = static_cast<std::uint8_t>(ids[index] & 0xFF);
            prefix()[at[index] + 1] = static_cast<std::uint8_t>(ids[index] >> 8);
        }
    }

    // The "DZ" tag through the 64-byte window; the window reaches 64 KB, so a tag beyond it goes
    // through the data selector in a block of 0xFF, which leaves the rest of the flash as it is.
    int writeCodeTag(std::uint32_t address)
    {
        const std::uint8_t tag[2] = {'D', 'Z'};
        if (address <= 0xFFFF) return WriteSF_wXU(record_, static_cast<std::uint16_t>(address), 2, tag);
        return writeFlashBlock(record_, address, tag, 2, transferSize_);
    }

    XuDevice* record_;
    const std::uint8_t* image_;
    std::uint32_t length_;
    std::uint8_t flashType_;
    ProgressOutputs outputs_;
    bool eraseWholeFlash_;
    std::vector<std::uint8_t> device_;
    std::vector<std::uint8_t> copy_;
    std::uint32_t transferSize_ = 0;
    std::uint32_t sectors_ = 0;
    char imageType_ = 'Y';
};

} // namespace

const std::array<std::uint8_t, 204> default_prefix_data = makeDefaultPrefix();

int Download_FW_056(XuDevice* record, const std::uint8_t* image, std::uint32_t length, std::uint8_t flashType,
                    std::uint8_t* stage, std::uint8_t* percentage, const ProgressCallback& callback,
                    bool eraseWholeFlash)
{
    BrimelLibraryLock lock;
    ProgressOutputs outputs{stage, percentage, callback};
    if (!lock || record == nullptr || image == nullptr || length == 0) {
        outputs.setStage(stage::kFailed);
        return status::kBadArgument;
    }
    return DualBankDownload(record, image, length, flashType, outputs, eraseWholeFlash).run();
}

} // namespace brimel
