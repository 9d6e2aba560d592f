/*
 * Simulates a webcam whose extension unit reaches chip registers, sensor words and a SPI NOR
 * flash. Requests enter through the handler of the current UVC interface; handle() checks them and
 * passes them to set() or get(), where some selectors latch an address or index that later ones
 * use. Flash traffic goes byte by byte through flash_, whether it comes from the SPI registers,
 * the 056 registers or the chip's own erase, program and read routines. One mutex guards the
 * state, and helpers that take no lock expect their caller to hold it. A restart swaps in a new
 * interface and retires the old one.
 */
#include "support/sim/brimel/SimBrimelCamera.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

// The chip's flash command table after power-up: the common opcodes (read, fast read, read status,
// write enable, write disable, sector erase, block erase, chip erase, page program, -, -, write
// status, mode 0, ID read 0x9F).
constexpr std::array<std::uint8_t, 14> kPowerUpTable = {0x00, 0x03, 0x0B, 0x05, 0x06, 0x04, 0x20,
                                                        0xD8, 0xC7, 0x02, 0xFF, 0xFF, 0x01, 0x9F};
// The kEntry numbers count from the first real opcode, one past the table's leading 0x00: entry 2,
// read status, is the 0x05 at table index 3. kIdIndex is a plain table index instead.
constexpr int kEntryRead = 0;
constexpr int kEntryReadStatus = 2;
constexpr int kEntryWriteEnable = 3;
constexpr int kEntrySectorErase = 5;
constexpr int kEntryPageProgram = 8;
constexpr std::uint8_t kIdIndex = 13;
constexpr std::uint8_t kReadJedecId = 0x9F;
constexpr std::uint32_t kPage = 256;
constexpr std::uint32_t kMx32Slot = 64;
constexpr std::uint32_t kMx32Half = 32;
// Bounds the status polling, so a flash that stays busy cannot hang a request; the loops then
// carry on without reporting it.
constexpr int kFlashIdlePolls = 10000;
constexpr std::uint16_t kType111ProbeValue = 0x0011;

// Registers with a behaviour.
constexpr std::uint16_t kSpiBusy = 0x2021;
constexpr std::uint16_t kSpiSend = 0x2022;
constexpr std::uint16_t kSpiStrobe = 0x2023;
constexpr std::uint16_t kSpiReceive = 0x2024;
constexpr std::uint16_t kSpiSelect = 0x2025;
constexpr std::uint16_t k056Data = 0x2C24;
constexpr std::uint16_t k056Control = 0x2C25;
constexpr std::uint16_t k056Count = 0x2C26;
constexpr std::uint16_t k056StatusPoll = 0x2C2A;
constexpr std::uint16_t kBootSwitch = 0x20D8;
constexpr std::uint16_t kBankMode = 0x20DA;
constexpr std::uint16_t kResetControl = 0x2000;
constexpr std::uint16_t kCodeWriteGuard = 0x6000;

// The bytes 34 12 with a count of 2 give 0x1234. A count above 4 would shift the first-read high
// bytes out of the result.
std::uint32_t littleEndian(const std::uint8_t* data, int count)
{
    std::uint32_t value = 0;
    for (int index = count - 1; index >= 0; --index) value = (value << 8) | data[index];
    return value;
}

// The base shared by the chip presets, which then change only what sets a chip apart.
SimBrimelCamera::Options withRevision(std::uint8_t revision)
{
    SimBrimelCamera::Options options;
    options.revision = revision;
    options.info = SimBrimelCamera::deviceInfo(0x01200000);
    options.flashIdentity = {0xEF, 0x40, 0x14, 0x13}; // type 22, 1 MB
    return options;
}

} // namespace

SimBrimelCamera::Options SimBrimelCamera::chip104()
{
    Options options = withRevision(0x81);
    options.flashIdentity = {0xC2, 0x22, 0x11, 0x11}; // type 59, the MX32 family, 128 KB
    options.flashSize = 128 * 1024;
    // Makes selector 0x0F treat its data as 64-byte slots instead of one plain run of bytes.
    options.mx32Writes = true;
    return options;
}

SimBrimelCamera::Options SimBrimelCamera::chip105()
{
    return withRevision(0xA1);
}

SimBrimelCamera::Options SimBrimelCamera::chip106()
{
    return withRevision(0xB0);
}

SimBrimelCamera::Options SimBrimelCamera::chip107()
{
    return withRevision(0xC0);
}

SimBrimelCamera::Options SimBrimelCamera::chip108()
{
    Options options = withRevision(0xA1);
    // The revision equals chip105's, so this register is what tells the two presets apart.
    options.registers[0x20D0] = 0x10;
    return options;
}

SimBrimelCamera::Options SimBrimelCamera::chip109()
{
    return withRevision(0xD0);
}

SimBrimelCamera::Options SimBrimelCamera::chip110()
{
    Options options = withRevision(0x00);
    // Without this flag the boot and reset registers are plain storage and a write to them never
    // restarts the camera.
    options.bootIdentitySwitch = true;
    return options;
}

SimBrimelCamera::Options SimBrimelCamera::chip111()
{
    return withRevision(0x1F);
}

platform::UvcDeviceInfo SimBrimelCamera::deviceInfo(std::uint32_t locationId, std::uint16_t vendorId,
                                                    std::uint16_t productId)
{
    platform::UvcDeviceInfo info;
    info.name = QStringLiteral("Brimel Webcam");
    info.locationId = locationId;
    info.vendorId = vendorId;
    info.productId = productId;
    return info;
}

// The parameter is moved from first, so the other members read options_; that needs options_ to be
// declared before them.
SimBrimelCamera::SimBrimelCamera(Options options)
    : options_(std::move(options)),
      identity_(options_.info),
      flash_(std::make_shared<SpiNorFlash>(options_.flashSize, options_.flashIdentity)),
      registers_(options_.registers),
      commandTable_(kPowerUpTable)
{
    // Set after the preset registers are copied, so the revision wins over a value given for the
    // same address.
    registers_[0x20FF] = options_.revision;
    uvc_ = makeInterface();
}

SimBrimelCamera::~SimBrimelCamera()
{
    // Without this camera's lock: a request in flight holds its interface's lock and then takes
    // this one, and clearing a handler waits for that request to end.
    // A request ended meanwhile may have restarted the camera onto a new interface: until none did.
    std::size_t cleared = 0;
    for (;;) {
        std::vector<std::shared_ptr<platform::SimulatedUvcCamera>> interfaces;
        {
            std::lock_guard lock(mutex_);
            interfaces = retired_;
            interfaces.push_back(uvc_);
        }
        // retired_ only grows, so an unchanged count means no interface appeared since the last
        // pass. With one interface the second pass returns; if a restart slipped in, the second
        // pass finds two, clears both, and the third returns.
        if (interfaces.size() == cleared) return;
        for (const auto& camera : interfaces) camera->setRequestHandler({});
        cleared = interfaces.size();
    }
}

// The handler captures a bare pointer to this camera, which is why the destructor has to clear it
// on current and retired interfaces alike.
std::shared_ptr<platform::SimulatedUvcCamera> SimBrimelCamera::makeInterface()
{
    auto camera = std::make_shared<platform::SimulatedUvcCamera>();
    camera->setRequestHandler([this](platform::UvcRequest& request) { return handle(request); });
    return camera;
}

std::shared_ptr<platform::SimulatedUvcCamera> SimBrimelCamera::uvc() const
{
    std::lock_guard lock(mutex_);
    return uvc_;
}

platform::UvcDeviceInfo SimBrimelCamera::identity() const
{
    std::lock_guard lock(mutex_);
    return identity_;
}

void SimBrimelCamera::plugInto(const std::shared_ptr<platform::SimulatedUvcBus>& bus)
{
    std::lock_guard lock(mutex_);
    // Remembered so that restart() can announce the camera again; before any plugInto() a restart
    // just swaps the interface.
    bus_ = bus;
    bus->addDevice(identity_, uvc_);
}

int SimBrimelCamera::restarts() const
{
    std::lock_guard lock(mutex_);
    return restarts_;
}

bool SimBrimelCamera::inBootIdentity() const
{
    std::lock_guard lock(mutex_);
    return bootIdentity_;
}

// Runs with the lock held, usually from inside a request that came in through the very interface
// being replaced.
void SimBrimelCamera::restart(const platform::UvcDeviceInfo& info)
{
    // The camera leaves the bus and comes back: the old interface answers nothing any more.
    uvc_->setUnplugged(true);
    // Kept so that interfaces() can still return its recorded requests and the destructor can
    // clear its handler.
    retired_.push_back(uvc_);
    uvc_ = makeInterface();
    identity_ = info;
    ++restarts_;
    if (const auto bus = bus_.lock()) {
        // Removal uses the location in the new identity. This finds the old entry because the boot
        // identity copies the location and changes just the vendor and product.
        bus->removeDevice(info.locationId);
        bus->addDevice(identity_, uvc_);
    }
}

// --- the extension unit ---------------------------------------------------------------------------

std::optional<std::uint16_t> SimBrimelCamera::lengthOf(std::uint8_t selector) const
{
    // Serves both as the answer to a length query and as the upper limit for gets and sets. No
    // value means that this camera lacks the selector, and the request fails.
    switch (selector) {
        case 0x02:
        case 0x04:
        case 0x05:
            return 2;
        case 0x03:
        case 0x07:
        case 0x08:
        case 0x09:
        case 0x0B:
        case 0x0C:
        case 0x10:
        case 0x14:
            return 1;
        case 0x0A:
            return options_.ispStream ? std::optional<std::uint16_t>(64) : std::nullopt;
        case 0x0D:
        case 0x0E:
        case 0x1A:
        case 0x1B:
            return 4;
        case 0x0F:
            return options_.transferSize;
        case 0x16:
            return 64;
        case 0x17:
            return options_.flashCommandControl ? std::optional<std::uint16_t>(4096) : std::nullopt;
        default:
            return std::nullopt;
    }
}

// Counts down per selector and request code. With skip 2 and times 1 the first two requests pass,
// the third fails and later ones pass again; a negative times never runs out.
bool SimBrimelCamera::injected(std::uint8_t selector, std::uint8_t requestCode)
{
    const auto found = failures_.find({selector, requestCode});
    if (found == failures_.end()) return false;
    Failure& failure = found->second;
    if (failure.skip > 0) {
        --failure.skip;
        return false;
    }
    if (failure.times == 0) return false;
    if (failure.times > 0) --failure.times;
    return true;
}

std::optional<bool> SimBrimelCamera::handle(platform::UvcRequest& request)
{
    std::lock_guard lock(mutex_);
    // Tested before the unit, so a struck camera also fails or garbles requests meant for other
    // units.
    if (struck_) {
        if (fault_ != Fault::Garbage) return false;
        // Nonsense: a get is answered with noise, a set is taken and changes nothing.
        if (request.request != platform::uvcrequest::kSetCur) {
            // The noise is a fixed pattern (0xA5, 0x80, ...), so a test sees the same bytes on
            // each run.
            for (std::uint16_t i = 0; i < request.length; ++i)
                request.data[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 37));
        }
        request.transferred = request.length;
        return true;
    }
    // No value, unlike false, says that the request is not for this unit. A unit number of 0
    // switches the extension unit off.
    if (options_.unit == 0 || request.unitId() != options_.unit) return std::nullopt;
    const std::uint8_t selector = request.selector();
    // Comes before the length and argument checks, so malformed requests use up the skip and times
    // counts too.
    if (injected(selector, request.request)) return false;

    if (request.request == platform::uvcrequest::kGetLen) {
        std::optional<std::uint16_t> length;
        // Compared as a whole value and first, because its low byte is not zero and the ordinary
        // length query would turn it down.
        if (request.value == kType111ProbeValue)
            length = options_.answersType111Probe ? std::optional<std::uint16_t>(4) : std::nullopt;
        else if ((request.value & 0xFF) == 0)
            length = lengthOf(selector);
        if (!length || request.length < 2) return false;
        // The length goes out low byte first: 4096 is sent as 00 10.
        request.data[0] = static_cast<std::uint8_t>(*length & 0xFF);
        request.data[1] = static_cast<std::uint8_t>(*length >> 8);
        request.transferred = 2;
        return true;
    }
    const std::optional<std::uint16_t> length = lengthOf(selector);
    // Shorter transfers than the selector's length are accepted, longer ones are not. Refusing
    // zero length lets set() and get() touch data[0] without a check of their own.
    if (!length || request.length == 0 || request.length > *length || (request.value & 0xFF) != 0) return false;
    if (request.request == platform::uvcrequest::kSetCur) {
        if (!set(selector, request.data, request.length)) return false;
        request.transferred = request.length;
        return true;
    }
    if (request.request == platform::uvcrequest::kGetCur) {
        if (!get(selector, request.data, request.length)) return false;
        request.transferred = request.length;
        return true;
    }
    return false;
}

bool SimBrimelCamera::set(std::uint8_t selector, const std::uint8_t* data, std::uint16_t length)
{
    switch (selector) {
        case 0x02:
            // The address stays latched: repeated uses of selector 0x03 hit the same register
            // until this one is set again.
            asicAddress_ = static_cast<std::uint16_t>(littleEndian(data, std::min<int>(length, 2)));
            return true;
        case 0x03:
            // A refused write returns before writeRegister(), so it neither changes the register
            // nor shows up in the write log.
            if (failingWrites_.count(asicAddress_) != 0) return false;
            writeRegister(asicAddress_, data[0]);
            return true;
        case 0x04:
            sensorAddress_ = static_cast<std::uint16_t>(littleEndian(data, std::min<int>(length, 2)));
            return true;
        case 0x05:
            sensor_[sensorAddress_] = static_cast<std::uint16_t>(littleEndian(data, std::min<int>(length, 2)));
            return true;
        case 0x07:
            commandIndex_ = data[0];
            return true;
        case 0x08:
            // Keeps the index inside the 14-byte table and its first byte unchanged. The chip's
            // flash routines take their opcodes from this table, so a new value changes what they
            // send.
            if (commandIndex_ < 1 || commandIndex_ > 13) return false;
            commandTable_[commandIndex_] = data[0];
            return true;
        case 0x09:
            // Starts a new stream: selector 0x0A continues from this position, and 0x0B returns
            // the XOR of the bytes received since.
            ispPosition_ = 0;
            ispChecksum_ = 0;
            return true;
        case 0x0A:
            for (std::uint16_t index = 0; index < length; ++index) {
                // The stream erases as it goes: byte 0 erases the first 4096-byte sector, byte
                // 4096 the next. Working byte by byte lets a boundary fall anywhere in a transfer.
                if (ispPosition_ % 4096 == 0) eraseSector(ispPosition_);
                program(ispPosition_, data + index, 1);
                ispChecksum_ ^= data[index];
                ++ispPosition_;
            }
            return true;
        case 0x0C:
            ++ispCommits_;
            return true;
        case 0x0D: {
            const std::uint32_t address = littleEndian(data, std::min<int>(length, 4));
            // Recorded before the failure check, so erases() also lists attempts that were
            // refused.
            erases_.push_back(address);
            if (const auto failing = failingErases_.find(address);
                failing != failingErases_.end() && failing->second != 0) {
                // A positive count runs down to 0 and then erases work again; a negative one keeps
                // failing.
                if (failing->second > 0) --failing->second;
                return false;
            }
            eraseSector(address);
            return true;
        }
        case 0x0E:
            flashAddress_ = littleEndian(data, std::min<int>(length, 4));
            return true;
        case 0x0F:
            if (options_.mx32Writes) {
                // Only the upper half of a slot reaches the flash, at the slot's start address:
                // data 32 to 63 goes to flashAddress_, data 96 to 127 to flashAddress_ + 64. An
                // incomplete last slot is ignored.
                for (std::uint32_t slot = 0; slot + kMx32Slot <= length; slot += kMx32Slot)
                    program(flashAddress_ + slot, data + slot + kMx32Half, kMx32Half);
            } else {
                program(flashAddress_, data, length);
            }
            // Moves on by the whole transfer, so consecutive transfers need no new address. Reads
            // through 0x0F advance the same position.
            flashAddress_ += length;
            return true;
        case 0x10:
            mode_ = data[0];
            return true;
        case 0x16: {
            // This selector reaches just the low 64 KB and leaves flashAddress_ where it was, so
            // each transfer needs its address set first.
            const std::uint32_t address = flashAddress_ & 0xFFFF;
            if ((options_.revision >> 4) == 0xB) {
                // On B-series revisions the first byte is a count, capped to the bytes that follow
                // it: a 64-byte transfer claiming 255 programs 63.
                const std::uint8_t count = std::min<std::uint8_t>(data[0], static_cast<std::uint8_t>(length - 1));
                program(address, data + 1, count);
            } else {
                program(address, data, length);
            }
            return true;
        }
        case 0x1A:
            wordAddress_ = littleEndian(data, std::min<int>(length, 4));
            return true;
        case 0x1B:
            std::copy(data, data + std::min<int>(length, 4), words_[wordAddress_].begin());
            return true;
        case 0x14:
            return true;
        default:
            return false;
    }
}

bool SimBrimelCamera::get(std::uint8_t selector, std::uint8_t* data, std::uint16_t length)
{
    switch (selector) {
        case 0x03:
            if (failingReads_.count(asicAddress_) != 0) return false;
            data[0] = readRegister(asicAddress_);
            return true;
        case 0x05: {
            // A sensor address that was never written reads as 0, because the lookup creates its
            // entry.
            const std::uint16_t value = sensor_[sensorAddress_];
            data[0] = static_cast<std::uint8_t>(value & 0xFF);
            if (length > 1) data[1] = static_cast<std::uint8_t>(value >> 8);
            return true;
        }
        case 0x0B:
            data[0] = ispChecksum_;
            return true;
        case 0x0F:
            readFlash(flashAddress_, data, length);
            flashAddress_ += length;
            return true;
        case 0x16:
            readFlash(flashAddress_ & 0xFFFF, data, length);
            return true;
        case 0x17: {
            // Sends whatever opcode the host has put at index 13. Anything but the ID read gets
            // three zero address bytes first, so with 0x03 there the answer is the flash contents
            // from address 0.
            const std::uint8_t command = commandTable_[kIdIndex];
            flash_->select();
            flash_->exchange(command);
            if (command != kReadJedecId)
                for (int index = 0; index < 3; ++index) flash_->exchange(0x00);
            for (std::uint16_t index = 0; index < length; ++index) data[index] = flash_->exchange(0x00);
            flash_->deselect();
            return true;
        }
        case 0x1B:
            // Bit 23 selects the mapped flash: 0x800100 reads flash address 0x100, and bytes 11 22
            // 33 44 there come back as 44 33 22 11.
            if ((wordAddress_ & 0x800000) != 0) {
                // The mapped flash answers a word with its bytes in reverse order.
                std::uint8_t bytes[4];
                readFlash(wordAddress_ & 0x7FFFFF, bytes, 4);
                for (int index = 0; index < std::min<int>(length, 4); ++index) data[index] = bytes[3 - index];
            } else {
                const auto& word = words_[wordAddress_];
                std::copy(word.begin(), word.begin() + std::min<int>(length, 4), data);
            }
            return true;
        default:
            return false;
    }
}

// --- registers ------------------------------------------------------------------------------------

std::uint8_t SimBrimelCamera::readRegister(std::uint16_t address)
{
    // Some reads have side effects: the strobe clocks the flash and the 056 data register consumes
    // a byte, so a repeated read is not harmless.
    switch (address) {
        case kSpiBusy:
            return spiStuck_ ? 1 : 0;
        case kSpiStrobe:
            // The strobe itself reads as 0; the byte it clocked in waits in kSpiReceive. A host
            // therefore alternates the two registers, once per byte.
            spiReceived_ = flash_->exchange(0x00);
            return 0;
        case kSpiReceive:
            return spiReceived_;
        case k056Data: {
            if (rx056_.empty()) return 0xFF;
            const std::uint8_t byte = rx056_.front();
            rx056_.pop_front();
            return byte;
        }
        case k056Control:
            return static_cast<std::uint8_t>(registers_[k056Control] | (engine056Stuck_ ? 0x80 : 0));
        case kCodeWriteGuard:
            return guardStuck_ ? 1 : registers_[kCodeWriteGuard];
        default:
            return registers_[address];
    }
}

void SimBrimelCamera::writeRegister(std::uint16_t address, std::uint8_t value)
{
    // Logged before any effect, so a write that triggers a restart is in the log as well.
    writes_.emplace_back(address, value);
    switch (address) {
        case kSpiSelect:
            // The chip stays selected across requests until a 2 is written, which lets a host
            // spread one flash command over many register writes.
            if (value == 0) flash_->select();
            if (value == 2) flash_->deselect();
            break;
        case kSpiSend:
            spiReceived_ = flash_->exchange(value);
            break;
        case k056Data:
            tx056_.push_back(value);
            // Data and control writes return early: the queue takes the data byte, and the control
            // register must not keep the command.
            return;
        case k056Control:
            if (value == 0x10) {
                tx056_.clear();
                rx056_.clear();
            } else if (value == 0x01) {
                run056Transaction();
            }
            // Stored as 0 because the transaction has already finished, so the next read shows the
            // engine idle unless it is set stuck.
            registers_[k056Control] = 0;
            return;
        default:
            break;
    }
    registers_[address] = value;
    if (options_.bootIdentitySwitch) {
        platform::UvcDeviceInfo boot = options_.info;
        boot.vendorId = kBootVendorId;
        boot.productId = kBootProductId;
        // From the normal identity 0x5A leads to the boot one; there 0xA5, or 0x20 in the reset
        // register, leads back. A second 0x5A does nothing.
        if (address == kBootSwitch && value == 0x5A && !bootIdentity_) {
            bootIdentity_ = true;
            restart(boot);
        } else if (bootIdentity_ &&
                   ((address == kBootSwitch && value == 0xA5) || (address == kResetControl && value == 0x20))) {
            bootIdentity_ = false;
            restart(options_.info);
        } else if (address == kBankMode && value == 0x78) {
            // Comes back on a fresh interface under whichever identity it has now.
            restart(identity_);
        }
    }
}

void SimBrimelCamera::run056Transaction()
{
    std::vector<std::uint8_t> bytes(tx056_.begin(), tx056_.end());
    tx056_.clear();
    if (bytes.empty()) return;
    // The bytes 20 01 00 00 05 send the first four as one sector erase, then repeat 05 until the
    // busy bit clears. This path queues no reply bytes.
    if (registers_[k056StatusPoll] == 1 && bytes.size() >= 2) {
        // The last byte is the status command the engine repeats until the flash is idle.
        const std::uint8_t poll = bytes.back();
        bytes.pop_back();
        flash_->select();
        for (const std::uint8_t byte : bytes) flash_->exchange(byte);
        flash_->deselect();
        for (int index = 0; index < kFlashIdlePolls; ++index) {
            flash_->select();
            flash_->exchange(poll);
            const std::uint8_t status = flash_->exchange(0x00);
            flash_->deselect();
            if ((status & SpiNorFlash::kBusy) == 0) break;
        }
        return;
    }
    flash_->select();
    for (const std::uint8_t byte : bytes) flash_->exchange(byte);
    // Replies are appended behind any unread ones; writing 0x10 to the control register is what
    // empties the queue.
    for (int index = 0; index < registers_[k056Count]; ++index) rx056_.push_back(flash_->exchange(0x00));
    flash_->deselect();
}

// --- the chip's flash engine ----------------------------------------------------------------------

void SimBrimelCamera::flashCommand(std::uint8_t command, std::uint32_t address, bool withAddress)
{
    // Leaves the chip selected so that the caller can go on with data bytes; the caller must
    // deselect to end the command. The address goes high byte first: 0x012345 as 01 23 45.
    flash_->select();
    flash_->exchange(command);
    if (withAddress) {
        flash_->exchange(static_cast<std::uint8_t>(address >> 16));
        flash_->exchange(static_cast<std::uint8_t>(address >> 8));
        flash_->exchange(static_cast<std::uint8_t>(address));
    }
}

void SimBrimelCamera::waitFlashIdle()
{
    for (int poll = 0; poll < kFlashIdlePolls; ++poll) {
        flash_->select();
        flash_->exchange(opcode(kEntryReadStatus));
        const std::uint8_t status = flash_->exchange(0x00);
        flash_->deselect();
        if ((status & SpiNorFlash::kBusy) == 0) return;
    }
}

void SimBrimelCamera::eraseSector(std::uint32_t address)
{
    waitFlashIdle();
    // NOR flash accepts an erase or program only after a write enable sent as a command of its
    // own, hence the deselect between the two.
    flashCommand(opcode(kEntryWriteEnable), 0, false);
    flash_->deselect();
    flashCommand(opcode(kEntrySectorErase), address, true);
    flash_->deselect();
    waitFlashIdle();
}

void SimBrimelCamera::faultAfterProgrammed(std::uint32_t bytes, Fault fault)
{
    std::lock_guard lock(mutex_);
    fault_ = fault;
    faultAfter_ = bytes;
    // Counting starts afresh at this call. A limit of 0 strikes at the next program().
    programmed_ = 0;
    struck_ = false;
}

void SimBrimelCamera::clearFault()
{
    std::lock_guard lock(mutex_);
    fault_ = Fault::None;
    struck_ = false;
    // Plugs the current interface back in, since a Leave fault had unplugged it.
    uvc_->setUnplugged(false);
}

bool SimBrimelCamera::struck() const
{
    std::lock_guard lock(mutex_);
    return struck_;
}

bool SimBrimelCamera::hasLeft() const
{
    std::lock_guard lock(mutex_);
    return struck_ && fault_ == Fault::Leave;
}

void SimBrimelCamera::program(std::uint32_t address, const std::uint8_t* data, std::uint32_t length)
{
    if (fault_ != Fault::None && !struck_) {
        programmed_ += length;
        // The call that reaches the limit is still programmed in full, and the fault shows from
        // the next request on. With a limit of 100 and 64-byte transfers, the second one strikes
        // at 128 and both are in the flash.
        if (programmed_ >= faultAfter_) {
            struck_ = true;
            if (fault_ == Fault::Leave) uvc_->setUnplugged(true);
        }
    }
    std::uint32_t done = 0;
    while (done < length) {
        const std::uint32_t at = address + done;
        // Stops at the page end, because a NOR page program wraps within its page. 20 bytes at
        // address 250 go as 6 bytes at 250 and 14 at 256.
        const std::uint32_t count = std::min(length - done, kPage - at % kPage);
        waitFlashIdle();
        flashCommand(opcode(kEntryWriteEnable), 0, false);
        flash_->deselect();
        flashCommand(opcode(kEntryPageProgram), at, true);
        for (std::uint32_t index = 0; index < count; ++index) {
            std::uint8_t byte = data[done + index];
            // The mask can only clear bits: 0xFE turns 0xFF into 0xFE. Bytes a host clocks through
            // the SPI or 056 registers do not pass here and stay undamaged.
            if (const auto damaged = damaged_.find(at + index); damaged != damaged_.end()) byte &= damaged->second;
            flash_->exchange(byte);
        }
        flash_->deselect();
        done += count;
    }
    waitFlashIdle();
}

void SimBrimelCamera::readFlash(std::uint32_t address, std::uint8_t* out, std::uint32_t length)
{
    // A busy NOR flash does not answer a read, so any running erase or program has to end first.
    waitFlashIdle();
    flashCommand(opcode(kEntryRead), address, true);
    for (std::uint32_t index = 0; index < length; ++index) out[index] = flash_->exchange(0x00);
    flash_->deselect();
}

// --- inspection and failures ----------------------------------------------------------------------

std::uint8_t SimBrimelCamera::reg(std::uint16_t address) const
{
    std::lock_guard lock(mutex_);
    // Returns the stored value without the side effects or stuck flags of readRegister(), and does
    // not create an entry.
    const auto found = registers_.find(address);
    return found != registers_.end() ? found->second : 0;
}

void SimBrimelCamera::setReg(std::uint16_t address, std::uint8_t value)
{
    std::lock_guard lock(mutex_);
    // Bypasses writeRegister(), so a test can prepare a register without a log entry, flash
    // traffic or restart.
    registers_[address] = value;
}

std::vector<std::pair<std::uint16_t, std::uint8_t>> SimBrimelCamera::registerWrites() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

std::vector<std::uint8_t> SimBrimelCamera::writesTo(std::uint16_t address) const
{
    std::lock_guard lock(mutex_);
    std::vector<std::uint8_t> values;
    for (const auto& [at, value] : writes_) {
        if (at == address) values.push_back(value);
    }
    return values;
}

std::vector<std::uint32_t> SimBrimelCamera::erases() const
{
    std::lock_guard lock(mutex_);
    return erases_;
}

std::vector<std::shared_ptr<platform::SimulatedUvcCamera>> SimBrimelCamera::interfaces() const
{
    std::lock_guard lock(mutex_);
    // Retired interfaces come first in order of retirement and the current one last, so requests()
    // lists older interfaces' requests first.
    auto all = retired_;
    all.push_back(uvc_);
    return all;
}

std::vector<platform::SimulatedUvcCamera::RecordedRequest> SimBrimelCamera::requests() const
{
    // The interfaces' own locks are taken outside ours: a request holds them while it calls us.
    std::vector<platform::SimulatedUvcCamera::RecordedRequest> all;
    for (const auto& camera : interfaces()) {
        const auto recorded = camera->requests();
        all.insert(all.end(), recorded.begin(), recorded.end());
    }
    return all;
}

std::vector<platform::SimulatedUvcCamera::RecordedRequest> SimBrimelCamera::requestsTo(std::uint8_t selector) const
{
    std::vector<platform::SimulatedUvcCamera::RecordedRequest> found;
    for (const auto& request : requests()) {
        // The low byte check leaves out requests such as the 0x0011 probe, which handle() does not
        // treat as ordinary selector access.
        if ((request.value >> 8) == selector && (request.value & 0xFF) == 0) found.push_back(request);
    }
    return found;
}

void SimBrimelCamera::clearLog()
{
    // Done before taking the lock, for the same lock order as in requests().
    for (const auto& camera : interfaces()) camera->clearRequests();
    std::lock_guard lock(mutex_);
    writes_.clear();
    erases_.clear();
    flash_->clearLog();
}

std::array<std::uint8_t, 14> SimBrimelCamera::commandTable() const
{
    std::lock_guard lock(mutex_);
    return commandTable_;
}

std::uint8_t SimBrimelCamera::modeByte() const
{
    std::lock_guard lock(mutex_);
    return mode_;
}

int SimBrimelCamera::ispCommits() const
{
    std::lock_guard lock(mutex_);
    return ispCommits_;
}

void SimBrimelCamera::failRequests(std::uint8_t selector, std::uint8_t requestCode, int skip, int times)
{
    std::lock_guard lock(mutex_);
    // Replaces any earlier setting for this selector and request code, including what was left of
    // its counts.
    failures_[{selector, requestCode}] = {skip, times};
}

void SimBrimelCamera::failRegisterRead(std::uint16_t address, bool fail)
{
    std::lock_guard lock(mutex_);
    if (fail)
        failingReads_.insert(address);
    else
        failingReads_.erase(address);
}

void SimBrimelCamera::failRegisterWrite(std::uint16_t address, bool fail)
{
    std::lock_guard lock(mutex_);
    if (fail)
        failingWrites_.insert(address);
    else
        failingWrites_.erase(address);
}

void SimBrimelCamera::failSectorErase(std::uint32_t address, int times)
{
    std::lock_guard lock(mutex_);
    failingErases_[address] = times;
}

void SimBrimelCamera::damageFlashByte(std::uint32_t address, std::uint8_t mask)
{
    std::lock_guard lock(mutex_);
    // Takes effect when the byte is next programmed; what the flash already holds does not change.
    damaged_[address] = mask;
}

void SimBrimelCamera::setSpiEngineStuck(bool stuck)
{
    std::lock_guard lock(mutex_);
    // Affects just the busy register, which then reads 1; bytes sent to the flash are still
    // exchanged.
    spiStuck_ = stuck;
}

void SimBrimelCamera::set056EngineStuck(bool stuck)
{
    std::lock_guard lock(mutex_);
    // Shows as bit 7 of the control register, while transactions still run when started.
    engine056Stuck_ = stuck;
}

void SimBrimelCamera::setCodeWriteGuardStuck(bool stuck)
{
    std::lock_guard lock(mutex_);
    // The guard then reads 1 whatever is written to it; the written value is stored and reappears
    // once this is lifted.
    guardStuck_ = stuck;
}

} // namespace sim
