#pragma once

#include "camera/chips/pexon/DataHelper.h"
#include "camera/chips/pexon/PexonTypes.h"
#include "camera/chips/pexon/RomInfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class UvcTransport;
}

namespace pexon {

// One camera built on a Pexon camera chip, reached through the chip's vendor extension unit
// (unit 3 of the video-control interface): its registers, its mask ROM, the image sensor behind
// it, and the SPI NOR serial flash that holds its firmware, USB descriptors and parameters.
//
// Every operation blocks until its last transfer has finished and returns whether it succeeded;
// the first failed transfer or register access ends it. Waits between polls go through the
// platform clock. A camera without a transport (used to read a firmware image in memory) fails
// every transfer without touching USB. Null data pointers and addresses beyond what a transfer
// can reach are refused before anything is sent.
//
// The chip keeps state of its own between transfers (flash controller mode, chip select, the
// flash lock), so calls must never overlap.
//
// Threads: one call at a time, on any thread (the library lock of PexonLibraryLock serialises
// every call from outside the library).
class Camera {
public:
    // Requests on the vendor unit.
    static constexpr std::uint8_t kUnit = 3;
    static constexpr std::uint8_t kSetRequestType = 0x21;
    static constexpr std::uint8_t kGetRequestType = 0xA1;
    static constexpr std::uint8_t kSetCur = 0x01;
    static constexpr std::uint8_t kGetCur = 0x81;
    // Selectors of the vendor unit.
    static constexpr std::uint8_t kSelectorRegister = 1;   // 4 bytes
    static constexpr std::uint8_t kSelectorSensor = 2;     // 8 or 64 bytes
    static constexpr std::uint8_t kSelectorFlash = 3;      // 11 bytes, up to 8 flash bytes
    static constexpr std::uint8_t kSelectorRom = 4;        // 11 bytes
    static constexpr std::uint8_t kSelectorXu5 = 5;        // 11 bytes
    static constexpr std::uint8_t kSelectorFlashBlock = 6; // 64 bytes
    static constexpr std::uint8_t kSelectorStatus = 0x10;  // 64 bytes

    static constexpr std::uint32_t kXu3Chunk = 8;
    static constexpr std::uint32_t kXu6Chunk = 64;
    // Selector 3 carries two address bits in its control byte: 256 KiB are reachable.
    static constexpr std::uint32_t kXu3AddressLimit = 0x40000;

    // Polling limits of the flash controller.
    static constexpr int kReadyPolls = 50;
    static constexpr int kWriteFinishPolls = 500;
    static constexpr int kI2cPolls = 10;
    static constexpr std::int64_t kPollPauseMs = 1;
    static constexpr std::int64_t kSectorErasePauseMs = 10;
    // Bounds of the indirect SPI controller.
    static constexpr int kLockAttempts = 6;
    static constexpr int kDirectAccessPolls = 6;
    static constexpr int kWriteEnableAttempts = 3;
    static constexpr int kBusyStatusReads = 5;
    // The indirect controller's completion and FIFO waits have no limit of their own in the
    // chip's protocol; a controller that never answers must not hang the caller.
    static constexpr int kIndirectPolls = 500;

    using ChunkCheck = std::function<bool(std::uint32_t offset, const std::uint8_t* chunk, std::uint32_t count)>;
    using WriteProgress = std::function<void(std::uint32_t offset)>;

    Camera();
    explicit Camera(std::unique_ptr<platform::UvcTransport> usbInterface, bool rawAccessAllowed = true);
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // --- core -------------------------------------------------------------------------------

    // Identifies chip and ROM (and, without effect on the result, sets up the flash clock and
    // identifies the flash).
    bool setAsicArchInfo();
    // Fills the device record; the name only when it is at most 255 characters long.
    void setInfo(const char* name, std::uint16_t vendorId, std::uint16_t productId, std::uint32_t locationId);
    void setHandle(void* handle) { device.camera = handle; }
    // Puts back registers 0x1200 and 0x8001 when an erase saved them.
    void release();
    bool restart();
    // Ends a series of transfers: gives the interface back to the kernel driver when a transfer
    // needed raw access.
    void finishCall();

    bool controlTransfer(std::uint8_t requestType, std::uint8_t request, std::uint8_t selector, std::uint8_t unit,
                         std::uint8_t* data, std::uint16_t length, int timeout = 0);
    bool regRead(std::uint16_t address, std::uint8_t& value);
    bool regWrite(std::uint16_t address, std::uint8_t value);
    bool regReads(std::uint16_t address, std::uint8_t* values, std::uint32_t count);
    bool regWrites(std::uint16_t address, const std::uint8_t* values, std::uint32_t count);
    bool regWriteMask(std::uint16_t address, std::uint8_t mask, std::uint8_t value);
    bool enableAsicRegBit(std::uint16_t address, int bit);
    bool disableAsicRegBit(std::uint16_t address, int bit);
    bool romRead(std::uint16_t address, std::uint8_t* out, std::uint32_t length = 8);
    bool xuRead(std::uint8_t unit, std::uint8_t selector, std::uint8_t* out, std::uint16_t length);
    bool xuWrite(std::uint8_t unit, std::uint8_t selector, const std::uint8_t* data, std::uint16_t length);
    bool xu5Read(std::uint8_t& value);
    bool isConnect();

    bool getChipID(std::uint16_t& chipId);
    ASIC_ARCH_TYPE getChipArchType(std::uint16_t& chipId);
    bool getRomVersion(std::uint8_t* record);
    bool getChipRomVersion(std::uint8_t* record);
    bool setControlSCK_SF();
    bool checkStreamOn(bool& streaming);
    bool isChipBaseFrom299() const;

    // --- image sensor and I2C ----------------------------------------------------------------

    bool sensorWrite(std::uint8_t slave, std::uint32_t registerAddress, int addressLength, const std::uint8_t* data,
                     int length);
    bool sensorRead(std::uint8_t slave, std::uint32_t registerAddress, int addressLength, std::uint8_t* out,
                    int length);
    bool readI2C64(std::uint8_t slave, std::uint32_t registerAddress, int addressLength, std::uint8_t* out, int count);
    bool writeI2C64(std::uint8_t slave, std::uint32_t registerAddress, int addressLength, const std::uint8_t* data,
                    int count);
    bool i2cWrite(std::uint8_t slave, const std::uint8_t* data, int length);
    bool i2cRead(std::uint8_t slave, std::uint8_t* out, int length);
    bool i2cWrite(std::uint8_t slave, std::uint32_t registerAddress, int addressLength, const std::uint8_t* data,
                  int length);
    bool i2cRead(std::uint8_t slave, std::uint32_t registerAddress, int addressLength, std::uint8_t* out, int length);
    bool i2c2Write(std::uint8_t slave, const std::uint8_t* data, int length);
    bool i2c2Read(std::uint8_t slave, std::uint8_t* out, int length);

    // --- serial flash ------------------------------------------------------------------------

    std::uint32_t getSerialFlashType();
    bool readSFID(std::uint8_t command, int dummyBytes, int idForm);
    bool getSFID(std::uint8_t& manufacturer, std::uint8_t& memoryType, std::uint8_t& capacity, int dummyBytes,
                 int idForm, std::uint8_t command);

    bool sfReads(std::uint32_t address, std::uint8_t* out, std::uint32_t length);
    bool sfWrites(std::uint32_t address, const std::uint8_t* data, std::uint32_t length);
    // Reads with a check of every chunk at a multiple of `stride` (the remainder at the end is
    // checked too); `out` may be null when only the check matters.
    bool sfReads(std::uint32_t address, std::uint8_t* out, std::uint32_t length, const ChunkCheck& chunkCheck,
                 std::uint32_t stride);
    bool sfWrites(std::uint32_t address, const std::uint8_t* data, std::uint32_t length, const WriteProgress& progress,
                  std::uint32_t stride);
    bool xu3Read(std::uint32_t address, std::uint8_t* out, std::uint32_t count);
    bool xu3Write(std::uint32_t address, const std::uint8_t* data, std::uint32_t count);
    bool xu6Read(std::uint32_t address, std::uint8_t* out, std::uint32_t count);
    bool xu6Write(std::uint32_t address, const std::uint8_t* data, std::uint32_t count);
    bool setReadXU6(std::uint32_t start, std::uint32_t total, std::uint32_t chunk, bool flagA = false,
                    bool flagB = false);
    bool setWriteXU6(std::uint32_t start, std::uint32_t total, std::uint32_t chunk, bool flagA = false,
                     bool flagB = false);
    bool clearResForXu6();
    // The chunk size of bulk transfers: 64 through selector 6, else 8 through selector 3.
    std::uint32_t bulkChunkSize() const;

    bool waitReadySF();
    bool regWriteToSF(std::uint8_t byte);
    bool regReadFromSF(std::uint8_t& byte);
    bool readStatusRegsSF(std::uint8_t* out, int count);
    bool writeStatusRegsSF(bool clear, int count);
    bool waitWriteFinishWIP();
    bool customReadSF(std::uint32_t address, std::uint8_t* out, std::uint32_t length);
    bool customWriteSF(std::uint32_t address, const std::uint8_t* data, std::uint32_t length);

    bool setSectorSize(std::uint32_t size, std::uint8_t eraseCommand);
    bool setBlockSize(std::uint32_t size, std::uint8_t eraseCommand);
    bool setStatusRegBitWP(std::uint8_t mask, std::uint8_t readStatus, std::uint8_t writeStatus,
                           std::uint8_t writeEnable, std::uint8_t value5F5, std::uint8_t sixth);

    bool setWriteProtectedSF(bool writable, int statusCount);
    bool byPassFirstFrame();
    bool addrEraseSF(std::uint32_t address, std::uint8_t command);
    bool addrEraseSF(std::uint32_t address, std::uint32_t length);
    bool sectorEraseSF(std::uint32_t address, std::uint8_t command) { return addrEraseSF(address, command); }
    bool blockEraseSF(std::uint32_t address, std::uint8_t command) { return addrEraseSF(address, command); }
    bool chipEraseSF(std::uint8_t command);

    // The indirect SPI controller of the chip with ROM index 38.
    bool isSupportAIFlow() const { return romInfo.romIndex == 38; }
    bool tryLockSFC();
    bool lockSFC();
    bool unlockSFC();
    bool aiSpiDirectAccess(bool direct);
    bool aiSpiIndirCtrl(int mode, std::uint8_t command, std::uint32_t address, int addressLength, std::uint8_t* data,
                        std::uint32_t dataLength);
    bool aiSpiReceive(std::uint8_t* out, std::uint32_t count);
    bool aiSpiTransmit(const std::uint8_t* data, std::uint32_t count);
    bool aiSpiGetStatus();
    bool aiSpiWrEnWidthChkWEL();
    bool aiSpiSetWriteEnable();
    bool aiSpiSetWriteProtect(bool writable);
    bool sfChipEraseByAIByFlash(std::uint8_t command);

    bool regSFAccess(OperationType kind, std::uint32_t address, std::uint8_t* data, std::uint32_t length);

    // --- parameter table, version and burn ---------------------------------------------------

    bool getParamTableAddr(std::uint32_t& start, std::uint32_t& length, std::uint32_t& crcBase, bool& isCmnP,
                           const std::uint8_t* image, std::uint32_t imageLength);
    bool getDevDescriptBuf(int slot, const std::uint8_t* image, std::uint32_t imageLength, std::uint32_t start,
                           char* out, std::uint32_t outLength, bool isCmnP);
    // Writes one slot into `buffer`, which holds the firmware from `bufferBase` on; false when
    // the slot does not lie inside the buffer.
    static bool setDevDescriptBuf(int slot, std::uint8_t* buffer, std::uint32_t bufferBase, std::uint32_t bufferLength,
                                  std::uint32_t start, const void* text, std::uint32_t textLength, bool isCmnP);
    static std::uint16_t checkCRC(const std::uint8_t* data, std::uint32_t length);
    bool setDevDescriptor(const scDevDescriptor_t* descriptor, const std::uint8_t* image, std::uint32_t imageLength);
    static bool getVersionBufAddr(const std::uint8_t* romVersion, std::uint16_t chipId, std::uint32_t& address);
    bool getVersion(const std::uint8_t* image, std::uint32_t imageLength, std::uint8_t* out, std::uint32_t outLength);
    bool burnerFW(const scDevDescriptor_t* descriptor, const std::uint8_t* image, std::uint32_t length,
                  ProgressCallback progress, void* userData, bool fullVerify);

    // --- state -------------------------------------------------------------------------------

    std::uint32_t lastError = 0;
    RomInfo romInfo;
    scDevice_t device;
    std::uint16_t chipId = 0;
    std::array<std::uint8_t, 8> romVersion = {};
    bool i2cBlock8600 = false;
    bool flashViaXu6 = false;
    bool xu6ExactLength = false;
    std::uint32_t sectorSize = 4096;
    std::uint8_t sectorEraseCmd = 0x20;
    std::uint32_t blockSize = 65536;
    std::uint8_t blockEraseCmd = 0xD8;
    bool saved8001Valid = false;
    std::uint8_t saved8001 = 0;
    bool saved1200Valid = false;
    std::uint8_t saved1200 = 0;
    std::uint16_t sfTableRow = 0;
    std::uint8_t sfCmdSet = 0;
    std::uint32_t sfType = 0;
    std::uint8_t wpGpioMask = 0xFF;
    std::uint8_t cmdReadStatus = 0x05;
    std::uint8_t cmdWriteStatus = 0x01;
    std::uint8_t cmdWriteEnable = 0x06;
    std::uint8_t wpCmd5F5 = 0x02;

    // The allocation of the burn's working copy; null when there is no room. Tests replace it to
    // see the burn fail cleanly.
    using WorkingCopyAllocator = std::function<std::unique_ptr<std::uint8_t[]>(std::size_t)>;
    static void setWorkingCopyAllocator(WorkingCopyAllocator allocator);

    // Codes of `lastError`.
    static constexpr std::uint32_t kErrorNoMemory = 6;
    static constexpr std::uint32_t kErrorVerify = 9;

private:
    // Patches the requested slots of a firmware held in `buffer` (from `bufferBase` on) and
    // stores the CRC recomputed over the table; `read` supplies the bytes the CRC covers.
    static bool patchDescriptor(const scDevDescriptor_t& descriptor, std::uint8_t* buffer, std::uint32_t bufferBase,
                                std::uint32_t bufferLength, const ParameterTableLocation& table,
                                std::uint32_t tableBase,
                                const std::function<bool(std::uint32_t, std::uint8_t*, std::uint32_t)>& read);
    std::uint16_t reg(int slotIndex) const { return romInfo.regs[static_cast<std::size_t>(slotIndex)]; }
    bool romIndexIn(std::initializer_list<std::uint32_t> indexes) const;
    bool setRegisterBit(std::uint16_t address, int bit, bool on);
    bool probeGpioBit(int bit, bool& set);
    bool refineSharedRom(std::uint8_t* record, std::uint8_t siblingChip, std::uint32_t siblingIndex, bool probeBit4);
    bool sendSpiByte(std::uint8_t byte);
    bool sendSpiBytes(std::initializer_list<std::uint8_t> bytes);
    bool flashManual(bool on);
    bool flashSelect(bool selected);
    bool saveIndirectSpiRegisters();
    void tryLockSFCRepeatedly();
    bool aiSpiReadStatus(std::uint8_t& status);
    bool waitIndirectDone();
    // Waits until the FIFO status bits of `notReady` clear (bit 2 empty, bit 1 full).
    bool waitIndirectFifo(std::uint8_t notReady);
    bool bulkTransfer(bool read, std::uint32_t address, std::uint8_t* buffer, std::uint32_t length,
                      const WriteProgress& progress, std::uint32_t stride);
    bool i2cTransfer(bool read, std::uint8_t slave, const std::uint8_t* data, std::uint8_t* out, int length);
    bool i2cTransfer8600(bool read, std::uint16_t block, std::uint8_t slave, const std::uint8_t* data,
                         std::uint8_t* out, int length);
    bool addressInRange(std::uint32_t address, std::uint32_t length) const;

    std::unique_ptr<platform::UvcTransport> usbInterface_;
    bool rawAccessAllowed_ = true;
};

} // namespace pexon
