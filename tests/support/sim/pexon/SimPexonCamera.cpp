/*
 * Simulates the chip side of the camera's vendor extension unit, so that host code can be run
 * against registers, ROM and a NOR flash held in memory. UVC requests arrive in handle(), which
 * counts them, applies injected failures and passes them by selector to a handler. Register writes
 * go on to writeRegister(), where some addresses start flash, I2C or indirect SPI work whose
 * results later reads return. Scripting calls and handlers share one mutex, and internal helpers
 * such as programFlashLocked() expect it to be held already. A held write blocks inside handle()
 * until release(), which the destructor also calls.
 */
#include "support/sim/pexon/SimPexonCamera.h"

#include "platform/uvc/UvcDescriptorBuilder.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

constexpr std::uint8_t kSelectorRegister = 1;
constexpr std::uint8_t kSelectorSensor = 2;
constexpr std::uint8_t kSelectorFlash = 3;
constexpr std::uint8_t kSelectorRom = 4;
constexpr std::uint8_t kSelectorXu5 = 5;
constexpr std::uint8_t kSelectorBlock = 6;
constexpr std::uint8_t kSelectorStatus = 0x10;
constexpr std::uint16_t kShortPacket = 11;
constexpr std::uint16_t kBlockPacket = 64;

// Registers of the indirect SPI controller.
constexpr std::uint16_t kDirectAccess = 0x08E2;
constexpr std::uint16_t kDirectAccessBusy = 0x9842;
constexpr std::uint16_t kAddressLength = 0x9831;
constexpr std::uint16_t kTransferControl = 0x9833;
constexpr std::uint16_t kCommand = 0x9837;
constexpr std::uint16_t kAddress = 0x9838;
constexpr std::uint16_t kDataLength = 0x9853;
constexpr std::uint16_t kFifoStatus = 0x980F;
constexpr std::uint16_t kFifoData = 0x981F;
constexpr std::uint16_t kTransferStatus = 0x9817;
constexpr std::uint16_t kWelPosition = 0x983E;
constexpr std::uint16_t kLockRequest = 0x9434;
constexpr std::uint16_t kLockBusy = 0x94B0;
// Bit 5 of kTransferStatus: cleared when an indirect transfer starts and set again once it has
// finished.
constexpr std::uint8_t kTransferDone = 0x20;

// The second I2C masters of the 0x8xxx chips and the first one's block.
constexpr std::uint16_t kI2cBlocks[] = {0x8600, 0x8620, 0x8640, 0x8680};

// Chips listed here get the 0x8xxx register layout and the extended id registers; any other id
// gets the 0x10xx layout.
constexpr std::uint16_t kArch1Chips[] = {0x85, 0x86, 0x88, 0x89, 0x90, 0x98, 0x99, 0x200, 0x204, 0x2201};

std::uint32_t le32(const std::uint8_t* bytes)
{
    // Each byte is widened to 32 bits before the shift; a plain uint8_t would be promoted to
    // signed int, and a top byte of 0x80 or more would then run into the sign bit. The bytes 00 C0
    // 00 00 give 0xC000.
    return std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16) |
           (std::uint32_t{bytes[3]} << 24);
}

} // namespace

const std::array<std::uint8_t, 16> SimPexonCamera::kPexonGuid = {0x70, 0x33, 0xF0, 0x28, 0x11, 0x63, 0x2E, 0x4A,
                                                                 0xBA, 0x2C, 0x68, 0x90, 0xEB, 0x33, 0x40, 0x16};

platform::UvcDeviceInfo SimPexonCamera::deviceInfo(std::uint32_t locationId, std::uint16_t productId, const char* name)
{
    platform::UvcDeviceInfo info;
    info.name = QString::fromLatin1(name);
    info.locationId = locationId;
    info.vendorId = 0x328F;
    info.productId = productId;
    return info;
}

SimPexonCamera::Options SimPexonCamera::arch0Camera()
{
    Options options;
    options.info = deviceInfo(0x01100000);
    return options;
}

SimPexonCamera::Options SimPexonCamera::withChip(std::uint16_t chipId, const char* rom)
{
    Options options = arch0Camera();
    options.chipId = chipId;
    // The literal is split after \x01 because a hex escape takes every hex digit that follows, so
    // F and D would otherwise become part of it. The rom argument must supply at least four
    // characters; with "288R" the record is eight bytes, the size of one ROM read.
    options.romRecord = QByteArray(rom, 4) + QByteArray(
                                                 "0\x01"
                                                 "FD",
                                                 4);
    return options;
}

SimPexonCamera::Options SimPexonCamera::arch1Camera()
{
    return withChip(0x88, "288R");
}

// Only the id and the ROM differ here. The indirect controller's registers react the same way on
// every simulated chip, so it is the host that picks this path from the id.
SimPexonCamera::Options SimPexonCamera::indirectSpiCamera()
{
    return withChip(0x200, "200R");
}

SimPexonCamera::Options SimPexonCamera::exactLengthCamera()
{
    return withChip(0x204, "204R");
}

// The flash is built from options_ rather than from the parameter, which has been moved from by
// then. This relies on options_ being declared before flash_.
SimPexonCamera::SimPexonCamera(Options options)
    : options_(std::move(options)), flash_(std::make_shared<SpiNorFlash>(options_.flashSize, options_.flashIdentity))
{
    const bool arch1 =
        std::find(std::begin(kArch1Chips), std::end(kArch1Chips), options_.chipId) != std::end(kArch1Chips);
    // The values follow the field order of FlashControllerRegisters: ready, mode, chip select,
    // data out, data in, trigger, then the three GPIO registers, restart, and I2C control, trigger
    // and data. Reordering the struct would silently remap them.
    layout_ = arch1 ? FlashControllerRegisters{0x8E04, 0x8E00, 0x8E11, 0x8E02, 0x8E03, 0x8E01, 0x8200,
                                               0x8201, 0x8202, 0x8C00, 0x8600, 0x8607, 0x8602}
                    : FlashControllerRegisters{0x1084, 0x1080, 0x1091, 0x1082, 0x1083, 0x1081, 0x1005,
                                               0x1006, 0x1007, 0x1073, 0x10D0, 0x10D7, 0x10D2};
    if (!arch1) {
        registers_[0x101F] = static_cast<std::uint8_t>(options_.chipId);
    } else {
        // 0xAA stands where the older layout has its one-byte id and sends the host on to the
        // 0x80Fx registers.
        registers_[0x101F] = 0xAA;
        switch (options_.chipId) {
            case 0x200:
                registers_[0x80F0] = 0x00, registers_[0x80F1] = 0x02, registers_[0x80F3] = 0x24;
                break;
            case 0x204:
                registers_[0x80F0] = 0x04, registers_[0x80F1] = 0x02, registers_[0x80F3] = 0x24;
                break;
            case 0x2201:
                // This id is not split into its own two bytes: 0x80F1 holds 0x02, as for 0x200 and
                // 0x204, and 0x80F3 holds 0x23 where those two have 0x24.
                registers_[0x80F0] = 0x01, registers_[0x80F1] = 0x02, registers_[0x80F3] = 0x23;
                break;
            default:
                // One-byte ids leave 0x80F1 and 0x80F3 unset, and unset registers read as 0.
                registers_[0x80F0] = static_cast<std::uint8_t>(options_.chipId);
                break;
        }
    }
    registers_[layout_.restart] = 0x01;
    registers_[0x1200] = 0x5A;
    registers_[0x8001] = 0xC3;
    registers_[kDirectAccess] = 0x01; // the camera's firmware owns the flash
    registers_[kWelPosition] = 0x10;  // write-enable latch in status bit 1, busy in bit 0
    // Starts as done, so a host that polls before its first indirect transfer does not find the
    // controller busy.
    registers_[kTransferStatus] = kTransferDone;
    rom_[options_.romAddress] = options_.romRecord;

    platform::UvcDescriptorBuilder builder;
    builder.cameraTerminal(1, {0x0A, 0x00, 0x00}).processingUnit(2, {0x7F, 0x00});
    platform::UvcDescriptorBuilder::Guid other = kPexonGuid;
    // Inverting one byte (0x70 becomes 0x8F) is enough to make a foreign GUID. The unit placed in
    // front then catches a host that takes the first extension unit instead of matching the GUID,
    // because handle() does not answer for unit 4.
    other[0] ^= 0xFF;
    if (options_.units == ExtensionUnits::OtherGuidFirst) builder.extensionUnit(4, other, {2}, {0xFF, 0x00}, 8);
    if (options_.units != ExtensionUnits::None) builder.extensionUnit(kUnit, kPexonGuid, {2}, {0xFF, 0xFF}, 16);
    // The output terminal takes its source from the last unit in the chain: the processing unit
    // when there is no extension unit, otherwise kUnit.
    builder.outputTerminal(5, options_.units == ExtensionUnits::None ? 2 : kUnit);
    uvc_ = std::make_shared<platform::SimulatedUvcCamera>(builder.build());
    // The handler lives as long as the camera; it must not keep the simulator alive.
    uvc_->setRequestHandler([this](platform::UvcRequest& request) { return handle(request); });
}

SimPexonCamera::~SimPexonCamera()
{
    // This comes first because a held request keeps the UVC camera locked; replacing the handler
    // below would otherwise wait for a request that nobody lets go.
    release();
    // The bus may still hold the UVC side; it must not call into a simulator that is gone.
    uvc_->setRequestHandler({});
}

void SimPexonCamera::plugInto(platform::SimulatedUvcBus& bus) const
{
    bus.addDevice(options_.info, uvc_);
}

// Returns nullopt for a unit that is not the chip's, false for a request that fails and true for
// one that was carried out. Requests run one at a time under mutex_.
std::optional<bool> SimPexonCamera::handle(platform::UvcRequest& request)
{
    if (request.unitId() != kUnit) return std::nullopt;
    // What the driver asks of every control before it carries a request to it: its length and
    // that it reads and writes. Not counted among the chip's transfers.
    if (!request.isSet() &&
        (request.request == platform::uvcrequest::kGetLen || request.request == platform::uvcrequest::kGetInfo)) {
        return answerControlInfo(request);
    }
    std::unique_lock lock(mutex_);
    // Counting comes before every check, so requests that fail still use up an ordinal.
    // failTransfer() and failAfterTransfers() depend on that.
    ++transfers_;
    const int ofSelector = ++transfersBySelector_[request.selector()];
    if (failingTransfers_.count({-1, transfers_}) != 0 ||
        failingTransfers_.count({request.selector(), ofSelector}) != 0 || (failAfter_ >= 0 && transfers_ > failAfter_))
        return false;
    const bool isSet = request.isSet();
    // Apart from the length and info queries answered above, the chip knows just SET_CUR and
    // GET_CUR.
    if (isSet ? request.request != platform::uvcrequest::kSetCur : request.request != platform::uvcrequest::kGetCur)
        return false;
    bool handled = false;
    switch (request.selector()) {
        case kSelectorRegister:
            handled = handleRegister(request);
            break;
        case kSelectorFlash:
            handled = handleFlash(request);
            break;
        case kSelectorRom:
            handled = handleRom(request);
            break;
        case kSelectorBlock:
            handled = handleBlock(request);
            break;
        case kSelectorSensor:
            handled = handleSensor(request);
            break;
        case kSelectorXu5:
            handled = !isSet && request.length == kShortPacket;
            if (handled) std::memset(request.data, 0, kShortPacket);
            break;
        case kSelectorStatus:
            handled = !isSet && request.length == kBlockPacket;
            if (handled) {
                std::memset(request.data, 0, kBlockPacket);
                request.data[6] = statusBlockFlag_ ? 0x20 : 0x00;
            }
            break;
        default:
            break;
    }
    // The full requested length is reported even when a handler had fewer bytes to give; the
    // remainder has been zeroed.
    if (handled) request.transferred = request.length;
    // The wait comes after the work, so a held write is already in the flash. Waiting gives up
    // mutex_, which is what lets holding(), release() and the failure setters run from another
    // thread meanwhile.
    released_.wait(lock, [this] { return !holding_; });
    return handled;
}

// Static and free of shared state, so it needs no lock. The lengths have to stay in step with what
// the handlers accept; the sensor handler also takes 64 bytes, and the block handler takes shorter
// chunks than the 64 announced here.
bool SimPexonCamera::answerControlInfo(platform::UvcRequest& request)
{
    std::uint16_t length = 0;
    switch (request.selector()) {
        case kSelectorRegister:
            length = 4;
            break;
        case kSelectorSensor:
            length = 8;
            break;
        case kSelectorFlash:
        case kSelectorRom:
        case kSelectorXu5:
            length = kShortPacket;
            break;
        case kSelectorBlock:
        case kSelectorStatus:
            length = kBlockPacket;
            break;
        default:
            return false;
    }
    if (request.request == platform::uvcrequest::kGetInfo) {
        if (request.length != 1) return false;
        request.data[0] = 0x03; // reads and writes
        request.transferred = 1;
        return true;
    }
    if (request.length != 2) return false;
    // Little-endian: a length of 64 is sent as 0x40, 0x00.
    request.data[0] = static_cast<std::uint8_t>(length & 0xFF);
    request.data[1] = static_cast<std::uint8_t>(length >> 8);
    request.transferred = 2;
    return true;
}

// A read takes two requests, a write one. Setting {0x1F, 0x10, 0, 0xFF} latches 0x101F, and the
// next GET on a chip 0x75 camera returns {0x1F, 0x10, 0x75, 0}. The latch stays in place, so
// repeated GETs poll the same register.
bool SimPexonCamera::handleRegister(platform::UvcRequest& request)
{
    if (request.length != 4) return false;
    std::uint8_t* data = request.data;
    if (!request.isSet()) {
        if (failingReads_.count(latchedRegister_) != 0) return false;
        const std::uint8_t value = readRegister(latchedRegister_);
        data[0] = static_cast<std::uint8_t>(latchedRegister_ & 0xFF);
        data[1] = static_cast<std::uint8_t>(latchedRegister_ >> 8);
        data[2] = value;
        data[3] = 0;
        return true;
    }
    const auto address = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    // Naming a register for reading is not a write: it neither enters the log nor triggers
    // anything.
    if (data[3] == 0xFF) {
        latchedRegister_ = address;
        return true;
    }
    // A write set to fail leaves no trace: it is neither logged nor applied.
    if (failingWrites_.count(address) != 0) return false;
    writes_.emplace_back(address, data[2]);
    writeRegister(address, data[2]);
    return true;
}

bool SimPexonCamera::handleFlash(platform::UvcRequest& request)
{
    if (request.length != kShortPacket) return false;
    std::uint8_t* data = request.data;
    if (!request.isSet()) {
        std::memset(data, 0, kShortPacket);
        data[0] = static_cast<std::uint8_t>(flashAddress_ & 0xFF);
        data[1] = static_cast<std::uint8_t>((flashAddress_ >> 8) & 0xFF);
        // The address does not advance, so a second GET returns the same bytes. The bank is not
        // echoed in the reply.
        const QByteArray bytes = flash_->read(flashAddress_, flashCount_);
        std::memcpy(data + 3, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return true;
    }
    const std::uint8_t control = data[2];
    // Control bits 4 and 5 become address bits 16 and 17, which limits this selector to the first
    // 256 KiB. The packet 34 12 98 asks for a read (bit 7) of 8 bytes in bank 1, at 0x11234.
    const std::uint32_t address = data[0] | (data[1] << 8) | (((control >> 4) & 0x03u) << 16);
    const std::uint32_t count = control & 0x0F;
    // The packet has room for eight data bytes, so counts 9 to 15 are refused before anything is
    // copied.
    if (count > 8) return false;
    if (control & 0x80) {
        flashAddress_ = address;
        flashCount_ = count;
        return true;
    }
    programFlashLocked(address, QByteArray(reinterpret_cast<const char*>(data + 3), static_cast<qsizetype>(count)));
    return true;
}

bool SimPexonCamera::handleRom(platform::UvcRequest& request)
{
    if (request.length != kShortPacket) return false;
    std::uint8_t* data = request.data;
    if (request.isSet()) {
        romAddress_ = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
        return true;
    }
    std::memset(data, 0, kShortPacket);
    data[0] = static_cast<std::uint8_t>(romAddress_ & 0xFF);
    data[1] = static_cast<std::uint8_t>(romAddress_ >> 8);
    data[2] = 0x08;
    // Records are found by their exact start address: one stored at 0xAFF8 is not seen by a read
    // at 0xAFF9. Unknown addresses, and the tail of a short record, read as zeros.
    if (const auto found = rom_.find(romAddress_); found != rom_.end()) {
        std::memcpy(data + 3, found->second.constData(), std::min<std::size_t>(8, found->second.size()));
    }
    return true;
}

// One selector carries both set-ups and data, and the window state tells them apart. For a write
// window from 0x1000 to 0x1050, the first 64-byte chunk moves the position to 0x1040, the second
// programs the 16 bytes left and drops its padding, and the next SET is taken as a new set-up.
bool SimPexonCamera::handleBlock(platform::UvcRequest& request)
{
    if (request.length == 0 || request.length > kBlockPacket) return false;
    std::uint8_t* data = request.data;
    const bool exhausted = !windowOpen_ || windowPosition_ >= windowEnd_;
    // A SET during a read window can only be a new set-up, so a read may be abandoned half-way. An
    // unfinished write window takes every SET as data until its end is reached.
    if (request.isSet() && (exhausted || windowRead_)) {
        if (request.length != kBlockPacket) return false;
        windowOpen_ = true;
        windowRead_ = (data[4] & 0x80) != 0;
        windowPosition_ = le32(data);
        windowEnd_ = le32(data + 6);
        return true;
    }
    if (exhausted) return false;
    // The subtraction cannot wrap, because an exhausted window has been turned away above.
    const std::uint32_t count = std::min<std::uint32_t>(request.length, windowEnd_ - windowPosition_);
    if (request.isSet()) {
        if (windowRead_) return false;
        programFlashLocked(windowPosition_,
                           QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count)));
    } else {
        if (!windowRead_) return false;
        std::memset(data, 0, request.length);
        const QByteArray bytes = flash_->read(windowPosition_, count);
        std::memcpy(data, bytes.constData(), count);
    }
    windowPosition_ += count;
    return true;
}

// The caller holds mutex_. Selector 3 and selector 6 writes come through here; bytes clocked out
// by the manual or indirect controller go straight to the flash and cannot be held.
void SimPexonCamera::programFlashLocked(std::uint32_t address, const QByteArray& bytes)
{
    // A protected flash takes the transfer and keeps its old bytes.
    (void)flash_->program(address, bytes);
    // Only a transfer that starts exactly at the address matches: with 64-byte chunks from 0xC000
    // on, a hold at 0xC010 is passed over. Clearing holdAt_ makes the hold work once.
    if (holdAt_ == address) {
        holdAt_.reset();
        holding_ = true;
    }
}

bool SimPexonCamera::handleSensor(platform::UvcRequest& request)
{
    if (request.length != 8 && request.length != kBlockPacket) return false;
    if (request.isSet()) {
        sensorPackets_.emplace_back(reinterpret_cast<const char*>(request.data), request.length);
        return true;
    }
    std::memset(request.data, 0, request.length);
    std::memcpy(request.data, sensorAnswer_.constData(), std::min<std::size_t>(request.length, sensorAnswer_.size()));
    return true;
}

// What the host sees, which may differ from the stored byte that reg() returns. Reading can change
// state: it counts ready polls and takes bytes out of the FIFO.
std::uint8_t SimPexonCamera::readRegister(std::uint16_t address)
{
    if (address == layout_.ready) {
        if (readyAfter_ < 0) return 0;
        // With readyAfter_ at 2, two polls return 0 and the third returns 1. The count starts over
        // with each write to the trigger register.
        if (readyPolls_ < readyAfter_) {
            ++readyPolls_;
            return 0;
        }
        return 1;
    }
    // The pins read back through both register pages: the variant probes of some 0x8xxx chips
    // use the old addresses.
    for (const std::uint16_t input : {layout_.gpioInput, std::uint16_t{0x1005}}) {
        if (address != input) continue;
        const std::uint8_t enable = registers_[static_cast<std::uint16_t>(input + 2)];
        const std::uint8_t output = registers_[static_cast<std::uint16_t>(input + 1)];
        // Driven pins read back their output level, the others the strap. With enable 0x0F, output
        // 0x0A and straps 0x33 the result is 0x3A.
        return static_cast<std::uint8_t>((output & enable) | (gpioStraps_ & ~enable));
    }
    switch (address) {
        case kLockBusy:
            return firmwareHoldsLock_ ? 1 : 0;
        case kFifoStatus:
            return fifo_.empty() ? 0x04 : 0x00;
        case kFifoData: {
            if (fifo_.empty()) return 0xFF;
            const std::uint8_t byte = fifo_.front();
            fifo_.pop_front();
            return byte;
        }
        case kDirectAccessBusy:
            return 0;
        default:
            return registers_[address];
    }
}

void SimPexonCamera::writeRegister(std::uint16_t address, std::uint8_t value)
{
    // The value is stored before anything reacts to it, so a write to the mode register is judged
    // by its new manual bit.
    registers_[address] = value;
    const bool manual = (registers_[layout_.mode] & 0x01) != 0;
    if (address == layout_.mode) {
        if (!manual) flash_->deselect(); // the controller takes the chip select back
    } else if (address == layout_.chipSelect) {
        // Chip select is active low: bit 0 clear selects the flash. Outside manual mode the write
        // is merely stored.
        if (manual && (value & 0x01) == 0)
            flash_->select();
        else if (manual)
            flash_->deselect();
    } else if (address == layout_.trigger) {
        readyPolls_ = 0;
        registers_[address] = 0; // the trigger clears itself
        // Bytes reach the flash only in manual mode with the chip selected. Otherwise a send is
        // lost and a receive yields 0xFF, as on an undriven bus.
        const bool onBus = manual && flash_->selected();
        // Bit 0 sends the data-out byte, bit 1 receives into data-in. If both are set, only the
        // send happens.
        if (value & 0x01) {
            if (onBus) (void)flash_->exchange(registers_[layout_.dataOut]);
        } else if (value & 0x02) {
            registers_[layout_.dataIn] = onBus ? flash_->exchange(0x00) : 0xFF;
        }
    } else if (address == layout_.i2cTrigger && value == 0x10) {
        completeI2c(layout_.i2cControl, layout_.i2cData, (registers_[layout_.i2cControl] & 0x02) != 0);
    } else if (std::find(std::begin(kI2cBlocks), std::end(kI2cBlocks), address) != std::end(kI2cBlocks) &&
               (value & 0x01) != 0) {
        // In these blocks the control register itself starts the transfer: bit 0 is start, bit 4
        // selects a read, and the data begins two registers further on.
        completeI2c(address, static_cast<std::uint16_t>(address + 2), (value & 0x10) != 0);
    } else if (address == kLockRequest) {
        // Requests and releases are merely counted. Indirect transfers do not check who holds the
        // lock.
        ++(value != 0 ? lockRequests_ : lockReleases_);
    } else if (address == kTransferControl && (value & 0x02) != 0) {
        // Only the start bit is dropped, because runIndirectTransfer() still reads the mode from
        // bits 4 and 5 of this register.
        registers_[address] = static_cast<std::uint8_t>(value & ~0x02); // the start bit clears itself
        runIndirectTransfer();
    } else if (address == kFifoData && transmitLeft_ > 0) {
        (void)flash_->exchange(value);
        // The last announced byte ends the flash command by releasing the chip select, and only
        // then is the transfer reported as done.
        if (--transmitLeft_ == 0) {
            flash_->deselect();
            registers_[kTransferStatus] |= kTransferDone;
        }
    }
}

void SimPexonCamera::completeI2c(std::uint16_t control, std::uint16_t data, bool read)
{
    if (control == layout_.i2cControl && data == layout_.i2cData && control < 0x8000) {
        // The 0x10D0 master: bit 2 done, bit 3 clear (the slave acknowledged).
        registers_[control] = static_cast<std::uint8_t>((registers_[control] | 0x04) & ~0x08);
    } else {
        // Clears the start bit and sets bit 6 at once, so the host's first poll finds the transfer
        // complete: a read started with 0x11 leaves 0x50.
        registers_[control] = static_cast<std::uint8_t>((registers_[control] & ~0x01) | 0x40);
    }
    if (!read) return;
    // Eight registers are filled on every read, padded with zeros. The answer is the same
    // whichever master or slave the host addressed.
    for (int index = 0; index < 8; ++index) {
        registers_[static_cast<std::uint16_t>(data + index)] =
            index < sensorAnswer_.size() ? static_cast<std::uint8_t>(sensorAnswer_[index]) : 0;
    }
}

void SimPexonCamera::runIndirectTransfer()
{
    // Done is cleared before the ownership check, so a transfer started while direct access is
    // still on, or while stalled, stays unfinished and the host runs into its timeout.
    registers_[kTransferStatus] &= static_cast<std::uint8_t>(~kTransferDone);
    if ((registers_[kDirectAccess] & 0x01) != 0 || indirectStalled_) return; // the firmware still owns the flash
    const int mode = (registers_[kTransferControl] >> 4) & 0x03;
    // The field can hold up to 7, but there are four address registers; without the cap the loop
    // below would start in front of kAddress.
    const int addressLength = std::min(registers_[kAddressLength] & 0x07, 4);
    flash_->deselect();
    flash_->select();
    (void)flash_->exchange(registers_[kCommand]);
    // Short addresses use the last registers: a length of 3 sends 0x9839, 0x983A and 0x983B, most
    // significant byte first as SPI NOR flashes expect.
    for (int index = 4 - addressLength; index < 4; ++index) {
        (void)flash_->exchange(registers_[static_cast<std::uint16_t>(kAddress + index)]);
    }
    const std::uint8_t length = registers_[kDataLength];
    // Mode 2 reads the whole answer into the FIFO right away, and the host then drains it. Mode 1
    // waits for the host's bytes. Other modes, or a zero length, send just command and address.
    if (mode == 2) {
        fifo_.clear();
        for (int index = 0; index < length; ++index) fifo_.push_back(flash_->exchange(0x00));
    } else if (mode == 1 && length != 0) {
        transmitLeft_ = length;
        return; // done once the FIFO has taken every byte
    }
    flash_->deselect();
    registers_[kTransferStatus] |= kTransferDone;
}

std::uint8_t SimPexonCamera::reg(std::uint16_t address) const
{
    std::lock_guard lock(mutex_);
    // find() is used because operator[] would insert an entry and is not available on a const map.
    const auto found = registers_.find(address);
    return found == registers_.end() ? 0 : found->second;
}

// Changes the stored byte without the effects of a host write: nothing is logged and no transfer
// starts.
void SimPexonCamera::setReg(std::uint16_t address, std::uint8_t value)
{
    std::lock_guard lock(mutex_);
    registers_[address] = value;
}

std::vector<std::pair<std::uint16_t, std::uint8_t>> SimPexonCamera::registerWrites() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

std::vector<std::uint8_t> SimPexonCamera::writesTo(std::uint16_t address) const
{
    std::lock_guard lock(mutex_);
    std::vector<std::uint8_t> values;
    for (const auto& [written, value] : writes_) {
        if (written == address) values.push_back(value);
    }
    return values;
}

void SimPexonCamera::clearLog()
{
    {
        // The lock ends before the flash and the UVC camera are called. A request takes the
        // camera's lock first and mutex_ second, so taking them the other way round here could
        // deadlock. Transfer counts and failure ordinals are kept.
        std::lock_guard lock(mutex_);
        writes_.clear();
        sensorPackets_.clear();
        lockRequests_ = 0;
        lockReleases_ = 0;
    }
    flash_->clearLog();
    uvc_->clearRequests();
}

void SimPexonCamera::setRom(std::uint16_t address, const QByteArray& record)
{
    std::lock_guard lock(mutex_);
    rom_[address] = record;
}

void SimPexonCamera::setGpioStraps(std::uint8_t levels)
{
    std::lock_guard lock(mutex_);
    gpioStraps_ = levels;
}

// Does not restart a poll count already under way; the next trigger write does.
void SimPexonCamera::setFlashReadyAfter(int polls)
{
    std::lock_guard lock(mutex_);
    readyAfter_ = polls;
}

void SimPexonCamera::setFlashLockHeldByFirmware(bool held)
{
    std::lock_guard lock(mutex_);
    firmwareHoldsLock_ = held;
}

void SimPexonCamera::setIndirectStalled(bool stalled)
{
    std::lock_guard lock(mutex_);
    indirectStalled_ = stalled;
}

void SimPexonCamera::setStatusBlockFlag(bool set)
{
    std::lock_guard lock(mutex_);
    statusBlockFlag_ = set;
}

void SimPexonCamera::setSensorAnswer(const QByteArray& answer)
{
    std::lock_guard lock(mutex_);
    sensorAnswer_ = answer;
}

std::vector<QByteArray> SimPexonCamera::sensorPackets() const
{
    std::lock_guard lock(mutex_);
    return sensorPackets_;
}

int SimPexonCamera::lockRequests() const
{
    std::lock_guard lock(mutex_);
    return lockRequests_;
}

int SimPexonCamera::lockReleases() const
{
    std::lock_guard lock(mutex_);
    return lockReleases_;
}

void SimPexonCamera::failTransfer(int n, int selector)
{
    std::lock_guard lock(mutex_);
    // The relative n becomes an absolute ordinal: after 10 requests, n = 1 stores 11. Calls add
    // up, and since the counters only grow, each entry fires at most once.
    failingTransfers_.insert({selector, (selector < 0 ? transfers_ : transfersBySelector_[selector]) + n});
}

void SimPexonCamera::failAfterTransfers(int n)
{
    std::lock_guard lock(mutex_);
    // After 10 requests, n = 3 stores 13, so request 14 is the first to fail. A negative n
    // switches the failure off.
    failAfter_ = n < 0 ? -1 : transfers_ + n;
}

// Stays in force until called again with fail set to false. Latching the address still succeeds;
// it is the GET after it that fails.
void SimPexonCamera::failRegisterRead(std::uint16_t address, bool fail)
{
    std::lock_guard lock(mutex_);
    if (fail)
        failingReads_.insert(address);
    else
        failingReads_.erase(address);
}

void SimPexonCamera::failRegisterWrite(std::uint16_t address, bool fail)
{
    std::lock_guard lock(mutex_);
    if (fail)
        failingWrites_.insert(address);
    else
        failingWrites_.erase(address);
}

int SimPexonCamera::transfers() const
{
    std::lock_guard lock(mutex_);
    return transfers_;
}

// One address can be armed at a time; a second call replaces the first.
void SimPexonCamera::holdWriteAt(std::uint32_t address)
{
    std::lock_guard lock(mutex_);
    holdAt_ = address;
}

bool SimPexonCamera::holding() const
{
    std::lock_guard lock(mutex_);
    return holding_;
}

void SimPexonCamera::release()
{
    {
        std::lock_guard lock(mutex_);
        // Also disarms a hold that no write has reached yet, so nothing can block after this call
        // unless holdWriteAt() is used again.
        holdAt_.reset();
        holding_ = false;
    }
    released_.notify_all();
}

} // namespace sim
