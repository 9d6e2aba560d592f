/*
 * Simulates a camera that is driven through two selectors of one UVC unit: one for registers, one
 * for flash. Reads take two steps on both, a SET that names the address and a GET that fetches the
 * data. A flash upload is an erase command, then for each chunk a start command, the data packets
 * and a checksum command that commits it; a GET with no read pending returns the status to poll.
 * handle() takes mutex_ and routes each request, so the four register and flash functions run with
 * it held.
 */
#include "support/sim/hhw/SimHHWCamera.h"

#include <algorithm>

namespace sim {

namespace {

constexpr std::uint8_t kUnit = 3;
constexpr std::uint8_t kRegisterSelector = 1;
constexpr std::uint8_t kFlashSelector = 2;
constexpr std::uint8_t kIdentityCs = 0x9A;
constexpr std::uint8_t kWriteEndCs = 0x48;

// The caller must supply four readable bytes. Each is widened before shifting, because a byte of
// 0x80 or more shifted by 24 would not fit a signed int. 78 56 34 12 gives 0x12345678.
std::uint32_t le32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Adds big-endian 32-bit words modulo 2^32. 00 00 00 01 00 00 00 02 gives 3; one to three bytes
// left at the end are not counted.
std::uint32_t bigEndianSum(const QByteArray& bytes)
{
    std::uint32_t sum = 0;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4) {
        sum += (static_cast<std::uint32_t>(data[i]) << 24) | (static_cast<std::uint32_t>(data[i + 1]) << 16) |
               (static_cast<std::uint32_t>(data[i + 2]) << 8) | data[i + 3];
    }
    return sum;
}

} // namespace

platform::UvcDeviceInfo SimHHWCamera::deviceInfo(std::uint32_t locationId, const QString& serialNumber,
                                                 std::uint16_t vendorId, std::uint16_t productId)
{
    platform::UvcDeviceInfo info;
    info.name = QStringLiteral("VOCTA Vizor W110 4K");
    info.serialNumber = serialNumber;
    info.locationId = locationId;
    info.vendorId = vendorId;
    info.productId = productId;
    return info;
}

SimHHWCamera::SimHHWCamera(platform::UvcDeviceInfo info)
    : info_(std::move(info)), uvc_(std::make_shared<platform::SimulatedUvcCamera>()), flash_(kFlashSize, '\xFF')
{
    uvc_->setRequestHandler([this](platform::UvcRequest& request) { return handle(request); });
}

SimHHWCamera::~SimHHWCamera()
{
    // The handler captures this, and uvc_ is shared with the bus in plugInto(), so it may live
    // longer than this object.
    uvc_->setRequestHandler({});
}

void SimHHWCamera::plugInto(const std::shared_ptr<platform::SimulatedUvcBus>& bus)
{
    bus->addDevice(info_, uvc_);
}

std::optional<bool> SimHHWCamera::handle(platform::UvcRequest& request)
{
    // An empty result means the request is for another unit; false means this unit refused it.
    if (request.unitId() != kUnit) return std::nullopt;
    const std::uint8_t selector = request.selector();
    if (selector == kFlashSelector && request.isSet() && request.length == 8 && request.data != nullptr) {
        std::unique_lock lock(mutex_);
        // An eight-byte packet is a command only when no chunk is still filling; otherwise it is
        // chunk data and the hook must not fire. This mirrors the test at the start of flashSet().
        const bool command = !chunkAddress_ || chunk_.size() >= static_cast<qsizetype>(kChunkSize);
        auto hook = flashCommandHook_;
        // The hook is copied and called without the lock, so it can use the camera's own locking
        // methods without deadlock. It runs before the command takes effect, and gets only the top
        // four bits: 0xC0010000 is passed as 0xC0000000.
        lock.unlock();
        if (command && hook) hook(le32(request.data) & 0xF0000000);
    }
    std::lock_guard lock(mutex_);
    bool ok = false;
    if (selector == kRegisterSelector) {
        if (request.isSet()) {
            ok = registerSet(request.data, request.length);
            if (ok) request.transferred = request.length;
        } else {
            ok = registerGet(request.data, request.length, request.transferred);
        }
    } else if (selector == kFlashSelector) {
        if (request.isSet()) {
            ok = flashSet(request.data, request.length);
            if (ok) request.transferred = request.length;
        } else {
            ok = flashGet(request.data, request.length, request.transferred);
        }
    }
    return ok;
}

bool SimHHWCamera::registerSet(const std::uint8_t* data, std::uint16_t length)
{
    if (data == nullptr || length != 8) return false;
    // The address has 23 bits, low byte first, and bit 23 marks a read. 40 10 84 9A asks for
    // address 0x41040 with cs 0x9A.
    const std::uint32_t address = data[0] | (data[1] << 8) | ((data[2] & 0x7F) << 16);
    const std::uint8_t cs = data[3];
    if ((data[2] & 0x80) != 0) {
        // Only notes what to read; registerGet() delivers it. A second read request before that
        // replaces the first.
        pendingRegisterRead_ = {cs, address};
        return true;
    }
    // A write's address keeps bit 23 clear; a sensor write arrives here too.
    const std::uint32_t value = le32(data + 4);
    writes_.push_back({cs, address, value});
    registers_[{cs, address}] = value;
    if (cs == kWriteEndCs && address == 0) ++writeEnds_;
    return true;
}

bool SimHHWCamera::registerGet(std::uint8_t* data, std::uint16_t length, std::uint32_t& transferred)
{
    if (data == nullptr || length == 0 || length > 4 || !pendingRegisterRead_) return false;
    // A register that was never written reads as 0. The request is used up here, so another GET
    // needs a new SET first.
    const std::uint32_t value = registers_[*pendingRegisterRead_];
    pendingRegisterRead_.reset();
    // Low byte first; a length of 2 returns just the lower 16 bits.
    for (int i = 0; i < length; ++i) data[i] = static_cast<std::uint8_t>(value >> (8 * i));
    transferred = length;
    return true;
}

bool SimHHWCamera::flashSet(const std::uint8_t* data, std::uint16_t length)
{
    if (data == nullptr || length == 0 || length > 64) return false;
    // While a chunk is filling, any packet of 1 to 64 bytes is data, even one that looks like a
    // command. If the last packet overshoots kChunkSize, the size check at the checksum command
    // fails and the status becomes 2.
    if (chunkAddress_ && chunk_.size() < static_cast<qsizetype>(kChunkSize)) {
        chunk_.append(reinterpret_cast<const char*>(data), length);
        return true;
    }
    if (length != 8) return false;
    const std::uint32_t word0 = le32(data);
    const std::uint32_t word1 = le32(data + 4);
    // The top four bits select the command, and the low 28 carry a size where one is needed.
    switch (word0 & 0xF0000000) {
        case 0xF0000000:
            ++erases_;
            flash_.fill('\xFF');
            // Status 1 means busy. With no busy reads configured, the erase reports 0 at once.
            status_ = busyAfterErase_ == 0 ? 0 : 1;
            busyLeft_ = busyAfterErase_;
            statusAfterBusy_ = 0;
            chunkAddress_.reset();
            return true;
        case 0xC0000000:
            chunkStarts_.push_back(word1);
            sizes_.push_back(word0 & 0x0FFFFFFF);
            chunkAddress_ = word1;
            chunk_.clear();
            status_ = 0;
            return true;
        case 0xE0000000: {
            checksums_.push_back(word1);
            if (!chunkAddress_) return false;
            const bool sumMatches =
                chunk_.size() == static_cast<qsizetype>(kChunkSize) && bigEndianSum(chunk_) == word1;
            if (sumMatches && *chunkAddress_ + kChunkSize <= kFlashSize) {
                for (qsizetype i = 0; i < chunk_.size(); ++i) {
                    // As in NOR flash, programming can only clear bits: 0x0F written over 0xF0
                    // leaves 0x00, so the area must be erased first.
                    flash_[*chunkAddress_ + i] = static_cast<char>(flash_[*chunkAddress_ + i] & chunk_[i]);
                }
            }
            chunkAddress_.reset();
            chunk_.clear();
            // A wrong size or sum always gives 2; statusAfterChunk_ applies only when the sum
            // matches. The outcome waits in statusAfterBusy_ until the busy reads are used up.
            const std::uint8_t outcome = sumMatches ? statusAfterChunk_ : 2;
            busyLeft_ = busyAfterChunk_;
            status_ = busyLeft_ == 0 ? outcome : 1;
            statusAfterBusy_ = outcome;
            return true;
        }
        case 0xD0000000:
            pendingFlashRead_ = {word1, word0 & 0x0FFFFFFF};
            return true;
        default:
            return false;
    }
}

bool SimHHWCamera::flashGet(std::uint8_t* data, std::uint16_t length, std::uint32_t& transferred)
{
    if (data == nullptr || length == 0) return false;
    if (pendingFlashRead_) {
        const auto [address, asked] = *pendingFlashRead_;
        // Cleared before the failure check, so a failed read is not retried: the next GET returns
        // the status.
        pendingFlashRead_.reset();
        if (flashReadFailingFrom_ && address >= *flashReadFailingFrom_) return false;
        // The count is the smallest of the buffer, the size asked for, the configured limit and
        // what is left of the flash. Asking for 64 bytes 16 before the end returns 16; an address
        // past the end succeeds with none.
        std::uint32_t count = std::min<std::uint32_t>(length, asked);
        if (flashReadLimit_) count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(*flashReadLimit_));
        if (address >= kFlashSize) count = 0;
        count = std::min(count, kFlashSize - std::min(address, kFlashSize));
        std::copy_n(flash_.constData() + address, count, data);
        transferred = count;
        return true;
    }
    const std::uint16_t count = std::min<std::uint16_t>(length, 4);
    std::fill_n(data, count, 0);
    data[0] = status_;
    transferred = count;
    // The status was copied out before this step, so two busy reads mean two GETs that return 1
    // and a third that returns the outcome.
    if (status_ == 1 && busyLeft_ > 0 && --busyLeft_ == 0) status_ = statusAfterBusy_;
    return true;
}

std::uint32_t SimHHWCamera::reg(std::uint8_t cs, std::uint32_t address) const
{
    std::lock_guard lock(mutex_);
    // Uses find() because operator[] would insert an entry, which a const method cannot do.
    auto it = registers_.find({cs, address});
    return it == registers_.end() ? 0 : it->second;
}

void SimHHWCamera::setReg(std::uint8_t cs, std::uint32_t address, std::uint32_t value)
{
    std::lock_guard lock(mutex_);
    registers_[{cs, address}] = value;
}

// Fills three registers, 0x41040, 0x41044 and 0x41048, low byte first. Short input is padded with
// zeros and bytes beyond twelve are ignored. setReg() locks for each word, so this function must
// not hold mutex_.
void SimHHWCamera::setSerialNumberBytes(const QByteArray& twelveBytes)
{
    for (int word = 0; word < 3; ++word) {
        setReg(kIdentityCs, 0x41040 + 4 * word,
               le32(reinterpret_cast<const std::uint8_t*>(twelveBytes.leftJustified(12, '\0').constData()) + 4 * word));
    }
}

void SimHHWCamera::setPcbaBytes(const QByteArray& sixteenBytes)
{
    // Same scheme with four registers, 0x41000 to 0x4100C.
    for (int word = 0; word < 4; ++word) {
        setReg(
            kIdentityCs, 0x41000 + 4 * word,
            le32(reinterpret_cast<const std::uint8_t*>(sixteenBytes.leftJustified(16, '\0').constData()) + 4 * word));
    }
}

std::vector<SimHHWCamera::RegisterWrite> SimHHWCamera::registerWrites() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

QByteArray SimHHWCamera::flash(std::uint32_t address, std::uint32_t length) const
{
    std::lock_guard lock(mutex_);
    return flash_.mid(address, length);
}

void SimHHWCamera::loadFlash(std::uint32_t address, const QByteArray& bytes)
{
    std::lock_guard lock(mutex_);
    // Replaces the bytes as given, without the AND of a chunk commit, and leaves status and
    // records alone.
    flash_.replace(address, bytes.size(), bytes);
}

int SimHHWCamera::erases() const
{
    std::lock_guard lock(mutex_);
    return erases_;
}

std::vector<std::uint32_t> SimHHWCamera::chunkStarts() const
{
    std::lock_guard lock(mutex_);
    return chunkStarts_;
}

std::vector<std::uint32_t> SimHHWCamera::announcedSizes() const
{
    std::lock_guard lock(mutex_);
    // One entry is added with each chunk start, so an index here matches the same index in
    // chunkStarts().
    return sizes_;
}

std::vector<std::uint32_t> SimHHWCamera::checksums() const
{
    std::lock_guard lock(mutex_);
    return checksums_;
}

int SimHHWCamera::writeEnds() const
{
    std::lock_guard lock(mutex_);
    return writeEnds_;
}

void SimHHWCamera::setBusyReadsAfterErase(int reads)
{
    std::lock_guard lock(mutex_);
    // Takes effect with the next erase; a busy period in progress keeps its count.
    busyAfterErase_ = reads;
}

void SimHHWCamera::setBusyReadsAfterChunk(int reads)
{
    std::lock_guard lock(mutex_);
    busyAfterChunk_ = reads;
}

void SimHHWCamera::setStatusAfterChunk(std::uint8_t status)
{
    std::lock_guard lock(mutex_);
    statusAfterChunk_ = status;
}

void SimHHWCamera::setFlashReadLimit(std::optional<int> bytes)
{
    std::lock_guard lock(mutex_);
    // An empty optional removes the limit.
    flashReadLimit_ = bytes;
}

void SimHHWCamera::setFlashReadFailingFrom(std::optional<std::uint32_t> address)
{
    std::lock_guard lock(mutex_);
    flashReadFailingFrom_ = address;
}

void SimHHWCamera::setFlashCommandHook(std::function<void(std::uint32_t)> hook)
{
    std::lock_guard lock(mutex_);
    flashCommandHook_ = std::move(hook);
}

} // namespace sim
