#include "camera/chips/brimel/BrimelDownload.h"

#include "camera/chips/brimel/BrimelCamera.h"
#include "camera/chips/brimel/BrimelFlashTransfer.h"
#include "camera/chips/brimel/BrimelHandles.h"
#include "camera/chips/brimel/BrimelImage.h"
#include "camera/chips/brimel/BrimelLibraryLock.h"
#include "camera/chips/brimel/BrimelLog.h"
#include "camera/chips/brimel/BrimelPause.h"
#include "camera/chips/brimel/BrimelReserveFunction.h"
#include "camera/chips/brimel/BrimelSerialFlash.h"
#include "camera/chips/brimel/BrimelTransport.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace brimel {

namespace {

struct SuitableChips {
    std::initializer_list<int> icCodes;
    std::initializer_list<int> chipTypes;
};

const SuitableChips kSuitableChips[] = {
    {{99}, {chip::k101, chip::k102}},     {{100}, {chip::k104}}, {{101}, {chip::k105}},      {{102}, {chip::k108}},
    {{103, 112, 113}, {chip::k107}},      {{104}, {chip::k106}}, {{105, 106}, {chip::k109}}, {{107}, {chip::k110}},
    {{108, 109, 110, 111}, {chip::k111}},
};

constexpr std::uint8_t kStreamingThreshold = 0x10;
constexpr std::uint8_t kFlashType87 = 87;
constexpr std::uint8_t kFlashType10 = 10;
constexpr std::uint32_t kMx32EraseEnd = 0x21000;
constexpr std::uint8_t kMx32InvalidFirstByte = 0xF5;
constexpr std::uint8_t kValidFirstByte = 0x55;
constexpr std::int64_t kBeforeEraseUs = 500;
constexpr std::int64_t kBetweenBlocksUs = 50;
constexpr std::int64_t kRestoreRetryUs = 100;
constexpr std::int64_t kRefusalPauseUs = 100;
constexpr std::uint32_t kRestoreChunk = 1024;
constexpr std::uint32_t kPrefixFlashWord = 0x806000;
constexpr std::uint32_t kProTagOffset = 0x6000;
constexpr std::uint32_t kProVersionOffset = 0x6003;
constexpr std::uint32_t kSecondCodeTagOffset = 0x8100;

int negated(int status)
{
    return static_cast<int>(-static_cast<std::int64_t>(status));
}

bool isMx32Flash(std::uint8_t flashType)
{
    return (flashType >= 58 && flashType <= 61) || flashType == 6;
}

// One run of Download_FW.
class FirmwareDownload {
public:
    FirmwareDownload(BrimelCameraHandle handle, std::uint8_t* image, std::uint32_t length, std::uint8_t flashType,
                     std::uint8_t* checksum, std::uint8_t* checksumResult, ProgressOutputs outputs,
                     bool eraseWholeFlash, bool reset)
        : handle_(handle),
          image_(image),
          length_(length),
          flashType_(flashType),
          checksum_(checksum),
          checksumResult_(checksumResult),
          outputs_(std::move(outputs)),
          eraseWholeFlash_(eraseWholeFlash),
          reset_(reset)
    {
    }

    ~FirmwareDownload()
    {
        // The camera reopened for the update is given back.
        if (reopened_) releaseHandle(handle_);
    }

    int run()
    {
        HandleRecord* camera = findHandle(handle_);
        if (camera == nullptr) return download::kRefused;
        if (image_ == nullptr || length_ == 0) return failAtOnce(download::kNoImage);
        BRIMEL_LOG("DEBUG [%s:%d] Download_FW() , ft=%d\n", flashType_);
        record_ = camera->extensionUnit;
        const int chipType = record_->chipType;

        if (!imageSuitsChip(CheckBinaryCodeForIC(image_, length_), chipType)) {
            BRIMEL_LOG("ERROR [%s:%d] binary not for this IC\n");
            return download::kRefused;
        }
        std::uint8_t streaming = 0;
        if (const int result = Register_Read(record_, reg::kStreaming, &streaming)) return failAtOnce(negated(result));
        if (streaming >= kStreamingThreshold) {
            BRIMEL_LOG("ERROR [%s:%d] Please stop streaming first!\n");
            return download::kRefused;
        }
        if (chipType != chip::k110) {
            if (!CHKInputFlashType(flashType_) && flashType_ != kFlashType87)
                return failAtOnce(download::kBadFlashType);
            (void)Change_sf_type(record_, image_, length_, flashType_);
        }
        locationId_ = camera->camera.device.locationId;
        outputs_.setStage(stage::kPrepared);
        outputs_.report(5);

        if (isMx32Flash(flashType_) && chip::isMx32Chip(chipType)) {
            const bool written = Download_FW_MX32(record_, image_, length_, checksum_, checksumResult_, outputs_.stage,
                                                  outputs_.callback, eraseWholeFlash_, flashType_);
            (void)SoftReset(record_); // the result of the burn decides
            return written ? 0 : download::kMx32Failed;
        }

        BRIMEL_LOG("DEBUG [%s:%d] Update flash command\n");
        if (chipType != chip::k110) {
            if (SetFlashType(record_, flashType_) != 0) return failAtOnce(download::kCommandTableFailed);
            if (chip::isWindowChip(chipType) && length_ > 2) {
                if (flashType_ == kFlashType87) image_[2] = 0x70;
                if (flashType_ == kFlashType10) image_[2] = 0x7F;
            }
        }
        if (const int result = Register_Read(record_, reg::kBankMode, &bankMode_)) return failAtOnce(negated(result));
        if (const int result = Register_Read(record_, reg::kBankState, &bankState_)) return failAtOnce(negated(result));

        if (chipType == chip::k110) {
            if (const std::optional<int> refused = switchToUpdateMode()) return *refused;
        }
        return updatePhase(chipType);
    }

private:
    int failAtOnce(int result)
    {
        outputs_.setStage(stage::kFailed);
        reportProgress(outputs_.callback, 100);
        return result;
    }

    // Chip type 110 takes its firmware in update mode or in its boot identity; either way the
    // camera leaves the bus and comes back. A result means the download ends with it.
    std::optional<int> switchToUpdateMode()
    {
        OsInformation information;
        (void)Get_information_OS(handle_, &information); // the identity before the switch, for the log
        const ImageView image(image_, length_);
        const bool dualBank = (bankMode_ & 0x01) != 0 || (bankState_ & 0x80) != 0;
        if (!dualBank) {
            if (image.matches(kFirmwareTagOffset, kTagDZ)) {
                pauseMicroseconds(kRefusalPauseUs);
                BRIMEL_LOG("DEBUG [%s:%d] Cannot download binary to current device\n");
                return failAtOnce(download::kWrongBank);
            }
            if (const int result = enterBootIdentity()) return failAtOnce(negated(result));
        } else if (image.matches(kFirmwareTagOffset, kTagCY) && image.matches(kSecondCodeTagOffset, kTagDZ) &&
                   image.matches(kProTagOffset, kTagPRO)) {
            std::uint8_t word[4] = {0, 0, 0, 0};
            if (const int result = Register_Read_Leng4(record_, kPrefixFlashWord, word))
                return failAtOnce(negated(result));
            // The mapped flash answers the word with its bytes in reverse order.
            const bool devicePro = word[3] == 'P' && word[2] == 'R' && word[1] == 'O';
            const std::uint8_t version = image.at(kProVersionOffset);
            if (devicePro && version < bankState_) {
                BRIMEL_LOG("DEBUG [%s:%d] Cannot downgrades to this version");
                return failAtOnce(download::kOlderOrMismatch);
            }
            if (devicePro && version == bankState_) {
                if (const int result = Register_Write(record_, reg::kBankMode, kUpdateModeValue))
                    return failAtOnce(negated(result));
            } else if (const int result = enterBootIdentity()) {
                return failAtOnce(negated(result));
            }
        } else if (const int result = Register_Write(record_, reg::kBankMode, kUpdateModeValue)) {
            return failAtOnce(negated(result));
        }

        releaseHandle(handle_);
        pauseMs(kIdentitySwitchWaitMs);
        BrimelCameraHandle reopened = kNoHandle;
        int result = BrimelCamera_Init_ByLocation(&reopened, locationId_);
        if (result != 0) result = BrimelCamera_Init(&reopened, kBootVendorId, kBootProductId);
        if (result != 0) {
            BRIMEL_LOG("DEBUG [%s:%d] Re-init device fail\n");
            return negated(result);
        }
        handle_ = reopened;
        reopened_ = true;
        record_ = findHandle(handle_)->extensionUnit;
        return std::nullopt;
    }

    int enterBootIdentity()
    {
        bankState_ = 2;
        return Register_Write(record_, reg::kBootSwitch, kBootSwitchValue);
    }

    int updatePhase(int chipType)
    {
        std::uint8_t deviceFlashType = 0;
        (void)Get_FlashType(handle_, &deviceFlashType); // 0 when the part is unknown
        std::uint32_t sectors = 0;
        if (eraseWholeFlash_) {
            if (deviceFlashType == 0) return failAtOnce(download::kUnknownFlash);
            std::uint32_t size = 0;
            (void)GetFlashSize(deviceFlashType, &size);
            sectors = size / kSectorSize + 1;
        } else {
            sectors = (length_ + kSectorSize - 1) / kSectorSize;
        }
        BRIMEL_LOG("DEBUG [%s:%d] ## Erase %d sectors ##\n", static_cast<int>(sectors));
        if (SetSF_WProtect_OFF(handle_, flashType_) != 0 && chipType == chip::k110) return download::kUnlockFailed;

        const bool dualBank = (chipType == chip::k110 && (bankMode_ & 0x01) != 0) || (bankState_ & 0x80) != 0;
        const int result = dualBank ? dualBankRoute(deviceFlashType) : mainRoute(chipType, sectors);
        return finish(chipType, result);
    }

    int finish(int chipType, int result)
    {
        if (reset_) {
            if (chipType == chip::k110) {
                (void)AAF056_POST_RESET(record_); // the camera restarts either way
                pauseMs(kPreResetWaitMs);
            } else {
                (void)SoftReset(record_);
            }
        }
        outputs_.setStage(stage::kFinished);
        outputs_.report(100);
        FreeReserveFunctionArray(&g_FuncAry);
        return negated(result);
    }

    int failRoute(int result)
    {
        outputs_.setStage(stage::kFailed);
        reportProgress(outputs_.callback, 100);
        return result;
    }

    int mainRoute(int chipType, std::uint32_t sectors)
    {
        std::uint8_t probeA = 0;
        std::uint8_t probeB = 0;
        const bool readA = Register_Read(record_, reg::kProbeA, &probeA) == 0;
        const bool readB = Register_Read(record_, reg::kProbeB, &probeB) == 0;
        if (chipType == chip::k111 || (readA && readB && probeA == 0x0D && probeB == 0x08)) {
            const std::uint8_t prepare = 1;
            (void)XU_SET_CUR(record_, selector::value(selector::kPrepareUpdate), 1, &prepare); // a hint to the chip
        }
        pauseMicroseconds(kBeforeEraseUs);
        BRIMEL_LOG("DEBUG [%s:%d] Do sector erase.\n");
        if (const int result = eraseSectorsWithRetries(record_, 0, sectors, kTransferAttempts)) {
            BRIMEL_LOG("DEBUG [%s:%d] Sector erase fail.");
            return result;
        }
        BRIMEL_LOG("DEBUG [%s:%d] Sector erase finished\n");
        std::uint32_t size = 0;
        (void)readTransferSize(record_, &size);
        if (const int result = readTransferSize(record_, &size)) return result;
        BRIMEL_LOG("DEBUG [%s:%d] transfer size : %d bytes\n", static_cast<int>(size));

        if (chip::isWindowChip(chipType) || chipType == chip::k110) {
            // Until the first block is written last, the camera must not take the flash for a
            // firmware: bits that only programming the real first block clears.
            std::vector<std::uint8_t> invalid(size, 0xFF);
            if (chipType == chip::k110 && size > 257) {
                invalid[256] = 0xC3;
                invalid[257] = 0xD9;
            } else if (chipType != chip::k110) {
                invalid[0] = 0xF9;
            }
            if (const int result =
                    writeFlashBlockWithRetries(record_, 0, invalid.data(), size, size, kTransferAttempts))
                return result;
        }
        BRIMEL_LOG("DEBUG [%s:%d] start from 2nd sector\n");
        for (std::uint32_t position = size; position < length_; position += size) {
            outputs_.setStage(stage::kWriting);
            outputs_.report(progressPercent(position, length_));
            if (const int result = writeFlashBlockWithRetries(
                    record_, position, image_ + position, std::min(size, length_ - position), size, kTransferAttempts))
                return failRoute(result);
            pauseMicroseconds(kBetweenBlocksUs);
        }
        if (length_ > size) {
            std::vector<std::uint8_t> readBack(std::size_t{length_} + kSectorSize, 0);
            if (const int result =
                    readFlashBlocks(record_, size, length_ - size, readBack.data() + size, size, kTransferAttempts))
                return failRoute(result);
            if (!std::equal(image_ + size, image_ + length_, readBack.begin() + size)) {
                BRIMEL_LOG("DEBUG [%s:%d] Compare fail.\n");
                return failRoute(status::kCompareFailed);
            }
        }
        const int result = writeFlashBlock(record_, 0, image_, std::min(size, length_), size);
        (void)SetSF_WProtect_ON(handle_, flashType_); // chips that cannot be protected say so; nothing to undo
        return result;
    }

    int dualBankRoute(std::uint8_t deviceFlashType)
    {
        (void)CheckReserveFunction(&g_FuncAry, reserve::kLookedUp);
        std::optional<std::uint32_t> customAt;
        std::vector<std::uint8_t> savedImageBytes;
        ReserveFuncEntry* keepCustom = nullptr;
        if (CheckReserveFunction(&g_FuncAry, reserve::kKeepCustomSector, &keepCustom) &&
            keepCustom->size >= 5 + kSectorSize) {
            const std::uint8_t* data = keepCustom->data.data();
            const std::uint32_t at = ImageView(data, keepCustom->size).be32(1);
            if (ImageView(data + 5, kSectorSize).matches(0, kCustomSectorMarker) &&
                std::uint64_t{at} + kSectorSize <= length_) {
                BRIMEL_LOG("DEBUG [%s:%d] found marker\r\n");
                savedImageBytes.assign(image_ + at, image_ + at + kSectorSize);
                std::copy(data + 5, data + 5 + kSectorSize, image_ + at);
                customAt = at;
            } else {
                BRIMEL_LOG("DEBUG [%s:%d] no marker.\r\n");
            }
        }
        std::vector<std::uint8_t> shading;
        std::uint32_t shadingAt = 0;
        if (CheckReserveFunction(&g_FuncAry, reserve::kKeepShadingTable)) {
            BRIMEL_LOG("DEBUG [%s:%d] Magic 88\r\n");
            shading.assign(kSectorSize, 0xFF);
            if (GetDeviceShadingTable_056(record_, shading.data(), deviceFlashType, &shadingAt) != 0) {
                BRIMEL_LOG("DEBUG [%s:%d] Shading table not found.\r\n");
                shading.clear();
            } else if (shadingAt == 0) {
                BRIMEL_LOG("DEBUG [%s:%d] unknown shading address.\r\n");
                shading.clear();
            }
        }

        const int result = Download_FW_056(record_, image_, length_, deviceFlashType, outputs_.stage,
                                           outputs_.percentage, outputs_.callback, eraseWholeFlash_);
        if (customAt) std::copy(savedImageBytes.begin(), savedImageBytes.end(), image_ + *customAt);
        if (result != 0) return result;
        if (customAt) {
            if (const int restored = restoreSector(*customAt, savedImageBytes)) return restored;
        }
        if (!shading.empty()) {
            BRIMEL_LOG("DEBUG [%s:%d] Keep shading table.\r\n");
            if (const int restored = restoreSector(shadingAt, shading)) return restored;
        }
        return 0;
    }

    // Erases the sector at `address` and writes `bytes` there in four parts, each retried once.
    int restoreSector(std::uint32_t address, const std::vector<std::uint8_t>& bytes)
    {
        if (const int result = SectorErase(record_, address / kSectorSize)) return result;
        for (std::uint32_t part = 0; part < kSectorSize; part += kRestoreChunk) {
            int result = SF_ADDR_ACCESS_CONTROL_WRITE(record_, address + part, kRestoreChunk, bytes.data() + part);
            if (result != 0) {
                BRIMEL_LOG("DEBUG [%s:%d] write %d fail, retry..\r\n", static_cast<int>(part));
                pauseMicroseconds(kRestoreRetryUs);
                result = SF_ADDR_ACCESS_CONTROL_WRITE(record_, address + part, kRestoreChunk, bytes.data() + part);
                if (result != 0) return result;
                BRIMEL_LOG("DEBUG [%s:%d] retry write %d ok\r\n", static_cast<int>(part));
            }
        }
        return 0;
    }

    BrimelCameraHandle handle_;
    std::uint8_t* image_;
    std::uint32_t length_;
    std::uint8_t flashType_;
    std::uint8_t* checksum_;
    std::uint8_t* checksumResult_;
    ProgressOutputs outputs_;
    bool eraseWholeFlash_;
    bool reset_;
    XuDevice* record_ = nullptr;
    std::uint32_t locationId_ = 0;
    std::uint8_t bankMode_ = 0;
    std::uint8_t bankState_ = 0;
    bool reopened_ = false;
};

} // namespace

bool imageSuitsChip(int icCode, int chipType)
{
    for (const SuitableChips& row : kSuitableChips) {
        if (std::find(row.icCodes.begin(), row.icCodes.end(), icCode) != row.icCodes.end())
            return std::find(row.chipTypes.begin(), row.chipTypes.end(), chipType) != row.chipTypes.end();
    }
    return false;
}

int Download_FW(BrimelCameraHandle handle, std::uint8_t* image, std::uint32_t length, std::uint8_t flashType,
                std::uint8_t* checksum, std::uint8_t* checksumResult, std::uint8_t* stage, std::uint8_t* percentage,
                const ProgressCallback& callback, bool eraseWholeFlash, bool reset)
{
    BrimelLibraryLock lock;
    if (!lock) return download::kRefused;
    FirmwareDownload run(handle, image, length, flashType, checksum, checksumResult,
                         ProgressOutputs{stage, percentage, callback}, eraseWholeFlash, reset);
    return run.run();
}

bool Download_FW_MX32(XuDevice* record, std::uint8_t* image, std::uint32_t length, std::uint8_t* checksum,
                      std::uint8_t* checksumResult, std::uint8_t* stage, const ProgressCallback& callback,
                      bool eraseWholeFlash, std::uint8_t flashType)
{
    BrimelLibraryLock lock;
    if (!lock || image == nullptr) return false;
    BRIMEL_LOG("DEBUG [%s:%d] Download_FW_MX32 <--\n");
    std::uint8_t sum = 0;
    for (std::uint32_t index = 0; index < length; ++index) sum ^= image[index];
    if (checksum != nullptr) *checksum = sum;

    const auto failed = [&] {
        BRIMEL_LOG("DEBUG [%s:%d] Download_FW_MX32 ChipReset\n");
        if (checksumResult != nullptr) *checksumResult = static_cast<std::uint8_t>(~sum);
        if (stage != nullptr) {
            *stage = stage::kFailed;
            reportProgress(callback, 100);
        }
        return false;
    };
    if (length > kMx32BufferSize) {
        BRIMEL_LOG("DEBUG [%s:%d] image of %d bytes does not fit the MX32 buffer\n", static_cast<int>(length));
        return failed();
    }

    (void)SetFlashType(record, 6);
    (void)sfWRSR(record, 0x00, false); // a flash left protected fails the check below
    std::vector<std::uint8_t> buffer(kMx32BufferSize, 0x00);
    std::copy(image, image + length, buffer.begin());
    buffer[0] = kMx32InvalidFirstByte;

    std::uint32_t end = ((length + kSectorSize - 1) / kSectorSize) * kSectorSize;
    if (eraseWholeFlash) {
        // The whole part, no further: a sector past its end would wrap onto the first ones.
        std::uint32_t flashSize = 0;
        (void)GetFlashSize(flashType, &flashSize);
        end = std::min({kMx32EraseEnd, flashSize, kMx32BufferSize});
    }
    end = std::min(end, kMx32BufferSize);
    if (!BasicDownloadMX32(record, buffer.data(), 0, end, stage, callback)) return failed();
    BRIMEL_LOG("DEBUG [%s:%d] Download_FW_MX32 download ok\n");
    if (stage != nullptr) {
        *stage = stage::kChecking;
        reportProgress(callback, 95);
    }
    if (!check_Download(record, buffer.data(), 6, length)) return failed();
    BRIMEL_LOG("DEBUG [%s:%d] Download_FW_MX32 check download ok\n");

    // 0x55 over 0xF5 only clears bits: the valid first byte needs no further erase.
    image[0] = kValidFirstByte;
    SfTransferRecord first;
    first.data[0] = kValidFirstByte;
    first.length = 1;
    if (!sfPageProgram(record, first)) return failed();
    if (checksumResult != nullptr) *checksumResult = sum;
    if (stage != nullptr) {
        *stage = stage::kFinished;
        reportProgress(callback, 100);
    }
    return true;
}

} // namespace brimel
