#pragma once

#include <QByteArray>

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace sim {

// An SPI NOR serial flash as the camera chips in front of it see it, for the chip simulators.
//
// Two ways in: the SPI bus (select, exchange one byte each way, deselect), which the chips'
// flash controllers drive byte by byte, and the chip-side engine (read, program, erase), which
// the chips' own block transfers use.
//
// What the bus speaks:
// - identification: 0x9F answers manufacturer, memory type and capacity; 0x90 answers
//   manufacturer and device id after three address bytes; 0xAB the device id after three dummy
//   bytes. setAnswer() replaces or adds answers (an empty answer leaves the bus at 0xFF, like a
//   part that does not know the command);
// - status: 0x05, 0x35, 0x15 read status registers 1 to 3 (repeatedly while selected); 0x01
//   writes register 1 (and 2 with a second byte), 0x31 and 0x11 registers 2 and 3; 0x50 allows
//   the next status write without write enable;
// - 0x06 and 0x04 set and clear the write-enable latch (status bit 1);
// - 0x03 reads from a 24-bit address, 0x0B the same after one dummy byte;
// - 0x02 programs within one 256-byte page (the address wraps inside the page);
// - erases: 0x20 and 0xD7 a 4 KiB sector, 0x52 32 KiB, 0xD8 64 KiB, 0x60 and 0xC7 the chip.
// Program, erase and status writes take effect when the flash is deselected, need the
// write-enable latch, clear it, and leave the part busy (status bit 0) for setBusyReads() status
// reads; commands other than status reads are ignored while busy.
//
// Programming only clears bits (new = old AND data); erasing sets them to 0xFF. While any
// block-protect bit (status bits 2 to 4) is set, the whole array refuses program and erase.
//
// Threads: every member may be called from any thread.
class SpiNorFlash {
public:
    // A GigaDevice 4 Mbit part unless a test says otherwise.
    struct Identity {
        std::uint8_t manufacturer = 0xC8;
        std::uint8_t memoryType = 0x40;
        std::uint8_t capacity = 0x13;
        std::uint8_t deviceId = 0x12; // the legacy 0x90 and 0xAB answers
    };

    struct Erase {
        std::uint8_t command = 0;
        std::uint32_t address = 0;
    };

    static constexpr std::uint32_t kPageSize = 256;
    static constexpr std::uint8_t kBusy = 0x01;
    static constexpr std::uint8_t kWriteEnableLatch = 0x02;
    static constexpr std::uint8_t kBlockProtect = 0x1C;

    explicit SpiNorFlash(std::uint32_t size = 2 * 1024 * 1024);
    SpiNorFlash(std::uint32_t size, Identity identity);

    std::uint32_t size() const;

    // --- contents and the chip-side engine -------------------------------------------------

    // Bytes as stored (addresses wrap at the end of the array).
    QByteArray read(std::uint32_t address, std::uint32_t length) const;
    // Puts bytes in place as they are (test set-up, not a program: no protection, no AND).
    void load(std::uint32_t address, const QByteArray& bytes);
    // Programs bytes as a chip's block engine does (write enable, page programs); false when the
    // array is protected.
    bool program(std::uint32_t address, const QByteArray& bytes);
    bool erase(std::uint32_t address, std::uint32_t length);

    // --- the SPI bus -----------------------------------------------------------------------

    void select();
    void deselect();
    bool selected() const;
    // Clocks one byte out to the flash and returns the byte it clocked back.
    std::uint8_t exchange(std::uint8_t out);

    // --- status and behaviour --------------------------------------------------------------

    std::uint8_t status(int index) const; // registers 0 to 2, with the busy bit as read now
    void setStatus(int index, std::uint8_t value);
    // Status-1 bits that stay set whatever is written (a hardwired protection).
    void setStuckStatusBits(std::uint8_t mask);
    void setBusyReads(int reads);
    void setAnswer(std::uint8_t command, const QByteArray& answer, int leadingBytes = 0);

    // Every command byte that opened a selection, in order.
    std::vector<std::uint8_t> commands() const;
    std::vector<Erase> erases() const;
    int pagePrograms() const;
    void clearLog();

private:
    struct Answer {
        QByteArray bytes;
        int leadingBytes = 0;
    };

    void finishCommandLocked();
    bool writableLocked() const;
    void programLocked(std::uint32_t address, const QByteArray& bytes, bool wrapInPage);
    void eraseLocked(std::uint32_t address, std::uint32_t length);
    std::uint8_t statusLocked(int index) const;

    mutable std::mutex mutex_;
    std::vector<std::uint8_t> memory_;
    std::map<std::uint8_t, Answer> answers_;
    std::uint8_t status_[3] = {0, 0, 0};
    std::uint8_t stuck_ = 0;
    int busyReadsPerOperation_ = 1;
    int busyReadsLeft_ = 0;
    bool volatileStatusWrite_ = false;

    bool selected_ = false;
    bool hasCommand_ = false;
    std::uint8_t command_ = 0;
    int index_ = 0;
    std::uint32_t address_ = 0;
    QByteArray data_;

    std::vector<std::uint8_t> commands_;
    std::vector<Erase> erases_;
    int pagePrograms_ = 0;
};

} // namespace sim
