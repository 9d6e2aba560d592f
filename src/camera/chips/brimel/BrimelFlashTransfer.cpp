#include "camera/chips/brimel/BrimelFlashTransfer.h"

#include "camera/chips/brimel/BrimelLibraryLock.h"
#include "camera/chips/brimel/BrimelLog.h"
#include "camera/chips/brimel/BrimelPause.h"
#include "camera/chips/brimel/BrimelSerialFlash.h"
#include "camera/chips/brimel/BrimelTransport.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace brimel {

namespace {

constexpr std::uint32_t kMx32Half = 32;
constexpr std::uint32_t kMx32Slot = 64;
// check_Download reads back at least the first 64 KB, and never more than this.
constexpr std::uint32_t kCheckMinimum = 0x10000;
constexpr std::uint32_t kCheckLimit = 16 * 1024 * 1024;

int chipTypeOf(const XuDevice* record)
{
    return record != nullptr ? record->chipType : chip::kUnknown;
}

void putAddress(std::uint8_t* out, std::uint32_t address)
{
    for (int index = 0; index < 4; ++index) out[index] = static_cast<std::uint8_t>(address >> (8 * index));
}

int setFlashAddress(XuDevice* record, std::uint32_t address)
{
    std::uint8_t bytes[4];
    putAddress(bytes, address);
    return XU_SET_CUR(record, selector::value(selector::kFlashAddress), 4, bytes);
}

int eraseAt(XuDevice* record, std::uint32_t address)
{
    std::uint8_t bytes[4];
    putAddress(bytes, address);
    return XU_SET_CUR(record, selector::value(selector::kSectorErase), 4, bytes);
}

// A block of `blockSize` bytes: `count` bytes from `data`, the rest 0xFF.
std::vector<std::uint8_t> paddedBlock(const std::uint8_t* data, std::uint32_t count, std::uint32_t blockSize)
{
    std::vector<std::uint8_t> block(blockSize, 0xFF);
    std::copy(data, data + std::min(count, blockSize), block.begin());
    return block;
}

int sendData(XuDevice* record, const std::vector<std::uint8_t>& block)
{
    return XU_SET_CUR(record, selector::value(selector::kFlashData), static_cast<std::uint16_t>(block.size()),
                      block.data());
}

} // namespace

bool uploadFlashRange(XuDevice* record, std::uint8_t* out, std::uint32_t first, std::uint32_t end,
                      const ProgressCallback& callback)
{
    if (end <= first) return true;
    std::uint16_t size = 0;
    const int lengthResult = XU_GET_LEN(record, selector::value(selector::kFlashData), &size);
    if (lengthResult < 0) {
        // No transfer size: 64 bytes through the window, each with its own (16-bit) address.
        reportProgress(callback, 5);
        std::uint8_t window[kWindowSize];
        for (std::uint32_t address = first; address < end; address += kWindowSize) {
            if (ReadSF_wXU(record, static_cast<std::uint16_t>(address), kWindowSize, window) != 0) return false;
            std::copy(window, window + std::min(kWindowSize, end - address), out + (address - first));
        }
        return true;
    }
    BRIMEL_LOG("DEBUG [%s:%d] Read %d bytes once\n", static_cast<int>(size));
    if (size == 0) return false;
    std::vector<std::uint8_t> block(size);
    if (size == kFastTransferSize) {
        // The chip places consecutive blocks one after the other from one address.
        if (setFlashAddress(record, first) != 0) return false;
        for (std::uint32_t address = first; address < end; address += size) {
            if (XU_GET_CUR(record, selector::value(selector::kFlashData), size, block.data()) != 0) return false;
            std::copy_n(block.begin(), std::min<std::uint32_t>(size, end - address), out + (address - first));
        }
        return true;
    }
    if (XU_GET_LEN(record, selector::value(selector::kFlashData), &size) != 0 || size == 0) return false;
    block.resize(size);
    for (std::uint32_t address = first; address < end; address += size) {
        reportProgress(callback, static_cast<std::uint32_t>(std::uint64_t{address} * 90 / end + 5));
        if (setFlashAddress(record, address) != 0 ||
            XU_GET_CUR(record, selector::value(selector::kFlashData), size, block.data()) != 0)
            return false;
        std::copy_n(block.begin(), std::min<std::uint32_t>(size, end - address), out + (address - first));
    }
    return true;
}

namespace {

bool mx32Range(XuDevice* record, const std::uint8_t* source, std::uint32_t first, std::uint32_t end,
               std::uint8_t* stage, const ProgressCallback& callback)
{
    BRIMEL_LOG("DEBUG [%s:%d] BasicDownloadMX32 <--\n");
    for (std::uint32_t address = first; address < end; address += kSectorSize) {
        BRIMEL_LOG("DEBUG [%s:%d] BasicDownloadMX32 download data 0x%X\n", address);
        if (stage != nullptr) {
            *stage = stage::kWriting;
            reportProgress(callback, progressPercent(address - first, end - first));
        }
        const std::vector<std::uint8_t> sector =
            paddedBlock(source + (address - first), std::min(kSectorSize, end - address), kSectorSize);
        if (!WriteMX32Sector(record, sector.data(), address)) {
            BRIMEL_LOG("DEBUG [%s:%d] BasicDownloadMX32 download data 0x%X fail.\n", address);
            return false;
        }
    }
    return true;
}

} // namespace

bool downloadFlashRange(XuDevice* record, const std::uint8_t* source, std::uint8_t flashType, std::uint32_t first,
                        std::uint32_t end, std::uint8_t* stage, const ProgressCallback& callback)
{
    if (source == nullptr) return false;
    if (record == nullptr) {
        BRIMEL_LOG("DEBUG [%s:%d] FAIL\n");
        return false;
    }
    int failures = 0;
    (void)SetFlashType(record, flashType); // the transfers below report what did not reach the chip
    if ((GetSfType(flashType) == 6 || flashType == 6) && chip::isMx32Chip(record->chipType))
        return mx32Range(record, source, first, end, stage, callback);
    std::uint16_t size = 0;
    for (int ask = 0; ask < 2; ++ask) {
        if (XU_GET_LEN(record, selector::value(selector::kFlashData), &size) != 0) size = 0;
        BRIMEL_LOG("DEBUG [%s:%d] size: 0x%X\n", static_cast<unsigned>(size));
    }
    if (size == 0) {
        BRIMEL_LOG("DEBUG [%s:%d] FAIL count %d\n", failures + 1);
        return false;
    }
    for (std::uint32_t address = first; address < end; address += kSectorSize) {
        if (eraseAt(record, address) < 0) ++failures;
    }
    const auto report = [&](std::uint32_t position) {
        if (stage == nullptr) return;
        *stage = stage::kWriting;
        reportProgress(callback, progressPercent(position - first, end - first));
    };
    if (size == kFastTransferSize) {
        BRIMEL_LOG("DEBUG [%s:%d] Fast method\n");
        if (setFlashAddress(record, first) != 0) ++failures;
        for (std::uint32_t position = first; position < end; position += size) {
            if (stage != nullptr) *stage = stage::kWriting;
            reportProgress(callback, progressPercent(position - first, end - first));
            if (sendData(record, paddedBlock(source + (position - first), end - position, size)) < 0) {
                BRIMEL_LOG("DEBUG [%s:%d] %x USB transfer error. XU_SERIAL_FLASH_ACCESS_CONTROL\n", position);
                ++failures;
            }
        }
    } else {
        for (std::uint32_t position = first; position < end; position += size) {
            report(position);
            if (setFlashAddress(record, position) != 0 ||
                sendData(record, paddedBlock(source + (position - first), end - position, size)) != 0)
                ++failures;
        }
    }
    if (failures == 0) {
        BRIMEL_LOG("DEBUG [%s:%d] OK\n");
        return true;
    }
    BRIMEL_LOG("DEBUG [%s:%d] FAIL count %d\n", failures);
    return false;
}

std::uint32_t progressPercent(std::uint64_t done, std::uint64_t total, std::uint32_t span)
{
    if (total == 0) return 5;
    return static_cast<std::uint32_t>(done * span / total + 5);
}

int SectorErase(XuDevice* record, std::uint32_t sector)
{
    return eraseAt(record, sector * kSectorSize);
}

int my_Erase_SF(XuDevice* record, std::uint16_t address, std::uint8_t flashType)
{
    (void)SetFlashType(record, flashType); // the erase itself reports whether the chip took it
    return eraseAt(record, address);
}

int SF_ADDR_ACCESS_CONTROL_WRITE(XuDevice* record, std::uint32_t address, std::uint32_t length,
                                 const std::uint8_t* data)
{
    if (data == nullptr || length > 0xFFFF) return status::kBadArgument;
    if (setFlashAddress(record, address) != 0) return 1;
    const int result =
        XU_SET_CUR(record, selector::value(selector::kFlashData), static_cast<std::uint16_t>(length), data);
    if (result != 0) BRIMEL_LOG("DEBUG [%s:%d] XU_SERIAL_FLASH_ACCESS_CONTROL fail\n");
    return result;
}

int SF_ADDR_ACCESS_CONTROL_READ(XuDevice* record, std::uint32_t address, std::uint32_t length, std::uint8_t* buffer)
{
    if (buffer == nullptr || length > 0xFFFF) return status::kBadArgument;
    if (setFlashAddress(record, address) != 0) return 1;
    std::vector<std::uint8_t> block(length);
    const int result =
        XU_GET_CUR(record, selector::value(selector::kFlashData), static_cast<std::uint16_t>(length), block.data());
    if (result == 0) std::copy(block.begin(), block.end(), buffer);
    return result;
}

int ReadSF_wXU(XuDevice* record, std::uint16_t address, std::uint32_t length, std::uint8_t* buffer)
{
    if (buffer == nullptr || length > kWindowSize) return status::kBadArgument;
    if (const int result = setFlashAddress(record, address)) return result;
    std::uint8_t window[kWindowSize];
    const int result = XU_GET_CUR(record, selector::value(selector::kFlashWindow), kWindowSize, window);
    if (result == 0) std::copy(window, window + length, buffer);
    return result;
}

int WriteSF_wXU(XuDevice* record, std::uint16_t address, std::uint32_t length, const std::uint8_t* data)
{
    // Chip type 106 takes the count in the block's first byte.
    const bool counted = chipTypeOf(record) == chip::k106;
    if (data == nullptr || length > kWindowSize - (counted ? 1 : 0)) return status::kBadArgument;
    if (const int result = setFlashAddress(record, address)) return result;
    std::uint8_t block[kWindowSize];
    std::fill(std::begin(block), std::end(block), 0xFF);
    if (counted) block[0] = static_cast<std::uint8_t>(length);
    std::copy(data, data + length, block + (counted ? 1 : 0));
    return XU_SET_CUR(record, selector::value(selector::kFlashWindow), kWindowSize, block);
}

namespace {

SfTransferRecord transferAt(std::uint16_t address, std::uint32_t length)
{
    SfTransferRecord transfer;
    transfer.address[0] = 0x00;
    transfer.address[1] = static_cast<std::uint8_t>(address >> 8);
    transfer.address[2] = static_cast<std::uint8_t>(address & 0xFF);
    transfer.length = static_cast<std::uint16_t>(length);
    return transfer;
}

} // namespace

int ReadSF_wReg(XuDevice* record, std::uint16_t address, std::uint32_t length, std::uint8_t* buffer)
{
    if (chip::isWindowChip(chipTypeOf(record))) return ReadSF_wXU(record, address, length, buffer);
    if (buffer == nullptr || length > SfTransferRecord::kMaxData) return status::kBadArgument;
    SfTransferRecord transfer = transferAt(address, length);
    const int result = sfReadBytes(record, &transfer);
    if (result == 0) std::copy(transfer.data, transfer.data + length, buffer);
    return result;
}

int WriteSF_wReg(XuDevice* record, std::uint16_t address, std::uint32_t length, const std::uint8_t* data)
{
    if (chip::isWindowChip(chipTypeOf(record))) return WriteSF_wXU(record, address, length, data);
    if (data == nullptr || length > SfTransferRecord::kMaxData) return status::kBadArgument;
    SfTransferRecord transfer = transferAt(address, length);
    std::copy(data, data + length, transfer.data);
    return sfPageProgram(record, transfer) ? 0 : status::kTransferFailed;
}

bool BasicUploadSF(XuDevice* record, std::uint8_t* buffer, std::uint8_t flashType, std::uint32_t first,
                   std::uint32_t end, const ProgressCallback& callback)
{
    if (record == nullptr || buffer == nullptr) return false;
    // A chip without a transfer size fails the table's closing question; the reads below find out.
    (void)SetFlashType(record, flashType);
    return uploadFlashRange(record, buffer + first, first, end, callback);
}

bool BasicDownloadSF(XuDevice* record, const std::uint8_t* source, std::uint8_t flashType, std::uint32_t first,
                     std::uint32_t end, std::uint8_t* stage, const ProgressCallback& callback)
{
    if (source == nullptr) return false;
    return downloadFlashRange(record, source + first, flashType, first, end, stage, callback);
}

bool WriteMX32Sector(XuDevice* record, const std::uint8_t* data, std::uint32_t address)
{
    if (data == nullptr) return false;
    BRIMEL_LOG("DEBUG [%s:%d] WriteMX32Sector <--\n");
    std::vector<std::uint8_t> passA(kSectorSize, 0xFF);
    std::vector<std::uint8_t> passB(kSectorSize, 0xFF);
    for (std::uint32_t slot = 0; slot < kSectorSize / kMx32Slot; ++slot) {
        const std::uint32_t at = slot * kMx32Slot;
        std::copy_n(data + at, kMx32Half, passA.begin() + at + kMx32Half);
        std::copy_n(data + at + kMx32Half, kMx32Half, passB.begin() + at + kMx32Half);
    }
    // Sectors past 64 KB need the address's upper bytes; a 16-bit field would fold them onto the
    // start of the flash.
    if (eraseAt(record, address) != 0) return false;
    std::uint16_t unused = 0;
    (void)XU_GET_LEN(record, selector::value(selector::kFlashData), &unused); // the chip expects it after an erase
    if (setFlashAddress(record, address) != 0 || sendData(record, passA) != 0) return false;
    if (setFlashAddress(record, address + kMx32Half) != 0) return false;
    return sendData(record, passB) == 0;
}

bool BasicDownloadMX32(XuDevice* record, const std::uint8_t* source, std::uint32_t first, std::uint32_t end,
                       std::uint8_t* stage, const ProgressCallback& callback)
{
    if (source == nullptr) return false;
    return mx32Range(record, source + first, first, end, stage, callback);
}

bool check_Download(XuDevice* record, const std::uint8_t* expected, std::uint8_t flashType, std::uint32_t mode)
{
    BRIMEL_LOG("DEBUG [%s:%d] check_Download <--\n");
    if (expected == nullptr) return false;
    std::uint32_t first = 0;
    std::uint32_t end = kCheckMinimum;
    switch (mode) {
        case 1:
            end = 0x2000;
            break;
        case 2:
            first = 0x2000;
            end = 0xD000;
            break;
        case 3:
            first = 0xD000;
            break;
        case 0:
        case 4:
            break;
        default:
            // A count beyond the first 64 KB is read back in full, so every byte it covers is compared.
            if (mode > kCheckLimit) return false;
            end = std::max(kCheckMinimum, mode);
            break;
    }
    std::vector<std::uint8_t> readBack(end, 0xFF);
    if (!BasicUploadSF(record, readBack.data(), flashType, first, end, {})) return false;
    if (mode == 0) return true;
    const std::uint32_t compareEnd = mode <= 4 ? end : mode;
    return std::equal(readBack.begin() + first, readBack.begin() + compareEnd, expected + first);
}

bool SoftReset(XuDevice* record)
{
    constexpr std::pair<std::uint16_t, std::uint8_t> kSteps[] = {{0x2034, 0x00}, {0x2030, 0xFF}, {0x2031, 0x00},
                                                                 {0x2032, 0x00}, {0x2033, 0x02}, {0x2034, 0x01}};
    for (const auto& [address, value] : kSteps) {
        if (Register_Write(record, address, value) != 0) return false;
    }
    return true;
}

int AAF056_POST_RESET(XuDevice* record)
{
    std::uint8_t revision = 0;
    int result = Register_Read(record, reg::kRevision, &revision);
    if (result != 0) return result;
    if (revision == 0x0E || revision == 0x0F) {
        constexpr std::pair<std::uint16_t, std::uint8_t> kSteps[] = {{0x2030, 0xE8}, {0x2031, 0x03}, {0x2032, 0x00},
                                                                     {0x2033, 0x06}, {0x2034, 0x01}, {0x2000, 0x20},
                                                                     {0x2000, 0x00}};
        for (const auto& [address, value] : kSteps) result |= Register_Write(record, address, value);
    } else if ((revision & 1) == 0) {
        result |= Register_Write(record, reg::kBootSwitch, kBootReturnValue);
    }
    return result;
}

std::uint16_t getS3S4Addr(XuDevice* record)
{
    const int type = chipTypeOf(record);
    if (!chip::isWindowChip(type)) return 0xFFFF;
    std::uint8_t bytes[2] = {0, 0};
    if (ReadSF_wXU(record, 0, 2, bytes) != 0) return 0xFFFF;
    const int nibble = bytes[1] >> 4;
    if (bytes[0] != 0x89 || (nibble != 1 && nibble != 2)) return 0xFFFF;
    if (ReadSF_wXU(record, 4, 2, bytes) != 0) return 0xFFFF;
    const auto pointer = static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
    const std::uint16_t offset = type == chip::k106 ? 0x74 : type == chip::k107 ? 0x7A : 0x9C;
    if (ReadSF_wXU(record, static_cast<std::uint16_t>(pointer + offset), 2, bytes) != 0) return 0xFFFF;
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

std::uint16_t getSNAddr(XuDevice* record)
{
    const int type = chipTypeOf(record);
    if (chip::isWindowChip(type)) {
        const std::uint16_t base = getS3S4Addr(record);
        return base == 0xFFFF ? base : static_cast<std::uint16_t>(base + 0x1000);
    }
    if (type == chip::k104 || type == chip::k105) return 0xE000;
    return 0xFFFF;
}

// --- building blocks -----------------------------------------------------------------------------

int readTransferSize(XuDevice* record, std::uint32_t* size)
{
    std::uint16_t length = 0;
    if (const int result = XU_GET_LEN(record, selector::value(selector::kFlashData), &length)) return result;
    if (length == 0) return status::kTransferFailed;
    *size = length;
    return 0;
}

int readFlashBlocks(XuDevice* record, std::uint32_t address, std::uint32_t length, std::uint8_t* out,
                    std::uint32_t blockSize, int attempts,
                    const std::function<void(std::uint32_t offset)>& afterFirstAttempt)
{
    if (blockSize == 0 || out == nullptr) return status::kBadArgument;
    std::vector<std::uint8_t> block(blockSize);
    for (std::uint32_t offset = 0; offset < length; offset += blockSize) {
        int result = 0;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (attempt > 0) pauseZero();
            result = SF_ADDR_ACCESS_CONTROL_READ(record, address + offset, blockSize, block.data());
            if (attempt == 0 && afterFirstAttempt) afterFirstAttempt(offset);
            if (result == 0) break;
        }
        if (result != 0) return result;
        std::copy_n(block.begin(), std::min(blockSize, length - offset), out + offset);
    }
    return 0;
}

int writeFlashBlock(XuDevice* record, std::uint32_t address, const std::uint8_t* data, std::uint32_t count,
                    std::uint32_t blockSize)
{
    const std::vector<std::uint8_t> block = paddedBlock(data, count, blockSize);
    return SF_ADDR_ACCESS_CONTROL_WRITE(record, address, blockSize, block.data());
}

int writeFlashBlockWithRetries(XuDevice* record, std::uint32_t address, const std::uint8_t* data, std::uint32_t count,
                               std::uint32_t blockSize, int attempts)
{
    int result = 0;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0) {
            BRIMEL_LOG("DEBUG [%s:%d] write %d fail, retry..\n", static_cast<int>(address));
            pauseZero();
        }
        result = writeFlashBlock(record, address, data, count, blockSize);
        if (result == 0) {
            if (attempt > 0) BRIMEL_LOG("DEBUG [%s:%d] retry write %d ok\n", static_cast<int>(address));
            break;
        }
    }
    return result;
}

int eraseSectorsWithRetries(XuDevice* record, std::uint32_t first, std::uint32_t end, int attempts,
                            const std::function<void(std::uint32_t tried)>& afterFirstAttempt)
{
    int result = 0;
    for (std::uint32_t sector = first; sector < end; ++sector) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (attempt > 0) {
                BRIMEL_LOG("DEBUG [%s:%d] erase sector %d fail. retry...\n", static_cast<int>(sector));
                pauseZero();
            }
            result = SectorErase(record, sector);
            if (attempt == 0 && afterFirstAttempt) afterFirstAttempt(sector - first + 1);
            if (result == 0) {
                if (attempt > 0) BRIMEL_LOG("DEBUG [%s:%d] retry erase sector %d ok\n", static_cast<int>(sector));
                break;
            }
        }
    }
    return result;
}

} // namespace brimel
