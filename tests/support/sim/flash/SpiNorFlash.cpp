/*
 * Models a flash chip as a byte array with a small bus state machine in front of it. On the bus,
 * exchange() takes the opcode, gathers address and data bytes and answers reads, while
 * finishCommandLocked() applies programs, erases and status writes when deselect() ends the
 * selection. The chip-side calls skip that machine and work on the array directly. Both routes
 * share the array, the status registers and one mutex. Functions ending in Locked expect the
 * caller to hold that mutex; it is not recursive, so they must not take it again.
 */
#include "support/sim/flash/SpiNorFlash.h"

#include <algorithm>

namespace sim {

namespace {

constexpr std::uint8_t kReadStatus1 = 0x05;
constexpr std::uint8_t kReadStatus2 = 0x35;
constexpr std::uint8_t kReadStatus3 = 0x15;
constexpr std::uint8_t kWriteStatus1 = 0x01;
constexpr std::uint8_t kWriteStatus2 = 0x31;
constexpr std::uint8_t kWriteStatus3 = 0x11;
constexpr std::uint8_t kVolatileStatusWriteEnable = 0x50;
constexpr std::uint8_t kWriteEnable = 0x06;
constexpr std::uint8_t kWriteDisable = 0x04;
constexpr std::uint8_t kRead = 0x03;
constexpr std::uint8_t kFastRead = 0x0B;
constexpr std::uint8_t kPageProgram = 0x02;
constexpr std::uint8_t kChipErase1 = 0x60;
constexpr std::uint8_t kChipErase2 = 0xC7;

// Zero means the opcode is not a sector or block erase, and callers use it as that test. The two
// chip-erase opcodes also give zero and are handled apart. Each size is a power of two.
std::uint32_t eraseSize(std::uint8_t command)
{
    switch (command) {
        case 0x20:
        case 0xD7:
            return 4 * 1024;
        case 0x52:
            return 32 * 1024;
        case 0xD8:
            return 64 * 1024;
        default:
            return 0;
    }
}

bool isStatusRead(std::uint8_t command)
{
    return command == kReadStatus1 || command == kReadStatus2 || command == kReadStatus3;
}

} // namespace

SpiNorFlash::SpiNorFlash(std::uint32_t size) : SpiNorFlash(size, Identity{}) {}

// The array starts erased, at 0xFF. The size must not be zero, because addresses are reduced
// modulo the array size.
SpiNorFlash::SpiNorFlash(std::uint32_t size, Identity identity) : memory_(size, 0xFF)
{
    const auto bytes = [](std::initializer_list<std::uint8_t> values) {
        QByteArray out;
        for (const std::uint8_t value : values) out.append(static_cast<char>(value));
        return out;
    };
    // The second value is how many bytes after the opcode read as 0xFF before the answer starts.
    // For 0x90 that is three: bytes 0 to 2 give 0xFF, byte 3 the manufacturer, byte 4 the device
    // id, and byte 5 the manufacturer again.
    answers_[0x9F] = {bytes({identity.manufacturer, identity.memoryType, identity.capacity}), 0};
    answers_[0x90] = {bytes({identity.manufacturer, identity.deviceId}), 3};
    answers_[0xAB] = {bytes({identity.deviceId}), 3};
}

std::uint32_t SpiNorFlash::size() const
{
    std::lock_guard lock(mutex_);
    return static_cast<std::uint32_t>(memory_.size());
}

QByteArray SpiNorFlash::read(std::uint32_t address, std::uint32_t length) const
{
    std::lock_guard lock(mutex_);
    QByteArray bytes(static_cast<qsizetype>(length), '\0');
    for (std::uint32_t index = 0; index < length; ++index) {
        bytes[index] = static_cast<char>(memory_[(address + index) % memory_.size()]);
    }
    return bytes;
}

void SpiNorFlash::load(std::uint32_t address, const QByteArray& bytes)
{
    std::lock_guard lock(mutex_);
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        memory_[(address + index) % memory_.size()] = static_cast<std::uint8_t>(bytes[index]);
    }
}

bool SpiNorFlash::writableLocked() const
{
    // Stuck bits count as well, so a hardwired protection holds even after register 1 has been
    // written to zero.
    return ((status_[0] | stuck_) & kBlockProtect) == 0;
}

void SpiNorFlash::programLocked(std::uint32_t address, const QByteArray& bytes, bool wrapInPage)
{
    const std::uint32_t page = address - address % kPageSize;
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        // With wrapping, four bytes programmed at 0x1FE land at 0x1FE, 0x1FF, 0x100 and 0x101.
        // Without it they run on into 0x200 and 0x201.
        const std::uint32_t at = wrapInPage ? page + (address - page + static_cast<std::uint32_t>(index)) % kPageSize
                                            : address + static_cast<std::uint32_t>(index);
        memory_[at % memory_.size()] &= static_cast<std::uint8_t>(bytes[index]);
    }
}

void SpiNorFlash::eraseLocked(std::uint32_t address, std::uint32_t length)
{
    for (std::uint32_t index = 0; index < length; ++index) memory_[(address + index) % memory_.size()] = 0xFF;
}

// Checks the protection bits but neither needs nor clears the write-enable latch, and leaves the
// busy count and pagePrograms_ alone. The data may cross page borders.
bool SpiNorFlash::program(std::uint32_t address, const QByteArray& bytes)
{
    std::lock_guard lock(mutex_);
    if (!writableLocked()) return false;
    programLocked(address, bytes, false);
    return true;
}

bool SpiNorFlash::erase(std::uint32_t address, std::uint32_t length)
{
    std::lock_guard lock(mutex_);
    if (!writableLocked()) return false;
    // The range is cleared exactly as given, with no rounding to a sector, and is not added to
    // erases_.
    eraseLocked(address, length);
    return true;
}

void SpiNorFlash::select()
{
    std::lock_guard lock(mutex_);
    if (selected_) return; // the line is already low
    selected_ = true;
    // Everything gathered for the previous command is dropped here. volatileStatusWrite_ is left
    // alone, because 0x50 comes in a selection of its own and must last until a later status
    // write.
    hasCommand_ = false;
    index_ = 0;
    address_ = 0;
    data_.clear();
}

void SpiNorFlash::deselect()
{
    std::lock_guard lock(mutex_);
    if (!selected_) return;
    // Must run before hasCommand_ is cleared, since it returns at once when no opcode was
    // received.
    finishCommandLocked();
    selected_ = false;
    hasCommand_ = false;
}

bool SpiNorFlash::selected() const
{
    std::lock_guard lock(mutex_);
    return selected_;
}

std::uint8_t SpiNorFlash::statusLocked(int index) const
{
    std::uint8_t value = status_[index];
    // Only register 1 has computed bits. Busy is derived from the remaining count and is not
    // stored in status_ by an operation.
    if (index == 0) {
        value |= stuck_;
        if (busyReadsLeft_ > 0) value |= kBusy;
    }
    return value;
}

std::uint8_t SpiNorFlash::exchange(std::uint8_t out)
{
    std::lock_guard lock(mutex_);
    if (!selected_) return 0xFF;
    if (!hasCommand_) {
        hasCommand_ = true;
        command_ = out;
        index_ = 0;
        // Logged before the busy check below, so commands() also shows opcodes that a busy part
        // ignored.
        commands_.push_back(out);
        // A busy part only answers status reads.
        if (busyReadsLeft_ > 0 && !isStatusRead(out)) command_ = 0x00;
        // The latch changes on the opcode byte itself, not at deselect. While busy, command_ has
        // been replaced by 0x00, which matches none of these three.
        if (command_ == kWriteEnable) status_[0] |= kWriteEnableLatch;
        if (command_ == kWriteDisable) status_[0] &= static_cast<std::uint8_t>(~kWriteEnableLatch);
        if (command_ == kVolatileStatusWriteEnable) volatileStatusWrite_ = true;
        return 0xFF;
    }
    const int index = index_++;
    // The answer table is consulted before the built-in commands, so setAnswer() can override any
    // of them, even a status read. The answer repeats for as long as bytes are clocked.
    if (const auto answer = answers_.find(command_); answer != answers_.end()) {
        const Answer& bytes = answer->second;
        if (index < bytes.leadingBytes || bytes.bytes.isEmpty()) return 0xFF;
        return static_cast<std::uint8_t>(bytes.bytes[(index - bytes.leadingBytes) % bytes.bytes.size()]);
    }
    switch (command_) {
        case kReadStatus1: {
            // The value is taken before the count drops, so setBusyReads(2) gives two reads with
            // the busy bit set and a third without. Only bus reads of register 1 count down;
            // status() does not.
            const std::uint8_t value = statusLocked(0);
            if (busyReadsLeft_ > 0) --busyReadsLeft_;
            return value;
        }
        case kReadStatus2:
            return statusLocked(1);
        case kReadStatus3:
            return statusLocked(2);
        case kRead:
        case kFastRead: {
            if (index < 3) {
                // The address arrives high byte first: 01 02 03 becomes 0x010203. This relies on
                // select() having zeroed address_.
                address_ = (address_ << 8) | out;
                return 0xFF;
            }
            const int first = command_ == kFastRead ? 4 : 3;
            if (index < first) return 0xFF;
            return memory_[(address_ + static_cast<std::uint32_t>(index - first)) % memory_.size()];
        }
        case kPageProgram:
            if (index < 3)
                address_ = (address_ << 8) | out;
            else
                data_.append(static_cast<char>(out));
            return 0xFF;
        case kWriteStatus1:
        case kWriteStatus2:
        case kWriteStatus3:
            data_.append(static_cast<char>(out));
            return 0xFF;
        default:
            if (eraseSize(command_) != 0 && index < 3) address_ = (address_ << 8) | out;
            return 0xFF;
    }
}

void SpiNorFlash::finishCommandLocked()
{
    if (!hasCommand_) return;
    // Sampled up front, because operationDone() clears the latch.
    const bool enabled = (status_[0] & kWriteEnableLatch) != 0;
    const auto operationDone = [this] {
        status_[0] &= static_cast<std::uint8_t>(~kWriteEnableLatch);
        busyReadsLeft_ = busyReadsPerOperation_;
    };
    // Fewer than three address bytes make the command a no-op that leaves the latch set. With a
    // full address and the latch set, a protected array stays unchanged, yet the latch is cleared
    // and the busy period starts.
    if (command_ == kPageProgram && index_ >= 3) {
        if (enabled && writableLocked() && !data_.isEmpty()) {
            programLocked(address_, data_.right(kPageSize), true);
            ++pagePrograms_;
        }
        if (enabled) operationDone();
    } else if (const std::uint32_t size = eraseSize(command_); size != 0 && index_ >= 3) {
        if (enabled && writableLocked()) {
            // The address is rounded down to the block: 0x20 at 0x012345 clears 0x012000 to
            // 0x012FFF. The log keeps the address as it was sent.
            eraseLocked(address_ - address_ % size, size);
            erases_.push_back({command_, address_});
        }
        if (enabled) operationDone();
    } else if (command_ == kChipErase1 || command_ == kChipErase2) {
        if (enabled && writableLocked()) {
            eraseLocked(0, static_cast<std::uint32_t>(memory_.size()));
            erases_.push_back({command_, 0});
        }
        if (enabled) operationDone();
    } else if ((command_ == kWriteStatus1 || command_ == kWriteStatus2 || command_ == kWriteStatus3) &&
               !data_.isEmpty()) {
        if (enabled || volatileStatusWrite_) {
            const auto first = static_cast<std::uint8_t>(data_[0]);
            if (command_ == kWriteStatus1) {
                // Busy and latch bits cannot be written: a value of 0x1F is stored as 0x1C, plus
                // the current latch, which operationDone() then clears.
                status_[0] = static_cast<std::uint8_t>((first & 0xFC) | (status_[0] & kWriteEnableLatch));
                if (data_.size() >= 2) status_[1] = static_cast<std::uint8_t>(data_[1]);
            } else {
                status_[command_ == kWriteStatus2 ? 1 : 2] = first;
            }
            // The permission from 0x50 covers a single status write and is used up even when the
            // latch was set too.
            volatileStatusWrite_ = false;
            operationDone();
        }
    }
}

std::uint8_t SpiNorFlash::status(int index) const
{
    std::lock_guard lock(mutex_);
    // An index outside 0 to 2 is moved to the nearest register, so 7 reads register 3.
    return statusLocked(std::clamp(index, 0, 2));
}

void SpiNorFlash::setStatus(int index, std::uint8_t value)
{
    std::lock_guard lock(mutex_);
    status_[std::clamp(index, 0, 2)] = value;
}

void SpiNorFlash::setStuckStatusBits(std::uint8_t mask)
{
    std::lock_guard lock(mutex_);
    stuck_ = mask;
}

void SpiNorFlash::setBusyReads(int reads)
{
    std::lock_guard lock(mutex_);
    // Used from the next completed operation on; a busy period already running keeps its count.
    busyReadsPerOperation_ = reads;
}

void SpiNorFlash::setAnswer(std::uint8_t command, const QByteArray& answer, int leadingBytes)
{
    std::lock_guard lock(mutex_);
    answers_[command] = {answer, leadingBytes};
}

std::vector<std::uint8_t> SpiNorFlash::commands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<SpiNorFlash::Erase> SpiNorFlash::erases() const
{
    std::lock_guard lock(mutex_);
    return erases_;
}

int SpiNorFlash::pagePrograms() const
{
    std::lock_guard lock(mutex_);
    return pagePrograms_;
}

void SpiNorFlash::clearLog()
{
    std::lock_guard lock(mutex_);
    // Clears only the records. Array contents, status registers and any running busy period stay
    // as they are.
    commands_.clear();
    erases_.clear();
    pagePrograms_ = 0;
}

} // namespace sim
