#pragma once

#include "devices/uboot/UbootHidProtocol.h"
#include "devices/update/UpdateResult.h"
#include "platform/hid/RawHidHandle.h"

#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace firmware {
class FlashSession;
}

namespace uboot {

// The exchanges with an opened U-Boot HID boot loader, one command and its reply at a time, for
// the steps of the U-Boot flasher: zone init, CRC lists, erase, write, verify, reboot.
//
// A reply is awaited on the handle itself: each read blocks up to one try (1 s) and returns as
// soon as a report comes, so a prompt reply costs no time; the wait gives up after 3000 tries'
// worth of the platform clock, or at once when the run stops or the boot loader leaves. Reports
// shorter than a packet are passed over.
//
// Every failure is a StepResult with its context ("erase 0x10000: the boot loader answered status
// 3") and an error line in the log.
//
// Threads: the engine's worker (the thread running the step) only.
class UbootHidTransfer {
public:
    static constexpr std::int64_t kReplyTries = 3000;
    static constexpr std::int64_t kReplyTryMs = 1000;

    UbootHidTransfer(firmware::FlashSession& session, platform::RawHidHandleRef handle, CommunicationKey key);

    // Sends the zone-init command and reads the zone information from its reply.
    firmware::StepResult deviceUpdateZoneInit(const QByteArray& zoneName, std::uint8_t mode, ZoneInfo* info);
    // The boot loader's CRC of `blockCount` blocks of `blockSize` bytes from `address`, asked in
    // batches of at most 16 blocks.
    firmware::StepResult fetchChipCrcList(std::uint32_t address, std::size_t blockCount, std::uint32_t blockSize,
                                          std::vector<std::uint16_t>* crcList);
    // One erase command for `size` bytes at `address` (with the size's code).
    firmware::StepResult doEraseFlash(std::uint32_t address, std::uint32_t size);
    // Erases `size` bytes from `address`: one command for 256 bytes, else 4096-byte sectors.
    firmware::StepResult eraseFlash(std::uint32_t address, std::uint32_t size);
    // One write command of at most 41 bytes.
    firmware::StepResult doWriteFlash(const std::uint8_t* data, std::uint32_t address, std::uint32_t length);
    // Writes `length` bytes from `address` in pieces of at most 41 bytes, in order.
    firmware::StepResult writeFlash(const std::uint8_t* data, std::uint32_t address, std::uint32_t length);
    // The boot loader's CRCs of the blocks equal `expected`.
    firmware::StepResult ensureCrcMatch(const std::vector<std::uint16_t>& expected, std::uint32_t address,
                                        std::uint32_t blockSize);
    // Sends the reboot command; no reply is awaited.
    firmware::StepResult reboot();

private:
    firmware::StepResult makeCommand(std::uint8_t command, std::initializer_list<QByteArray> bodys);
    // Waits for the next reply (read_deice in the boot loader's own tools).
    firmware::StepResult readReply(Reply* reply);
    firmware::StepResult failed(const QString& context) const;

    firmware::FlashSession& session_;
    platform::RawHidHandleRef handle_;
    CommunicationKey key_;
};

} // namespace uboot
