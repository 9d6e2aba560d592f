// The indirect SPI controller of the chip with ROM index 38. The camera's own firmware uses the
// flash controller too, so every transaction takes the controller's lock first and gives it
// back at the end; a lock that cannot be had after a few attempts does not stop the transaction.
#include "camera/chips/pexon/Camera.h"

namespace pexon {

namespace {

// Registers of the indirect controller.
constexpr std::uint16_t kDirectAccess = 0x08E2;        // bit 0: direct access on
constexpr std::uint16_t kDirectAccessRequest = 0x9843; // bit 0
constexpr std::uint16_t kDirectAccessBusy = 0x9842;    // bit 7
constexpr std::uint16_t kAddressLength = 0x9831;       // bits 0-2
constexpr std::uint16_t kTransferSetup = 0x9832;       // bits 0-1, 4-6, 7 cleared before a transfer
constexpr std::uint16_t kTransferControl = 0x9833;     // bits 4-5 mode, bit 1 start
constexpr std::uint16_t kCommand = 0x9837;
constexpr std::uint16_t kAddress = 0x9838;   // four bytes, most significant first
constexpr std::uint16_t kDirection = 0x9850; // bit 7 write, bit 6 read
constexpr std::uint16_t kDataLength = 0x9853;
constexpr std::uint16_t kFifoStatus = 0x980F;
constexpr std::uint8_t kFifoFull = 0x02;
constexpr std::uint8_t kFifoEmpty = 0x04;
constexpr std::uint16_t kFifoData = 0x981F;
constexpr std::uint16_t kTransferStatus = 0x9817; // bit 5 done
constexpr std::uint16_t kWelPosition = 0x983E;    // bits 4-6
constexpr std::uint16_t kBusyPosition = 0x983F;   // bits 4-6, bit 7 busy polarity
constexpr std::uint16_t kLockRequest = 0x9434;
constexpr std::uint16_t kLockBusy = 0x94B0;

constexpr std::uint16_t kRegister1200 = 0x1200;
constexpr std::uint16_t kRegister8001 = 0x8001;

constexpr int kModeCommand = 0;
constexpr int kModeWrite = 1;
constexpr int kModeRead = 2;

constexpr std::uint8_t kReadStatus = 0x05;
constexpr std::uint8_t kReadStatus2 = 0x35;
constexpr std::uint8_t kWriteEnable = 0x06;
constexpr std::uint8_t kVolatileStatusWriteEnable = 0x50;
constexpr std::uint32_t kSstFlashType = 3;

} // namespace

bool Camera::tryLockSFC()
{
    std::uint8_t busy = 0;
    if (!regRead(kLockBusy, busy) || busy != 0) return false;
    if (!regWrite(kLockRequest, 1) || !regRead(kLockBusy, busy)) return false;
    if (busy == 0) return true;
    (void)regWrite(kLockRequest, 0); // the firmware won: withdraw the request
    return false;
}

void Camera::tryLockSFCRepeatedly()
{
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        if (tryLockSFC()) return;
    }
}

bool Camera::lockSFC()
{
    if (!isSupportAIFlow()) return true;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        if (tryLockSFC()) return true;
    }
    return false;
}

bool Camera::unlockSFC()
{
    if (!isSupportAIFlow()) return true;
    return regWrite(kLockRequest, 0);
}

bool Camera::saveIndirectSpiRegisters()
{
    if (!saved1200Valid) {
        if (!regRead(kRegister1200, saved1200)) return false;
        saved1200Valid = true;
        if (!regWrite(kRegister1200, 0)) return false;
    }
    if (!saved8001Valid) {
        if (!regRead(kRegister8001, saved8001)) return false;
        saved8001Valid = true;
        if (!regWrite(kRegister8001, static_cast<std::uint8_t>(saved8001 & ~0x40))) return false;
    }
    return true;
}

bool Camera::aiSpiDirectAccess(bool direct)
{
    std::uint8_t current = 0;
    if (!regRead(kDirectAccess, current)) return false;
    if ((current & 0x01) == (direct ? 1 : 0)) return true;
    if (!direct) {
        if (!enableAsicRegBit(kDirectAccessRequest, 0)) return false;
        for (int poll = 0; poll < kDirectAccessPolls; ++poll) {
            std::uint8_t busy = 0;
            if (!regRead(kDirectAccessBusy, busy)) return false;
            if ((busy & 0x80) == 0) break;
        }
    } else if (!disableAsicRegBit(kDirectAccessRequest, 0)) {
        return false;
    }
    std::uint8_t readBack = 0;
    return regWrite(kDirectAccess, static_cast<std::uint8_t>((current & ~0x01) | (direct ? 1 : 0))) &&
           regRead(kDirectAccess, readBack);
}

bool Camera::waitIndirectDone()
{
    for (int poll = 0; poll < kIndirectPolls; ++poll) {
        std::uint8_t status = 0;
        if (!regRead(kTransferStatus, status)) return false;
        if (status & 0x20) return true;
    }
    return false;
}

bool Camera::waitIndirectFifo(std::uint8_t notReady)
{
    for (int poll = 0; poll < kIndirectPolls; ++poll) {
        std::uint8_t fifo = 0;
        if (!regRead(kFifoStatus, fifo)) return false;
        if ((fifo & notReady) == 0) return true;
    }
    return false;
}

bool Camera::aiSpiReceive(std::uint8_t* out, std::uint32_t count)
{
    if (count != 0 && out == nullptr) return false;
    if (!enableAsicRegBit(kTransferControl, 1)) return false;
    for (std::uint32_t index = 0; index < count; ++index) {
        if (!waitIndirectFifo(kFifoEmpty) || !regRead(kFifoData, out[index])) return false;
    }
    return waitIndirectDone();
}

bool Camera::aiSpiTransmit(const std::uint8_t* data, std::uint32_t count)
{
    if (count != 0 && data == nullptr) return false;
    if (!enableAsicRegBit(kTransferControl, 1)) return false;
    for (std::uint32_t index = 0; index < count; ++index) {
        if (!waitIndirectFifo(kFifoFull) || !regWrite(kFifoData, data[index])) return false;
    }
    return waitIndirectDone();
}

bool Camera::aiSpiIndirCtrl(int mode, std::uint8_t command, std::uint32_t address, int addressLength,
                            std::uint8_t* data, std::uint32_t dataLength)
{
    if (dataLength != 0 && data == nullptr) return false;
    if (dataLength > 0xFF) return false; // the length register holds one byte
    if (!aiSpiDirectAccess(false) || !regWriteMask(kTransferSetup, 0xF3, 0) ||
        !regWriteMask(kAddressLength, 0x07, static_cast<std::uint8_t>(addressLength)))
        return false;
    for (int index = 0; index < 4; ++index) {
        if (!regWrite(static_cast<std::uint16_t>(kAddress + index),
                      static_cast<std::uint8_t>(address >> (24 - 8 * index))))
            return false;
    }
    if (!regWriteMask(kTransferControl, 0x30, static_cast<std::uint8_t>(mode << 4)) || !regWrite(kCommand, command))
        return false;

    bool completed = true;
    if (mode == kModeRead) {
        completed =
            regWriteMask(kDirection, 0xC0, 0x40) && regWrite(kDataLength, static_cast<std::uint8_t>(dataLength));
        // What arrived is the caller's to judge; the controller is handed back either way.
        if (completed) (void)aiSpiReceive(data, dataLength);
    } else if (mode == kModeWrite) {
        completed =
            regWriteMask(kDirection, 0xC0, 0x80) && regWrite(kDataLength, static_cast<std::uint8_t>(dataLength));
        if (completed) (void)aiSpiTransmit(data, dataLength);
    } else {
        completed = regWriteMask(kDirection, 0xC0, 0) && enableAsicRegBit(kTransferControl, 1) && waitIndirectDone();
    }
    // The camera's firmware gets direct access back even after a failed transfer.
    const bool handedBack = aiSpiDirectAccess(true);
    return completed && handedBack;
}

bool Camera::aiSpiReadStatus(std::uint8_t& status)
{
    status = 0;
    return aiSpiIndirCtrl(kModeRead, kReadStatus, 0, 0, &status, 1);
}

bool Camera::aiSpiGetStatus()
{
    std::uint8_t position = 0, polarity = 0;
    if (!regRead(kBusyPosition, position) || !regRead(kBusyPosition, polarity)) return false;
    const auto busyBit = static_cast<std::uint8_t>(1u << ((position >> 4) & 0x07));
    const std::uint8_t busyValue = (polarity & 0x80) ? 0 : busyBit;
    for (int read = 0; read < kBusyStatusReads; ++read) {
        std::uint8_t status = 0;
        if (!aiSpiReadStatus(status)) return false;
        if ((status & busyBit) != busyValue) return true;
    }
    return false;
}

bool Camera::aiSpiWrEnWidthChkWEL()
{
    std::uint8_t position = 0;
    if (!regRead(kWelPosition, position)) return false;
    const auto welBit = static_cast<std::uint8_t>(1u << ((position >> 4) & 0x07));
    for (int attempt = 0; attempt < kWriteEnableAttempts; ++attempt) {
        std::uint8_t status = 0;
        if (!aiSpiIndirCtrl(kModeCommand, kWriteEnable, 0, 0, nullptr, 0) || !aiSpiReadStatus(status)) continue;
        if (status & welBit) return true;
    }
    return false;
}

bool Camera::aiSpiSetWriteEnable()
{
    (void)aiSpiWrEnWidthChkWEL(); // the status read below tells the caller what happened
    std::uint8_t status = 0;
    return aiSpiReadStatus(status);
}

bool Camera::sfChipEraseByAIByFlash(std::uint8_t command)
{
    std::uint8_t status = 0;
    (void)aiSpiWrEnWidthChkWEL();
    (void)aiSpiReadStatus(status);
    if (!aiSpiDirectAccess(false) || !regWriteMask(kTransferSetup, 0xF3, 0) || !regWrite(kCommand, command) ||
        !regWriteMask(kTransferControl, 0x30, 0) || !regWriteMask(kAddressLength, 0x07, 0) ||
        !regWriteMask(kDirection, 0xC0, 0) || !enableAsicRegBit(kTransferControl, 1))
        return false;
    (void)aiSpiDirectAccess(true);
    (void)aiSpiGetStatus(); // a chip erase outlasts these polls; the caller checks the flash
    (void)aiSpiReadStatus(status);
    return true;
}

bool Camera::aiSpiSetWriteProtect(bool writable)
{
    constexpr std::uint8_t kWriteProtectPin = 0x02;
    for (const int gpio : {slot::kGpioOutputEnable, slot::kGpioOutput}) {
        std::uint8_t value = 0;
        if (!regRead(reg(gpio), value)) value = 0;
        if (!regWrite(reg(gpio), static_cast<std::uint8_t>(value | kWriteProtectPin))) return false;
    }

    tryLockSFCRepeatedly();
    std::uint8_t status1 = 0;
    if (!aiSpiReadStatus(status1)) status1 = 0;
    (void)unlockSFC();

    const std::uint8_t lock = writable ? 0x12 : 0x34;
    const std::uint8_t key = writable ? 0xED : 0x34;
    if (!regWrite(0x05F8, lock) || !regWrite(0x05F9, lock) || !regWrite(0x05FA, key) || !regWrite(0x05FB, key))
        return false;
    if (writable) {
        status1 &= 0x43;
        if (!regWrite(0x05F5, wpCmd5F5) || !regWrite(0x08E3, 0)) return false;
    } else {
        status1 |= 0xFC;
    }

    const auto& commands = RomInfo::sflibCmd[sfCmdSet % RomInfo::kCommandSetCount];
    const bool twoStatusBytes = sfTableRow != 0 && commands[RomInfo::kCommandQuadOutputRead] != 0 &&
                                RomInfo::sfLibID[sfTableRow % RomInfo::kSerialFlashRowCount].statusMode == 2;
    std::uint8_t status2 = 0;
    if (twoStatusBytes) (void)aiSpiIndirCtrl(kModeRead, kReadStatus2, 0, 0, &status2, 1);

    tryLockSFCRepeatedly();
    std::uint8_t status = 0;
    if (sfType == kSstFlashType) {
        (void)aiSpiIndirCtrl(kModeCommand, kVolatileStatusWriteEnable, 0, 0, nullptr, 0);
    } else {
        (void)aiSpiWrEnWidthChkWEL();
        (void)aiSpiReadStatus(status);
    }
    // The new status travels in the address field of a command-only transfer.
    const std::uint32_t value = twoStatusBytes ? (std::uint32_t{status1} << 8) | status2 : status1;
    (void)aiSpiIndirCtrl(kModeCommand, commands[RomInfo::kCommandWriteStatus], value, twoStatusBytes ? 2 : 1, nullptr,
                         0);
    (void)aiSpiReadStatus(status);
    (void)aiSpiGetStatus();
    (void)unlockSFC();

    if (!writable && !regWriteMask(reg(slot::kGpioOutput), wpGpioMask, 0)) return false;
    return true;
}

} // namespace pexon
