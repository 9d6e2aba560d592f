#include "camera/chips/brimel/BrimelUtilities.h"

#include "camera/chips/brimel/BrimelCamera.h"
#include "camera/chips/brimel/BrimelDownload.h"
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
#include <vector>

namespace brimel {

namespace {

constexpr std::uint32_t kFirmwareWord = 0x800100;
constexpr std::uint32_t kReworkMargin = 0x3000;
constexpr std::uint32_t kCustomEntrySize = 5 + kSectorSize;
constexpr std::int64_t kChecksumSettleUs = 500;

// The camera reopened in its boot identity for one operation; given back when it goes.
class BootCamera {
public:
    ~BootCamera()
    {
        if (open_) releaseHandle(handle_);
    }
    bool open(int result)
    {
        open_ = result == 0;
        return open_;
    }
    BrimelCameraHandle* out() { return &handle_; }
    XuDevice* record() const { return findHandle(handle_)->extensionUnit; }

private:
    BrimelCameraHandle handle_ = kNoHandle;
    bool open_ = false;
};

// Whether a chip-110 camera's firmware carries the "CY" tag, in its first sector or in the mapped
// flash word at 0x100: then its flash is reached without the boot identity.
bool carriesCyTag(XuDevice* record, const std::vector<std::uint8_t>& sector0)
{
    if (ImageView(sector0.data(), sector0.size()).matches(kFirmwareTagOffset, kTagCY)) return true;
    std::uint8_t word[4] = {0, 0, 0, 0};
    return Register_Read_Leng4(record, kFirmwareWord, word) == 0 && word[3] == 'C' && word[2] == 'Y';
}

int readSectorOf(XuDevice* record, std::uint8_t* out, std::uint32_t sector, std::uint8_t flashType)
{
    if (SetFlashType(record, flashType) != 0) return status::kBadFlashType;
    const std::uint32_t first = sector * kSectorSize;
    return uploadFlashRange(record, out, first, first + kSectorSize, {}) ? 0 : 1;
}

// Copies a calibration record and its data block from the device's copy R into the image.
void copyRecord(const ImageView& device, std::uint8_t* image, std::uint32_t length, std::uint32_t base,
                std::uint32_t target, int index)
{
    const auto put = [&](std::uint64_t at, std::uint8_t byte) {
        if (at < length) image[at] = byte;
    };
    const std::uint64_t recordAt = std::uint64_t{target} + 0x2040 + 6 * index;
    const std::uint64_t blockAt = std::uint64_t{target} + 0x20C0 + 64 * index;
    for (int byte = 0; byte < 4; ++byte)
        put(recordAt + byte, device.at(std::uint64_t{base} + 0x2040 + 6 * index + byte));
    // The copy points at the data block's place in this image.
    put(recordAt + 4, static_cast<std::uint8_t>((blockAt >> 8) & 0xFF));
    put(recordAt + 5, static_cast<std::uint8_t>(blockAt & 0xFF));
    const std::uint64_t source = std::uint64_t{base} + 0x20C0 + 64 * index;
    const std::uint8_t count = device.at(source);
    for (std::uint32_t byte = 0; byte < count; ++byte) put(blockAt + byte, device.at(source + byte));
}

} // namespace

int Upload_FW(BrimelCameraHandle handle, std::uint8_t* buffer, std::uint8_t flashType, std::uint32_t size,
              const ProgressCallback& callback)
{
    return withHandle(handle, -1, [&](HandleRecord& camera) {
        if (buffer == nullptr) return 1;
        XuDevice* record = camera.extensionUnit;
        const std::uint32_t amount = std::max(size, kMinimumUpload);
        std::vector<std::uint8_t> flash(amount, 0xFF);
        reportProgress(callback, 5);
        const auto deliver = [&](bool read) {
            if (!read) return 1;
            std::copy_n(flash.begin(), size, buffer);
            return 0;
        };
        if (record->chipType != chip::k110)
            return deliver(BasicUploadSF(record, flash.data(), flashType, 0, amount, callback));

        std::vector<std::uint8_t> sector0(kSectorSize, 0xFF);
        if (Upload_Sector_core(record, sector0.data(), 0, flashType) != 0) return 1;
        if (carriesCyTag(record, sector0)) {
            const bool read = BasicUploadSF(record, flash.data(), flashType, 0, amount, callback);
            reportProgress(callback, 100);
            return deliver(read);
        }
        (void)switchToBootIdentity(handle); // the camera is looked for under its boot identity next
        BootCamera boot;
        if (!boot.open(BrimelCamera_Init(boot.out(), kBootVendorId, kBootProductId))) return 1;
        pauseZero();
        std::uint32_t blockSize = 0;
        if (readTransferSize(boot.record(), &blockSize) != 0) return 1;
        BRIMEL_LOG("DEBUG [%s:%d] Read %d bytes once\n", static_cast<int>(blockSize));
        const int read =
            readFlashBlocks(boot.record(), 0, amount, flash.data(), blockSize, kTransferAttempts,
                            [&](std::uint32_t offset) { reportProgress(callback, progressPercent(offset, amount)); });
        reportProgress(callback, 100);
        (void)AAF056_POST_RESET(boot.record()); // the camera returns to its own identity
        return deliver(read == 0);
    });
}

int Upload_Sector(BrimelCameraHandle handle, std::uint8_t* out, std::uint32_t sector, std::uint8_t flashType)
{
    return withHandle(handle, -1, [&](HandleRecord& camera) {
        if (!CHKInputFlashType(flashType)) return status::kBadFlashType;
        if (out == nullptr) return 1;
        XuDevice* record = camera.extensionUnit;
        if (record->chipType != chip::k110) return readSectorOf(record, out, sector, flashType);

        std::vector<std::uint8_t> sector0(kSectorSize, 0xFF);
        if (Upload_Sector_core(record, sector0.data(), 0, flashType) != 0) return 1;
        std::copy(sector0.begin(), sector0.end(), out);
        if (carriesCyTag(record, sector0)) return readSectorOf(record, out, sector, flashType);

        (void)switchToBootIdentity(handle);
        BootCamera boot;
        if (!boot.open(BrimelCamera_Init(boot.out(), 0, 0))) return 1;
        pauseZero();
        std::uint32_t blockSize = 0;
        if (readTransferSize(boot.record(), &blockSize) != 0) return 1;
        std::vector<std::uint8_t> bytes(kSectorSize, 0xFF);
        const int read = readFlashBlocks(boot.record(), sector * kSectorSize, kSectorSize, bytes.data(), blockSize,
                                         kTransferAttempts);
        (void)AAF056_POST_RESET(boot.record());
        if (read != 0) return read;
        std::copy(bytes.begin(), bytes.end(), out);
        return 0;
    });
}

int Write_Sector(BrimelCameraHandle handle, const std::uint8_t* data, std::uint32_t sector, std::uint8_t flashType)
{
    return withHandle(handle, -1, [&](HandleRecord& camera) {
        XuDevice* record = camera.extensionUnit;
        if (record->chipType != chip::k110) {
            if (!CHKInputFlashType(flashType)) return status::kBadFlashType;
            if (data == nullptr) return 1;
            if (SetFlashType(record, flashType) != 0) return status::kBadFlashType;
            const std::uint32_t first = sector * kSectorSize;
            return downloadFlashRange(record, data, flashType, first, first + kSectorSize, nullptr, {}) ? 0 : 1;
        }
        if (data == nullptr) return 1;
        const auto interface = camera.camera.interface;
        const std::uint32_t locationId = camera.camera.device.locationId;
        (void)switchToBootIdentity(handle);
        BootCamera boot;
        // The interface of a camera that re-enumerated may be gone: then the camera at the same
        // place is the one that came back.
        if (!boot.open(BrimelCamera_Init_ByInterface(boot.out(), interface)) &&
            !boot.open(BrimelCamera_Init_ByLocation(boot.out(), locationId)))
            return 1;
        XuDevice* bootRecord = boot.record();
        const auto fail = [&] {
            (void)AAF056_POST_RESET(bootRecord); // the camera returns to its own identity
            return 1;
        };
        pauseZero();
        std::uint32_t blockSize = 0;
        (void)readTransferSize(bootRecord, &blockSize);
        if (readTransferSize(bootRecord, &blockSize) != 0) return fail();
        if (eraseSectorsWithRetries(bootRecord, sector, sector + 1, kTransferAttempts) != 0) return fail();
        for (std::uint32_t position = 0; position < kSectorSize; position += blockSize) {
            const std::uint32_t count = std::min(blockSize, kSectorSize - position);
            if (writeFlashBlock(bootRecord, sector * kSectorSize + position, data + position, count, blockSize) != 0 &&
                writeFlashBlock(bootRecord, sector * kSectorSize + position, data + position, count, blockSize) != 0)
                return fail();
        }
        pauseZero();
        (void)AAF056_POST_RESET(bootRecord);
        return 0;
    });
}

int ReworkFW(BrimelCameraHandle handle, std::uint8_t* image, std::uint32_t length, std::uint8_t flashType)
{
    return withHandle(handle, -1, [&](HandleRecord& camera) {
        const int unchanged = static_cast<int>(length);
        XuDevice* record = camera.extensionUnit;
        if (record->chipType != chip::k110 || image == nullptr) return unchanged;
        const ImageView view(image, length);

        for (std::uint32_t offset = 0; offset + 4 <= length; ++offset) {
            if (!view.matches(offset, kCustomSectorMarker)) continue;
            BRIMEL_LOG("DEBUG [%s:%d] Keep Srouce\n");
            if (g_FuncAry.entries[0].id == 0) {
                ReserveFuncEntry entry;
                entry.id = reserve::kKeepCustomSector;
                entry.size = kCustomEntrySize;
                entry.data = {0, static_cast<std::uint8_t>(offset >> 24), static_cast<std::uint8_t>(offset >> 16),
                              static_cast<std::uint8_t>(offset >> 8), static_cast<std::uint8_t>(offset)};
                // A marker near the end takes erased flash (0xFF) for the bytes the image lacks.
                for (std::uint32_t byte = 0; byte < kSectorSize; ++byte)
                    entry.data.push_back(view.at(std::uint64_t{offset} + byte));
                (void)AppendReserveFunction(&g_FuncAry, entry);
            }
            break;
        }
        ReserveFuncEntry shading;
        shading.id = reserve::kKeepShadingTable;
        (void)AppendReserveFunction(&g_FuncAry, shading);

        std::vector<std::uint8_t> device(std::size_t{length} + kReworkMargin, 0xFF);
        std::uint8_t bankState = 0;
        if (Register_Read(record, reg::kBankState, &bankState) != 0) return unchanged;
        std::uint32_t base = 0;
        bool dual = false;
        if ((bankState & 0x80) != 0) {
            (void)Upload_Sector(handle, device.data(), 7, flashType);
            const std::uint8_t active = device[0x41];
            BRIMEL_LOG("DEBUG [%s:%d] codeCur = %d\n", active);
            if (active == 0 || active == 0xFF) return unchanged;
            const std::uint32_t code = ImageView(device.data(), device.size()).be32(0x64);
            if (code != 0) {
                // The device's code area must fit the buffer sized after the image.
                if (code < kSectorSize || std::uint64_t{code} + kReworkMargin > device.size()) return unchanged;
                if (!BasicUploadSF(record, device.data(), flashType, code - kSectorSize, code + kReworkMargin, {}))
                    return unchanged;
                base = code;
                dual = true;
            }
        }
        if (!dual && !BasicUploadSF(record, device.data(), flashType, 0, kReworkMargin, {})) return unchanged;
        const ImageView deviceView(device.data(), device.size());
        if (!deviceView.matches(std::uint64_t{base} + 0x2000, kCustomSectorMarker)) return unchanged;

        std::uint32_t target = 0;
        if (view.matches(kFirmwareTagOffset, kTagCY) && view.matches(kPrefixSector, kTagCY)) {
            const std::uint8_t slot = view.at(kActiveSlotOffset);
            if (slot == 0 || slot == 1 || slot == 0xFF)
                target = view.be16(0x7066);
            else if (slot == 2)
                target = view.be16(0x7086);
            else
                target = view.at(0x7064);
        }
        const int first = (dual ? deviceView.at(0x702E) : deviceView.at(0x208E)) - 1;
        const int second = (dual ? deviceView.at(0x7030) : deviceView.at(0x2090)) - 1;
        if (first < 0 || first > 2) return unchanged;
        copyRecord(deviceView, image, length, base, target, first);
        if (second >= 0 && second <= 2) copyRecord(deviceView, image, length, base, target, second);
        return unchanged;
    });
}

int c_Download_FW(XuDevice* record, std::uint8_t* image, std::uint32_t length, std::uint8_t flashType,
                  std::uint8_t* checksum, std::uint8_t* checksumResult, std::uint8_t* stage,
                  const ProgressCallback& callback, bool eraseWholeFlash)
{
    BrimelLibraryLock lock;
    if (!lock) return 1;
    if (length == 0 || !CHKInputFlashType(flashType)) return status::kBadFlashType;
    if (image != nullptr) (void)Change_sf_type(record, image, length, flashType);
    if (stage != nullptr) *stage = stage::kPrepared;
    reportProgress(callback, 5);
    const int chipType = record != nullptr ? record->chipType : chip::kUnknown;
    const bool mx32Flash = flashType == 6 || (flashType >= 58 && flashType <= 60);
    if (mx32Flash && chip::isMx32Chip(chipType))
        return Download_FW_MX32(record, image, length, checksum, checksumResult, stage, callback, eraseWholeFlash,
                                flashType)
                   ? 0
                   : 1;
    if (record == nullptr || image == nullptr) return 1;
    std::uint8_t sum = 0;
    for (std::uint32_t index = 0; index < length; ++index) sum ^= image[index];
    if (checksum != nullptr) *checksum = sum;

    (void)SetFlashType(record, flashType); // the streamed firmware's checksum tells whether the chip took it all
    if (chipType == chip::k105) {
        const std::uint8_t one = 1;
        (void)XU_SET_CUR(record, selector::value(selector::kIspPrepare105), 1, &one);
    }
    (void)c_SetSF_WProtect_OFF(record, flashType);

    int retries = 0;
    const auto end = [&](int result) {
        if (stage != nullptr) *stage = stage::kChecking;
        reportProgress(callback, 95);
        return result;
    };
    const std::uint8_t one = 1;
    if (XU_SET_CUR(record, selector::value(selector::kPrepareUpdate), 1, &one) != 0) {
        ++retries;
        if (XU_SET_CUR(record, selector::value(selector::kPrepareUpdate), 1, &one) != 0) return end(1);
    }
    std::uint16_t blockSize = 0;
    (void)XU_GET_LEN(record, selector::value(selector::kIspStream), &blockSize);
    if (XU_GET_LEN(record, selector::value(selector::kIspStream), &blockSize) != 0) {
        ++retries;
        if (XU_GET_LEN(record, selector::value(selector::kIspStream), &blockSize) != 0) return end(1);
    }
    if (blockSize == 0) return end(1);

    std::uint32_t headerAt = 0xF000;
    if (chipType == chip::k101 || chipType == chip::k102) headerAt = 0x8008;
    if (chipType == chip::k104) headerAt = 0xB70A;
    if (chipType == chip::k105) headerAt = 0x678A;
    std::vector<std::uint8_t> block(blockSize);
    for (std::uint32_t position = 0; position < length; position += blockSize) {
        if (stage != nullptr) *stage = stage::kWriting;
        reportProgress(callback, progressPercent(position, length, 85));
        const std::uint32_t count = std::min<std::uint32_t>(blockSize, length - position);
        std::fill(block.begin(), block.end(), 0xFF);
        std::copy(image + position, image + position + count, block.begin());
        // Padding bytes are 0xFF: each one complements the checksum the chip will report.
        for (std::uint32_t pad = count; pad < blockSize; ++pad) sum = static_cast<std::uint8_t>(~sum);
        if (XU_SET_CUR(record, selector::value(selector::kIspStream), blockSize, block.data()) != 0) {
            ++retries;
            if (XU_SET_CUR(record, selector::value(selector::kIspStream), blockSize, block.data()) != 0) return end(1);
        }
        if (position == 0 && !chip::isWindowChip(chipType)) {
            // Until the commit, the camera must not start the half-written firmware.
            const std::uint8_t marker = chipType == chip::k105 ? 0xF9 : 0xF5;
            (void)WriteSF_wReg(record, 0, 1, &marker);
            std::uint8_t header[6];
            const ImageView view(image, length);
            for (std::uint32_t byte = 0; byte < 6; ++byte) header[byte] = view.at(std::uint64_t{headerAt} + byte);
            (void)WriteSF_wReg(record, static_cast<std::uint16_t>(headerAt), 6, header);
        }
    }

    if (stage != nullptr) *stage = stage::kChecking;
    reportProgress(callback, 90);
    std::uint8_t chipSum = 0;
    int attempt = 0;
    for (; attempt < 3; ++attempt) {
        if (attempt == 2) ++retries;
        if (XU_GET_CUR(record, selector::value(selector::kIspChecksum), 1, &chipSum) == 0) break;
    }
    if (attempt == 3) return end(1);
    pauseMicroseconds(kChecksumSettleUs);
    if (checksumResult != nullptr) *checksumResult = chipSum;
    if (retries != 0 || chipSum != sum) return end(1);

    int committed = 0;
    if (chip::isWindowChip(chipType)) {
        committed = XU_SET_CUR(record, selector::value(selector::kIspCommit), 1, &one);
    } else if (chipType == chip::k105) {
        const std::uint8_t valid[2] = {0x89, 0x16};
        committed = WriteSF_wReg(record, 0, 2, valid);
    } else {
        const std::uint8_t valid = 0x55;
        committed = WriteSF_wReg(record, 0, 1, &valid);
    }
    return end(committed == 0 ? 0 : 1);
}

} // namespace brimel
