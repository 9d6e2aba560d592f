// The serial-flash operations of Camera: identification of the flash part, bulk transfers
// through the vendor unit, single SPI transactions through the chip's flash controller, write
// protection and erase. The indirect SPI controller of the newest chip is in CameraIndirectSpi.cpp.
#include "camera/chips/pexon/Camera.h"

#include "platform/core/Clock.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pexon {

namespace {

constexpr std::uint8_t kPageProgram = 0x02;
constexpr std::uint8_t kReadData = 0x03;
constexpr std::uint8_t kReadStatus2 = 0x35;
constexpr std::uint8_t kReadStatus3 = 0x15;
constexpr std::uint8_t kWriteStatus2 = 0x31;
constexpr std::uint8_t kWriteStatus3 = 0x11;
constexpr std::uint8_t kContinuationCode = 0x7F;
// Protecting writes 0x8C: block-protect bits 2 and 3 and the status-register lock (bit 7).
constexpr std::uint8_t kProtectedStatus = 0x8C;
constexpr std::uint8_t kBlockProtectBits = 0x1C;
constexpr std::uint32_t kPageSize = 256;
constexpr int kMaxStatusRegisters = 3;

// The identification commands in the order tried: JEDEC id, then the legacy ids.
struct IdAttempt {
    std::uint8_t command;
    int dummyBytes;
    int idForm;
};
constexpr IdAttempt kIdAttempts[] = {{0x9F, 0, 2}, {0x15, 0, 1}, {0x90, 3, 1}, {0xAB, 3, 1}};

std::uint8_t bankControl(std::uint32_t address, std::uint32_t count)
{
    const std::uint32_t bank = address < 0x10000 ? 0 : address < 0x20000 ? 1 : address < 0x30000 ? 2 : 3;
    return static_cast<std::uint8_t>((count & 0x0F) | (bank << 4));
}

void sleepMs(std::int64_t delayMs)
{
    platform::Clock::instance().sleepMs(delayMs);
}

} // namespace

// --- flash controller primitives ---------------------------------------------------------------

bool Camera::flashManual(bool on)
{
    return regWrite(reg(slot::kFlashMode), on ? 1 : 0);
}

bool Camera::flashSelect(bool selected)
{
    return regWrite(reg(slot::kFlashChipSelect), selected ? 0 : 1);
}

bool Camera::waitReadySF()
{
    for (int poll = 0; poll < kReadyPolls; ++poll) {
        std::uint8_t ready = 0;
        if (!regRead(reg(slot::kFlashReady), ready)) return false;
        if (ready & 0x01) return true;
        sleepMs(kPollPauseMs);
    }
    return false;
}

bool Camera::regWriteToSF(std::uint8_t byte)
{
    return regWrite(reg(slot::kFlashDataOut), byte) && regWrite(reg(slot::kFlashTrigger), 1) && waitReadySF();
}

bool Camera::regReadFromSF(std::uint8_t& byte)
{
    return regWrite(reg(slot::kFlashDataIn), 0) && regWrite(reg(slot::kFlashTrigger), 2) && waitReadySF() &&
           regRead(reg(slot::kFlashDataIn), byte);
}

bool Camera::sendSpiBytes(std::initializer_list<std::uint8_t> bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [this](std::uint8_t byte) { return regWriteToSF(byte); });
}

bool Camera::waitWriteFinishWIP()
{
    for (int poll = 0; poll < kWriteFinishPolls; ++poll) {
        std::uint8_t status = 0;
        if (!flashSelect(true) || !regWriteToSF(cmdReadStatus) || !regReadFromSF(status)) return false;
        if ((status & 0x01) == 0) return flashSelect(false);
        sleepMs(kPollPauseMs);
    }
    return false;
}

// --- identification ----------------------------------------------------------------------------

bool Camera::readSFID(std::uint8_t command, int dummyBytes, int idForm)
{
    const bool indirect = isSupportAIFlow();
    std::uint8_t answer[4] = {};
    if (indirect) {
        tryLockSFCRepeatedly();
        const bool read = dummyBytes <= 4 && aiSpiIndirCtrl(2, command, 0, dummyBytes, answer, sizeof answer);
        (void)unlockSFC(); // the lock goes back to the camera's firmware whatever happened
        if (!read) return false;
    } else {
        if (!flashManual(true) || !flashSelect(true) || !regWriteToSF(command)) return false;
        for (int dummy = 0; dummy < dummyBytes; ++dummy) {
            if (!regWriteToSF(0x00)) return false;
        }
    }

    std::size_t received = 0;
    const auto receive = [&](std::uint8_t& byte) {
        if (indirect) {
            if (received >= sizeof answer) return false;
            byte = answer[received++];
            return true;
        }
        if (received++ != 0) return regReadFromSF(byte);
        // The first byte is taken whatever the ready wait says: some parts answer before the
        // controller reports ready.
        if (!regWrite(reg(slot::kFlashDataIn), 0) || !regWrite(reg(slot::kFlashTrigger), 2)) return false;
        (void)waitReadySF();
        return regRead(reg(slot::kFlashDataIn), byte);
    };

    std::uint8_t manufacturer = 0, memoryType = 0, capacity = 0xFF;
    if (!receive(manufacturer)) return false;
    if (manufacturer == kContinuationCode && !receive(manufacturer)) return false;
    if (!receive(memoryType)) return false;
    if (idForm == 2 && !receive(capacity)) return false;
    romInfo.sfId = {manufacturer, memoryType, capacity};
    return indirect || flashManual(false);
}

std::uint32_t Camera::getSerialFlashType()
{
    for (const IdAttempt& attempt : kIdAttempts) {
        if (!readSFID(attempt.command, attempt.dummyBytes, attempt.idForm)) continue;
        const auto& id = romInfo.sfId;
        sfTableRow = 0;
        for (std::size_t row = 1; row < RomInfo::sfLibID.size(); ++row) {
            const SerialFlashId& entry = RomInfo::sfLibID[row];
            if (entry.manufacturer == id[0] && (entry.memoryType == 0xFF || entry.memoryType == id[1]) &&
                (entry.capacity == 0xFF || entry.capacity == id[2])) {
                sfTableRow = static_cast<std::uint16_t>(row);
                break;
            }
        }
        sfCmdSet = RomInfo::sfLibID[sfTableRow].commandSet;
        sfType = RomInfo::sfLibID[sfTableRow].typeCode;
        if (sfType != 0) return sfType;
    }
    return 0;
}

bool Camera::getSFID(std::uint8_t& manufacturer, std::uint8_t& memoryType, std::uint8_t& capacity, int dummyBytes,
                     int idForm, std::uint8_t command)
{
    bool obtained = false;
    if (dummyBytes != 0 || idForm != 0 || command != 0)
        obtained = readSFID(command, dummyBytes, idForm);
    else
        obtained = getSerialFlashType() != 0;
    if (obtained) {
        manufacturer = romInfo.sfId[0];
        memoryType = romInfo.sfId[1];
        capacity = romInfo.sfId[2];
    }
    return obtained;
}

// --- bulk transfers ----------------------------------------------------------------------------

std::uint32_t Camera::bulkChunkSize() const
{
    return flashViaXu6 || xu6ExactLength ? kXu6Chunk : kXu3Chunk;
}

bool Camera::addressInRange(std::uint32_t address, std::uint32_t length) const
{
    const std::uint64_t end = std::uint64_t{address} + length;
    if (end > 0x100000000ull) return false;
    return bulkChunkSize() == kXu6Chunk || end <= kXu3AddressLimit;
}

bool Camera::xu3Read(std::uint32_t address, std::uint8_t* out, std::uint32_t count)
{
    if (out == nullptr || count > kXu3Chunk || std::uint64_t{address} + count > kXu3AddressLimit) return false;
    std::uint8_t packet[11] = {static_cast<std::uint8_t>(address & 0xFF),
                               static_cast<std::uint8_t>((address >> 8) & 0xFF),
                               static_cast<std::uint8_t>(bankControl(address, count) | 0x80)};
    if (!controlTransfer(kSetRequestType, kSetCur, kSelectorFlash, kUnit, packet, sizeof packet)) return false;
    std::uint8_t answer[11] = {};
    if (!controlTransfer(kGetRequestType, kGetCur, kSelectorFlash, kUnit, answer, sizeof answer)) return false;
    std::memcpy(out, answer + 3, count);
    return true;
}

bool Camera::xu3Write(std::uint32_t address, const std::uint8_t* data, std::uint32_t count)
{
    if (data == nullptr || count > kXu3Chunk || std::uint64_t{address} + count > kXu3AddressLimit) return false;
    // An erased flash already holds 0xFF: such bytes need no transfer.
    if (std::all_of(data, data + count, [](std::uint8_t byte) { return byte == 0xFF; })) return true;
    std::uint8_t packet[11] = {static_cast<std::uint8_t>(address & 0xFF),
                               static_cast<std::uint8_t>((address >> 8) & 0xFF), bankControl(address, count)};
    std::memcpy(packet + 3, data, count);
    return controlTransfer(kSetRequestType, kSetCur, kSelectorFlash, kUnit, packet, sizeof packet);
}

bool Camera::xu6Read(std::uint32_t /*address*/, std::uint8_t* out, std::uint32_t count)
{
    if (out == nullptr || count > kXu6Chunk) return false;
    std::uint8_t answer[kXu6Chunk] = {};
    const auto length = static_cast<std::uint16_t>(xu6ExactLength ? count : kXu6Chunk);
    if (!controlTransfer(kGetRequestType, kGetCur, kSelectorFlashBlock, kUnit, answer, length)) return false;
    std::memcpy(out, answer, count);
    return true;
}

bool Camera::xu6Write(std::uint32_t /*address*/, const std::uint8_t* data, std::uint32_t count)
{
    if (data == nullptr || count > kXu6Chunk) return false;
    std::uint8_t packet[kXu6Chunk] = {};
    std::memcpy(packet, data, count);
    const auto length = static_cast<std::uint16_t>(xu6ExactLength ? count : kXu6Chunk);
    return controlTransfer(kSetRequestType, kSetCur, kSelectorFlashBlock, kUnit, packet, length);
}

bool Camera::clearResForXu6()
{
    for (std::uint16_t address = 0x0337; address <= 0x033E; ++address) {
        if (!regWrite(address, 0)) return false;
    }
    return regWrite(0x0335, 0);
}

namespace {

// The 64-byte set-up of a selector-6 block transfer.
void fillXu6Setup(std::uint8_t* packet, std::uint32_t start, std::uint32_t total, std::uint32_t chunk,
                  std::uint8_t mode, bool exactLength)
{
    const std::uint32_t end = start + total;
    for (int index = 0; index < 4; ++index) {
        packet[index] = static_cast<std::uint8_t>(start >> (8 * index));
        packet[6 + index] = static_cast<std::uint8_t>(end >> (8 * index));
    }
    packet[4] = mode;
    packet[5] = static_cast<std::uint8_t>(chunk & 0xFF);
    packet[10] = 0x0B;
    packet[11] = 0x01;
    packet[12] = exactLength ? static_cast<std::uint8_t>(chunk >> 8) : 0;
}

} // namespace

bool Camera::setReadXU6(std::uint32_t start, std::uint32_t total, std::uint32_t chunk, bool flagA, bool flagB)
{
    if (!xu6ExactLength && !clearResForXu6()) return false;
    const auto flags = static_cast<std::uint8_t>(xu6ExactLength ? ((flagA << 1) | flagB) : 0);
    std::uint8_t packet[kXu6Chunk] = {};
    fillXu6Setup(packet, start, total, chunk, static_cast<std::uint8_t>(0x80 | flags), xu6ExactLength);
    return controlTransfer(kSetRequestType, kSetCur, kSelectorFlashBlock, kUnit, packet, sizeof packet);
}

bool Camera::setWriteXU6(std::uint32_t start, std::uint32_t total, std::uint32_t chunk, bool flagA, bool flagB)
{
    if (!xu6ExactLength && !clearResForXu6()) return false;
    const auto flags = static_cast<std::uint8_t>(xu6ExactLength ? ((flagA << 1) | flagB) : 0);
    std::uint8_t packet[kXu6Chunk] = {};
    fillXu6Setup(packet, start, total, chunk, flags, xu6ExactLength);
    return controlTransfer(kSetRequestType, kSetCur, kSelectorFlashBlock, kUnit, packet, sizeof packet);
}

bool Camera::bulkTransfer(bool read, std::uint32_t address, std::uint8_t* buffer, std::uint32_t length,
                          const WriteProgress& progress, std::uint32_t stride)
{
    if (buffer == nullptr || !addressInRange(address, length)) return false;
    (void)setControlSCK_SF(); // the transfer may still work at the clock the camera runs at
    const std::uint32_t chunk = bulkChunkSize();
    const bool viaXu6 = chunk == kXu6Chunk;
    const auto setup = [&](std::uint32_t start, std::uint32_t total, std::uint32_t size) {
        if (!viaXu6) return true;
        return read ? setReadXU6(start, total, size) : setWriteXU6(start, total, size);
    };
    const auto move = [&](std::uint32_t offset, std::uint32_t count) {
        const std::uint32_t at = address + offset;
        if (viaXu6) return read ? xu6Read(at, buffer + offset, count) : xu6Write(at, buffer + offset, count);
        return read ? xu3Read(at, buffer + offset, count) : xu3Write(at, buffer + offset, count);
    };

    const std::uint32_t whole = length - length % chunk;
    if (whole != 0 && !setup(address, whole, chunk)) return false;
    for (std::uint32_t offset = 0; offset < whole; offset += chunk) {
        if (!move(offset, chunk)) return false;
        if (progress && stride != 0 && offset % stride == 0) progress(offset);
    }
    const std::uint32_t rest = length - whole;
    if (rest == 0) return true;
    return setup(address + whole, rest, rest) && move(whole, rest);
}

bool Camera::sfReads(std::uint32_t address, std::uint8_t* out, std::uint32_t length)
{
    return bulkTransfer(true, address, out, length, {}, 0);
}

bool Camera::sfWrites(std::uint32_t address, const std::uint8_t* data, std::uint32_t length)
{
    // The transfer only reads from the buffer when it writes.
    return bulkTransfer(false, address, const_cast<std::uint8_t*>(data), length, {}, 0);
}

bool Camera::sfWrites(std::uint32_t address, const std::uint8_t* data, std::uint32_t length,
                      const WriteProgress& progress, std::uint32_t stride)
{
    return bulkTransfer(false, address, const_cast<std::uint8_t*>(data), length, progress, stride);
}

bool Camera::sfReads(std::uint32_t address, std::uint8_t* out, std::uint32_t length, const ChunkCheck& chunkCheck,
                     std::uint32_t stride)
{
    if (stride == 0 || !addressInRange(address, length)) return false;
    (void)setControlSCK_SF();
    const std::uint32_t chunk = bulkChunkSize();
    const bool viaXu6 = chunk == kXu6Chunk;
    std::uint8_t scratch[kXu6Chunk] = {};
    const auto readChunk = [&](std::uint32_t offset, std::uint32_t count) {
        std::memset(scratch, 0, sizeof scratch);
        const std::uint32_t at = address + offset;
        if (!(viaXu6 ? xu6Read(at, scratch, count) : xu3Read(at, scratch, count))) return false;
        if (chunkCheck && !chunkCheck(offset, scratch, count)) return false;
        if (out != nullptr) std::memcpy(out + offset, scratch, count);
        return true;
    };

    const std::uint32_t whole = length - length % chunk;
    if (viaXu6 && whole != 0 && stride == chunk && !setReadXU6(address, whole, chunk)) return false;
    for (std::uint32_t offset = 0; offset < whole; offset += chunk) {
        if (offset % stride != 0) continue;
        if (viaXu6 && stride != chunk && !setReadXU6(address + offset, chunk, chunk)) return false;
        if (!readChunk(offset, chunk)) return false;
    }
    // The bytes after the last whole chunk are checked like the others: a difference there
    // would otherwise pass a verification unseen.
    const std::uint32_t rest = length - whole;
    if (rest == 0) return true;
    if (viaXu6 && !setReadXU6(address + whole, rest, rest)) return false;
    return readChunk(whole, rest);
}

// --- byte-wise access through the flash controller ---------------------------------------------

bool Camera::sendSpiByte(std::uint8_t byte)
{
    return regWrite(reg(slot::kFlashDataOut), byte) && enableAsicRegBit(reg(slot::kFlashTrigger), 0) && waitReadySF();
}

bool Camera::customReadSF(std::uint32_t address, std::uint8_t* out, std::uint32_t length)
{
    if (out == nullptr) return false;
    if (!enableAsicRegBit(reg(slot::kFlashMode), 0) || !disableAsicRegBit(reg(slot::kFlashChipSelect), 0) ||
        !regWrite(reg(slot::kFlashCommandShadow), kReadData) || !regWrite(reg(slot::kFlashDataOut), kReadData) ||
        !enableAsicRegBit(reg(slot::kFlashTrigger), 0))
        return false;
    for (int index = 0; index < 3; ++index) {
        const auto byte = static_cast<std::uint8_t>(address >> (16 - 8 * index));
        if (!regWrite(static_cast<std::uint16_t>(reg(slot::kFlashAddressShadow) + index), byte) || !sendSpiByte(byte))
            return false;
    }
    for (std::uint32_t index = 0; index < length; ++index) {
        if (!regWrite(reg(slot::kFlashDataIn), 0) || !enableAsicRegBit(reg(slot::kFlashTrigger), 1) || !waitReadySF() ||
            !regRead(reg(slot::kFlashDataIn), out[index]))
            return false;
    }
    return enableAsicRegBit(reg(slot::kFlashChipSelect), 0) && disableAsicRegBit(reg(slot::kFlashMode), 0);
}

bool Camera::customWriteSF(std::uint32_t address, const std::uint8_t* data, std::uint32_t length)
{
    if (data == nullptr) return false;
    const std::uint16_t chipSelect = reg(slot::kFlashChipSelect);
    const auto deselect = [&] { return enableAsicRegBit(chipSelect, 0); };
    const auto select = [&] { return disableAsicRegBit(chipSelect, 0); };
    if (!enableAsicRegBit(reg(slot::kFlashMode), 0) || !select() || !sendSpiByte(cmdWriteEnable) || !deselect())
        return false;
    std::uint32_t index = 0;
    while (index < length) {
        const std::uint32_t page = address + index;
        if (!select() || !sendSpiByte(cmdWriteEnable) || !deselect() || !select() || !sendSpiByte(kPageProgram) ||
            !sendSpiByte(static_cast<std::uint8_t>(page >> 16)) || !sendSpiByte(static_cast<std::uint8_t>(page >> 8)) ||
            !sendSpiByte(static_cast<std::uint8_t>(page)))
            return false;
        do {
            if (!sendSpiByte(data[index])) return false;
            ++index;
        } while (index < length && (address + index) % kPageSize != 0);
        // The page is not waited on: this path is for small patches, not for firmware.
        if ((address + index) % kPageSize == 0 && !deselect()) return false;
    }
    return deselect() && disableAsicRegBit(reg(slot::kFlashMode), 0);
}

// --- status registers and protection -----------------------------------------------------------

bool Camera::readStatusRegsSF(std::uint8_t* out, int count)
{
    if (count <= 0) return true;
    if (out == nullptr) return false;
    const std::uint8_t commands[kMaxStatusRegisters] = {cmdReadStatus, kReadStatus2, kReadStatus3};
    for (int index = 0; index < std::min(count, kMaxStatusRegisters); ++index) {
        if (!flashManual(true) || !flashSelect(true) || !regWriteToSF(commands[index]) || !regReadFromSF(out[index]) ||
            !flashSelect(false) || !flashManual(false))
            return false;
    }
    return true;
}

bool Camera::writeStatusRegsSF(bool clear, int count)
{
    const std::uint8_t commands[kMaxStatusRegisters] = {cmdWriteStatus, kWriteStatus2, kWriteStatus3};
    const std::uint8_t value = clear ? 0x00 : kProtectedStatus;
    for (int index = 0; index < std::min(count, kMaxStatusRegisters); ++index) {
        if (!flashManual(true) || !flashSelect(true) || !regWriteToSF(cmdWriteEnable) || !flashSelect(false) ||
            !waitWriteFinishWIP() || !flashSelect(true) || !sendSpiBytes({commands[index], value}) ||
            !flashSelect(false) || !waitWriteFinishWIP() || !flashManual(false))
            return false;
    }
    return true;
}

bool Camera::setSectorSize(std::uint32_t size, std::uint8_t eraseCommand)
{
    if (size == 0 || size % 4096 != 0) return false;
    sectorSize = size;
    sectorEraseCmd = eraseCommand;
    return true;
}

bool Camera::setBlockSize(std::uint32_t size, std::uint8_t eraseCommand)
{
    if (size == 0 || size % 4096 != 0) return false;
    blockSize = size;
    blockEraseCmd = eraseCommand;
    return true;
}

bool Camera::setStatusRegBitWP(std::uint8_t mask, std::uint8_t readStatus, std::uint8_t writeStatus,
                               std::uint8_t writeEnable, std::uint8_t value5F5, std::uint8_t /*sixth*/)
{
    wpGpioMask = mask;
    cmdReadStatus = readStatus;
    cmdWriteStatus = writeStatus;
    cmdWriteEnable = writeEnable;
    wpCmd5F5 = value5F5;
    return true;
}

bool Camera::byPassFirstFrame()
{
    const auto zero = [this](std::uint16_t first, std::uint16_t last) {
        for (std::uint16_t address = first; address <= last; ++address) {
            if (!regWrite(address, 0)) return false;
        }
        return true;
    };
    if (romIndexIn({30, 32, 33, 34, 35, 36, 37, 38, 40})) {
        if (!regWrite(0x0A00, 1)) return false;
        if (romInfo.romIndex == 30) return zero(0x02FF, 0x0302);
        if (!zero(0x0608, 0x060B)) return false;
        if (romIndexIn({37, 38, 40})) return regWriteMask(0x8240, 0x70, 0) && regWriteMask(0x8244, 0x70, 0);
        return true;
    }
    if (romInfo.romIndex == 31) return regWrite(0x05FF, 0x5A) && regWrite(0x0A00, 1) && regWrite(0x0A0A, 1);
    return true;
}

bool Camera::setWriteProtectedSF(bool writable, int statusCount)
{
    if (writable) (void)byPassFirstFrame(); // the flash may be unlocked without it on most ROMs

    if (isSupportAIFlow()) {
        std::uint8_t status = 0;
        (void)aiSpiReadStatus(status); // read before and after for the controller's own sake
        const bool changed = aiSpiSetWriteProtect(writable);
        (void)aiSpiReadStatus(status);
        return changed;
    }

    const std::uint8_t lock = writable ? 0x12 : 0x34;
    const std::uint8_t key = writable ? 0xED : 0x34;
    if (!regWrite(0x05F3, cmdWriteEnable) || !regWrite(0x05F5, wpCmd5F5) || !regWrite(0x05F8, lock) ||
        !regWrite(0x05F9, lock) || !regWrite(0x05FA, key) || !regWrite(0x05FB, key))
        return false;

    // Drive the write-protect pin high (a failed read writes the mask alone).
    for (const int gpio : {slot::kGpioOutputEnable, slot::kGpioOutput}) {
        std::uint8_t value = 0;
        if (!regRead(reg(gpio), value)) value = 0;
        if (!regWrite(reg(gpio), static_cast<std::uint8_t>(value | wpGpioMask))) return false;
    }
    if (romInfo.romIndex == 4 && (!enableAsicRegBit(0x17C1, 0) || !enableAsicRegBit(0x17C2, 0))) return false;

    std::uint8_t status = 0;
    if (writable) {
        return writeStatusRegsSF(true, statusCount) && readStatusRegsSF(&status, 1) &&
               (status & kBlockProtectBits) == 0;
    }
    if (!writeStatusRegsSF(false, 1) || !readStatusRegsSF(&status, 1)) return false;
    // Protected when the block-protect bits written read back set.
    constexpr std::uint8_t written = kProtectedStatus & kBlockProtectBits;
    if ((status & written) != written) return false;
    return regWriteMask(reg(slot::kGpioOutput), wpGpioMask, 0);
}

// --- erase -------------------------------------------------------------------------------------

bool Camera::addrEraseSF(std::uint32_t address, std::uint8_t command)
{
    if (isSupportAIFlow()) {
        if (!saveIndirectSpiRegisters()) return false;
        tryLockSFCRepeatedly();
        std::uint8_t status = 0;
        (void)aiSpiWrEnWidthChkWEL(); // the erase command tells whether the flash took it
        (void)aiSpiReadStatus(status);
        const bool sent = aiSpiIndirCtrl(0, command, address, 3, nullptr, 0);
        if (sent) (void)aiSpiGetStatus();
        (void)unlockSFC();
        return sent;
    }
    return flashManual(true) && flashSelect(true) && regWriteToSF(cmdWriteEnable) && flashSelect(false) &&
           flashSelect(true) &&
           sendSpiBytes({command, static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 8),
                         static_cast<std::uint8_t>(address)}) &&
           flashSelect(false) && waitWriteFinishWIP() && flashManual(false);
}

bool Camera::addrEraseSF(std::uint32_t address, std::uint32_t length)
{
    if (length == 0) return true;
    const std::uint64_t end = std::uint64_t{address} + length;
    if (sectorSize == 0 || end > 0x100000000ull) return false;
    for (std::uint64_t sector = address - address % sectorSize; sector < end; sector += sectorSize) {
        if (!addrEraseSF(static_cast<std::uint32_t>(sector), sectorEraseCmd)) return false;
        sleepMs(kSectorErasePauseMs);
    }
    return true;
}

bool Camera::chipEraseSF(std::uint8_t command)
{
    if (isSupportAIFlow()) {
        if (!saveIndirectSpiRegisters()) return false;
        std::uint8_t status = 0;
        (void)aiSpiReadStatus(status);
        tryLockSFCRepeatedly();
        const bool erased = sfChipEraseByAIByFlash(command);
        (void)unlockSFC();
        return erased;
    }
    return flashManual(true) && flashSelect(true) && regWriteToSF(cmdWriteEnable) && flashSelect(false) &&
           flashSelect(true) && regWriteToSF(command) && flashSelect(false) && waitWriteFinishWIP() &&
           flashManual(false);
}

// --- the access of firmware views ---------------------------------------------------------------

bool Camera::regSFAccess(OperationType kind, std::uint32_t address, std::uint8_t* data, std::uint32_t length)
{
    if (data == nullptr) return false;
    switch (kind) {
        case REG_READ:
            return address <= 0xFFFF && regReads(static_cast<std::uint16_t>(address), data, length);
        case REG_WRITE:
            return address <= 0xFFFF && regWrites(static_cast<std::uint16_t>(address), data, length);
        case SF_READ:
            return sfReads(address, data, length);
        case SF_WRITE:
            return sfWrites(address, data, length);
    }
    return false;
}

} // namespace pexon
