#pragma once

#include "camera/chips/brimel/BrimelTypes.h"

#include <cstdint>
#include <functional>

// Moving data between the host and a Brimel camera's serial flash: erasing 4 KB sectors, addressed
// block reads and writes through the extension unit's data selector (0x0F, blocks of the chip's
// transfer size), small reads and writes through the 64-byte window (0x16), range upload and
// download with progress, the sector write of the MX32 flash path, read-back verification and the
// two chip resets that end a download.
//
// Range functions index the caller's buffer by flash address: the byte of flash address a is at
// buffer offset a, so a buffer for [first, end) holds at least `end` bytes. Bytes a block would
// take from beyond `end` are sent as 0xFF and never read from the caller's buffer.
//
// Threads: the caller holds the library lock.
namespace brimel {

int SectorErase(XuDevice* record, std::uint32_t sector);
int my_Erase_SF(XuDevice* record, std::uint16_t address, std::uint8_t flashType);
// 0; 1 when setting the address fails; the data transfer's status when that fails.
int SF_ADDR_ACCESS_CONTROL_WRITE(XuDevice* record, std::uint32_t address, std::uint32_t length,
                                 const std::uint8_t* data);
int SF_ADDR_ACCESS_CONTROL_READ(XuDevice* record, std::uint32_t address, std::uint32_t length, std::uint8_t* buffer);
// Through the 64-byte window at a 16-bit address; at most 64 bytes (63 on chip type 106 writes).
int ReadSF_wXU(XuDevice* record, std::uint16_t address, std::uint32_t length, std::uint8_t* buffer);
int WriteSF_wXU(XuDevice* record, std::uint16_t address, std::uint32_t length, const std::uint8_t* data);
// The window on chip types 106, 107, 109; the register SPI engine (at most 33 bytes) on the others.
int ReadSF_wReg(XuDevice* record, std::uint16_t address, std::uint32_t length, std::uint8_t* buffer);
int WriteSF_wReg(XuDevice* record, std::uint16_t address, std::uint32_t length, const std::uint8_t* data);

// Reads [first, end) into buffer + first. False without a record or buffer, or at the first failed
// transfer.
bool BasicUploadSF(XuDevice* record, std::uint8_t* buffer, std::uint8_t flashType, std::uint32_t first,
                   std::uint32_t end, const ProgressCallback& callback);
// Erases and writes [first, end) from source + first; true when every erase and write succeeded.
bool BasicDownloadSF(XuDevice* record, const std::uint8_t* source, std::uint8_t flashType, std::uint32_t first,
                     std::uint32_t end, std::uint8_t* stage, const ProgressCallback& callback);
// One 4 KB sector on the MX32 path: two passes of 32-byte halves, each slot's data in its second
// half.
bool WriteMX32Sector(XuDevice* record, const std::uint8_t* data, std::uint32_t address);
bool BasicDownloadMX32(XuDevice* record, const std::uint8_t* source, std::uint32_t first, std::uint32_t end,
                       std::uint8_t* stage, const ProgressCallback& callback);
// Reads the flash back and compares it with `expected` (mode: 1, 2, 3, 4 a fixed range, 0 nothing,
// any other value that many bytes from address 0; `expected` holds them).
bool check_Download(XuDevice* record, const std::uint8_t* expected, std::uint8_t flashType, std::uint32_t mode);
bool SoftReset(XuDevice* record);
int AAF056_POST_RESET(XuDevice* record);
std::uint16_t getS3S4Addr(XuDevice* record);
std::uint16_t getSNAddr(XuDevice* record);

// --- building blocks of the downloads ------------------------------------------------------------

// Reads [first, end) into out[0 .. end - first) with the command table already loaded; false at
// the first failed transfer.
bool uploadFlashRange(XuDevice* record, std::uint8_t* out, std::uint32_t first, std::uint32_t end,
                      const ProgressCallback& callback);
// Erases and writes [first, end) from source[0 .. end - first); true when every erase and write
// succeeded.
bool downloadFlashRange(XuDevice* record, const std::uint8_t* source, std::uint8_t flashType, std::uint32_t first,
                        std::uint32_t end, std::uint8_t* stage, const ProgressCallback& callback);
// The chip's transfer size (GET_LEN of the data selector); a size of 0 counts as a failure.
int readTransferSize(XuDevice* record, std::uint32_t* size);
// Reads `length` bytes from `address` in blocks of `blockSize`, each block tried up to `attempts`
// times with a zero pause between tries. `afterFirstAttempt` (optional) hears the offset of every
// block after its first try. 0 or the status of the block that kept failing.
int readFlashBlocks(XuDevice* record, std::uint32_t address, std::uint32_t length, std::uint8_t* out,
                    std::uint32_t blockSize, int attempts,
                    const std::function<void(std::uint32_t offset)>& afterFirstAttempt = {});
// Writes one block of `blockSize` bytes at `address`: `count` bytes of data, then 0xFF.
int writeFlashBlock(XuDevice* record, std::uint32_t address, const std::uint8_t* data, std::uint32_t count,
                    std::uint32_t blockSize);
// Writes a block as writeFlashBlock does, tried up to `attempts` times with a zero pause between
// tries; 0 or the last try's status.
int writeFlashBlockWithRetries(XuDevice* record, std::uint32_t address, const std::uint8_t* data, std::uint32_t count,
                               std::uint32_t blockSize, int attempts);
// Erases sectors [first, end), each tried up to `attempts` times with a zero pause before every
// retry. A sector that keeps failing does not stop the loop: what is written there later fails its
// read-back. Returns the status of the last sector's final try. `afterFirstAttempt` (optional) hears
// the count of sectors tried so far.
int eraseSectorsWithRetries(XuDevice* record, std::uint32_t first, std::uint32_t end, int attempts,
                            const std::function<void(std::uint32_t tried)>& afterFirstAttempt = {});
inline constexpr int kTransferAttempts = 4; // a first try and three retries
// The progress of a range: done × span / total + 5.
std::uint32_t progressPercent(std::uint64_t done, std::uint64_t total, std::uint32_t span = 90);

inline constexpr std::uint32_t kFastTransferSize = 4096;
inline constexpr std::uint32_t kWindowSize = 64;
inline constexpr std::uint32_t kCheckBufferSize = 128 * 1024;

} // namespace brimel
