/*
 * Simulates the camera end of a firmware-command protocol carried over one UVC extension unit.
 * Requests enter through handle(), which numbers them, lets injectedLocked() fail them on demand,
 * and passes the rest to dispatchLocked() for a size check before setLocked() or getLocked() acts
 * on them. A transfer needs a fixed order: start, probe, open, arm, a record from recordLocked()
 * that sets kind and range, data packets that advance a shared position, then a stop. Flash
 * contents live in a separate flash object, while protocol state, fault settings and the command
 * log share one recursive mutex. Functions ending in Locked expect that mutex to be held.
 */
#include "support/sim/doz760o/SimDoz760oCamera.h"

#include "platform/uvc/UvcDescriptorBuilder.h"
#include "platform/uvc/UvcTransport.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

namespace request = platform::uvcrequest;

// Control selectors of the unit, numbered 1 to 9 without gaps to match the nine control bits the
// constructor announces. A new one also needs a length in controlLengthLocked(), or
// dispatchLocked() refuses it.
enum Selector : std::uint8_t {
    kStart = 1,
    kCheck = 2,
    kVersion = 3,
    kDataStart = 4,
    kDataAddrInfo = 5,
    kData = 6,
    kDataCrc = 7,
    kDataStop = 8,
    kPacketUnit = 9,
};

// The kinds are byte 0 of the ten-byte transfer record; recordLocked() refuses any other value.
constexpr std::uint8_t kKindBootCode = 1;
constexpr std::uint8_t kKindFlash = 2;
constexpr std::uint8_t kKindFlashRead = 0x82;
constexpr std::uint8_t kKindFlashIdentification = 0x40;
constexpr std::uint16_t kModeBootRom = 1;
constexpr std::uint32_t kSectorSize = 4096;

// The chip's USB boot ROM identities.
struct BootRow {
    std::uint32_t chip;
    std::uint16_t vendorId;
    std::uint16_t productId;
};
constexpr BootRow kBootRows[] = {
    {0x761, 0xEBA4, 0x7588},
    {0x763, 0x1D6B, 0x1001},
    {0x760, 0x1D6B, 0x7609},
    {0x176, 0x1D6B, 0x1760},
};

// Record fields travel big-endian, unlike the version word and chip parameters, which go out low
// byte first. The bytes 00 01 02 00 give 0x00010200. Widening before the shift keeps a first byte
// of 0x80 or more out of the sign bit of an int.
std::uint32_t be32(const std::uint8_t* at)
{
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

std::string hex(const QByteArray& bytes)
{
    return bytes.toHex().toUpper().toStdString();
}

} // namespace

platform::UvcDeviceInfo SimDoz760oCamera::deviceInfo(std::uint32_t locationId, std::uint16_t vendorId,
                                                     std::uint16_t productId, const QString& name)
{
    platform::UvcDeviceInfo info;
    info.name = name;
    // The location is padded to eight hex digits, so 0x01100000 gives "DOZ-01100000" and cameras
    // at different locations get different serial numbers.
    info.serialNumber = QStringLiteral("DOZ-%1").arg(locationId, 8, 16, QLatin1Char('0'));
    info.locationId = locationId;
    info.vendorId = vendorId;
    info.productId = productId;
    return info;
}

SimDoz760oCamera::Options SimDoz760oCamera::running(std::uint32_t chip, std::uint32_t locationId)
{
    Options options;
    options.chip = chip;
    options.info = deviceInfo(locationId);
    return options;
}

SimDoz760oCamera::Options SimDoz760oCamera::bootRom(std::uint32_t chip, std::uint32_t locationId)
{
    Options options;
    options.chip = chip;
    options.mode = kModeBootRom;
    const auto [vendorId, productId] = bootIdentity(chip);
    options.info = deviceInfo(locationId, vendorId, productId, QStringLiteral("USB Boot"));
    return options;
}

std::pair<std::uint16_t, std::uint16_t> SimDoz760oCamera::bootIdentity(std::uint32_t chip)
{
    for (const BootRow& row : kBootRows) {
        if (row.chip == chip) {
            return {row.vendorId, row.productId};
        }
    }
    // A chip without a row still gets an identity, with product id 0, rather than an error.
    return {0x1D6B, 0x0000};
}

// The flash is built from options_, not from the parameter, which has been moved from by then.
// This relies on options_ being declared before the other members, since declaration order decides
// initialization order.
SimDoz760oCamera::SimDoz760oCamera(Options options)
    : options_(std::move(options)),
      flash_(std::make_shared<SpiNorFlash>(options_.flashSize, options_.flashIdentity)),
      mode_(options_.mode),
      open_(options_.alreadyOpen),
      busyPolls_(0)
{
    // The command unit takes its input from unit 2 and feeds the output terminal. The bitmap 0xFF,
    // 0x01 sets bits 0 to 8, one for each selector from 1 to 9.
    const QByteArray descriptors =
        platform::UvcDescriptorBuilder()
            .cameraTerminal(1, {0x00, 0x00, 0x00})
            .processingUnit(2, {0x00, 0x00})
            .extensionUnit(kCommandUnit, platform::UvcDescriptorBuilder::extensionCommandGuid(), {2}, {0xFF, 0x01}, 9)
            .outputTerminal(5, kCommandUnit)
            .build();
    uvc_ = std::make_shared<platform::SimulatedUvcCamera>(descriptors, 0);
    // The handler holds a bare `this`, so it must be removed before this object goes.
    uvc_->setRequestHandler([this](platform::UvcRequest& request) { return handle(request); });
}

SimDoz760oCamera::~SimDoz760oCamera()
{
    // The simulated UVC device is shared with the bus and with callers of uvc() and can outlive
    // this object; without this it would keep a handler pointing at a destroyed camera.
    uvc_->setRequestHandler({});
    if (const auto bus = bus_.lock()) {
        bus->removeDevice(options_.info.locationId);
    }
}

void SimDoz760oCamera::plugInto(const std::shared_ptr<platform::SimulatedUvcBus>& bus)
{
    bus_ = bus;
    bus->addDevice(options_.info, uvc_);
}

void SimDoz760oCamera::unplug()
{
    // Marking the device as well as removing it from the bus matters for a host that already holds
    // the device pointer.
    uvc_->setUnplugged(true);
    if (const auto bus = bus_.lock()) {
        bus->removeDevice(options_.info.locationId);
    }
}

std::uint16_t SimDoz760oCamera::mode() const
{
    std::lock_guard lock(mutex_);
    return mode_;
}

bool SimDoz760oCamera::interfaceOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

int SimDoz760oCamera::restarts() const
{
    std::lock_guard lock(mutex_);
    return restarts_;
}

std::vector<QByteArray> SimDoz760oCamera::bootCodeLoads() const
{
    std::lock_guard lock(mutex_);
    return bootCodeLoads_;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> SimDoz760oCamera::flashWrites() const
{
    std::lock_guard lock(mutex_);
    return flashWrites_;
}

std::vector<SimDoz760oCamera::Command> SimDoz760oCamera::commands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<std::string> SimDoz760oCamera::trace() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> lines;
    for (const Command& command : commands_) {
        std::string line = command.request == request::kSetCur   ? "SET "
                           : command.request == request::kGetCur ? "GET "
                                                                 : "LEN ";
        line += selectorName(command.selector);
        if (!command.data.isEmpty()) {
            // Ten bytes is the longest form printed in full, so a whole transfer record stays
            // readable while a 64-byte packet becomes " [64]". A failed get has no data and prints
            // just its name and " FAILED".
            line +=
                command.data.size() > 10 ? " [" + std::to_string(command.data.size()) + "]" : " " + hex(command.data);
        }
        if (!command.succeeded) {
            line += " FAILED";
        }
        lines.push_back(line);
    }
    return lines;
}

int SimDoz760oCamera::commandCount() const
{
    std::lock_guard lock(mutex_);
    return commandCount_;
}

void SimDoz760oCamera::clearLog()
{
    std::lock_guard lock(mutex_);
    // The running number is left alone, so numbers given to failCommand(), stallFrom() and
    // unplugAt() still count from the camera's creation after the log is cleared.
    commands_.clear();
}

void SimDoz760oCamera::failCommand(int number)
{
    std::lock_guard lock(mutex_);
    // A number that has already gone by never matches, because the count only grows.
    failingNumbers_.insert(number);
}

void SimDoz760oCamera::failCommands(std::uint8_t selector, std::uint8_t requestCode, int skip, int times)
{
    std::lock_guard lock(mutex_);
    // One rule is kept per selector and request code; a second call for the same pair replaces the
    // first, including its remaining counts.
    failures_[{selector, requestCode}] = Failure{skip, times};
}

void SimDoz760oCamera::stallFrom(int number)
{
    std::lock_guard lock(mutex_);
    stallFrom_ = number;
}

void SimDoz760oCamera::unplugAt(int number)
{
    std::lock_guard lock(mutex_);
    unplugAt_ = number;
}

// Arming a fault restarts the byte count, so `bytes` is measured from this call and not from the
// start of the transfer.
void SimDoz760oCamera::faultAfterProgrammed(std::uint32_t bytes, Fault fault)
{
    std::lock_guard lock(mutex_);
    fault_ = fault;
    faultAfter_ = bytes;
    programmed_ = 0;
    struck_ = false;
}

void SimDoz760oCamera::clearFault()
{
    std::lock_guard lock(mutex_);
    fault_ = Fault::None;
    struck_ = false;
}

bool SimDoz760oCamera::struck() const
{
    std::lock_guard lock(mutex_);
    return struck_;
}

bool SimDoz760oCamera::hasLeft() const
{
    std::lock_guard lock(mutex_);
    // Reports just the Leave fault; a camera removed through unplug() or unplugAt() does not show
    // here.
    return struck_ && fault_ == Fault::Leave;
}

void SimDoz760oCamera::setEraseBusyPolls(int polls)
{
    std::lock_guard lock(mutex_);
    // The value is picked up by the next flash-write record; an erase already under way keeps its
    // remaining count.
    options_.eraseBusyPolls = polls;
}

void SimDoz760oCamera::setCommandObserver(std::function<void(const Command& command)> observer)
{
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

const char* SimDoz760oCamera::selectorName(std::uint8_t selector)
{
    switch (selector) {
        case kStart:
            return "start";
        case kCheck:
            return "check";
        case kVersion:
            return "ver";
        case kDataStart:
            return "data_start";
        case kDataAddrInfo:
            return "data_addr_info";
        case kData:
            return "dat_data";
        case kDataCrc:
            return "dat_crc";
        case kDataStop:
            return "dat_stop";
        case kPacketUnit:
            return "packet_unit";
        default:
            return "?";
    }
}

// The result has three states: nullopt for a unit this class does not serve, false for a refused
// request, true for an answered one.
std::optional<bool> SimDoz760oCamera::handle(platform::UvcRequest& request)
{
    if (request.unitId() != kCommandUnit) {
        return std::nullopt;
    }
    const bool isCommand = request.request == request::kSetCur || request.request == request::kGetCur ||
                           request.request == request::kGetLen;
    if (!isCommand) {
        return false; // the unit has no ranges or defaults
    }
    std::lock_guard lock(mutex_);
    // This comes before numbering and logging, so requests made after a fault struck neither
    // appear in the trace nor use up injected failures.
    if (struck_) {
        if (fault_ != Fault::Garbage) return false;
        // Nonsense: a get is answered with noise, a set is taken and changes nothing.
        if (!request.isSet() && request.data != nullptr) {
            // The noise is repeatable: byte i is 0x5A XOR the low byte of i * 29, giving 5A, 47,
            // 60 for the first three.
            for (std::uint16_t i = 0; i < request.length; ++i)
                request.data[i] = static_cast<std::uint8_t>(0x5A ^ (i * 29));
        }
        request.transferred = request.length;
        return true;
    }
    const int number = commandCount_++;
    Command command{request.request, request.selector(), {}, false};
    // Sent bytes are copied before the outcome is known, so a refused set is logged with what it
    // carried.
    if (request.isSet() && request.data != nullptr) {
        command.data = QByteArray(reinterpret_cast<const char*>(request.data), request.length);
    }
    // An injected failure skips the dispatch, so the failed command leaves the protocol state as
    // it was.
    const bool succeeded = !injectedLocked(number, request) && dispatchLocked(request);
    if (succeeded && !request.isSet()) {
        command.data =
            QByteArray(reinterpret_cast<const char*>(request.data), static_cast<qsizetype>(request.transferred));
    }
    command.succeeded = succeeded;
    commands_.push_back(command);
    if (observer_) {
        // The mutex is recursive so that the observer, called with it held, can use the locking
        // getters on the same thread. The command is already in the log at this point.
        observer_(command);
    }
    return succeeded;
}

// The checks run in order of precedence and the first match ends the call. A stalled command, for
// example, uses up neither a skip or failure count nor a busy poll.
bool SimDoz760oCamera::injectedLocked(int number, const platform::UvcRequest& request)
{
    if (unplugAt_ && number >= *unplugAt_) {
        // Cleared so the unplugging happens once, even though later numbers also satisfy the
        // comparison.
        unplugAt_.reset();
        uvc_->setUnplugged(true);
        if (const auto bus = bus_.lock()) {
            bus->removeDevice(options_.info.locationId);
        }
        return true;
    }
    if (stallFrom_ && number >= *stallFrom_) {
        return true;
    }
    if (failingNumbers_.erase(number) != 0) {
        return true;
    }
    const auto found = failures_.find({request.selector(), request.request});
    if (found != failures_.end()) {
        Failure& failure = found->second;
        // Skips are used up first, then failures. With skip 2 and times 1 the first two matching
        // commands pass this rule, the third fails and later ones pass; a negative count is never
        // decremented and so fails without end.
        if (failure.skip > 0) {
            --failure.skip;
        } else if (failure.times != 0) {
            if (failure.times > 0) --failure.times;
            return true;
        }
    }
    // Erasing: the camera answers nothing; each poll of the mode word counts.
    if (busyPolls_ > 0) {
        // Only a SET of the version selector counts down, and it fails too. With two polls left,
        // two such SETs fail and the third gets through; other commands fail without shortening
        // the wait.
        if (request.selector() == kVersion && request.isSet()) --busyPolls_;
        return true;
    }
    return false;
}

// One table serves both the GET_LEN answer and the size check of sets and gets, so the announced
// and accepted sizes cannot drift apart.
std::optional<std::uint16_t> SimDoz760oCamera::controlLengthLocked(std::uint8_t selector) const
{
    switch (selector) {
        case kStart:
        case kCheck:
        case kDataStart:
        case kDataCrc:
        case kDataStop:
            return 1;
        case kVersion:
            return 2;
        case kDataAddrInfo:
            return 10;
        case kData:
            return options_.packetUnit;
        case kPacketUnit:
            return options_.parameterUnit;
        default:
            return std::nullopt;
    }
}

bool SimDoz760oCamera::dispatchLocked(platform::UvcRequest& request)
{
    const std::uint8_t selector = request.selector();
    const auto length = controlLengthLocked(selector);
    if (!length) {
        return false;
    }
    if (request.request == request::kGetLen) {
        // A length answer is two bytes whatever the control's own size, so it is handled before
        // the general size check. A 64-byte control answers 40 00.
        if (request.length != 2) return false;
        request.data[0] = static_cast<std::uint8_t>(*length & 0xFF);
        request.data[1] = static_cast<std::uint8_t>(*length >> 8);
        request.transferred = 2;
        return true;
    }
    // The exact match is what lets setLocked() and recordLocked() index their bytes without
    // checking bounds. The packet_unit control reads two bytes, so parameterUnit must be at least
    // 2.
    if (request.length != *length) {
        return false;
    }
    const bool ok = request.isSet() ? setLocked(selector, request.data, request.length)
                                    : getLocked(selector, request.data, request.length);
    if (ok) {
        request.transferred = request.length;
    }
    return ok;
}

std::uint16_t SimDoz760oCamera::wordLocked(std::uint16_t which) const
{
    if (which == 0) {
        return mode_;
    }
    // Chip 0x763 gives 0x7630 unless the options set the word themselves.
    return options_.word1.value_or(static_cast<std::uint16_t>(options_.chip << 4));
}

std::optional<std::uint32_t> SimDoz760oCamera::parameterLocked(std::uint8_t index) const
{
    switch (index) {
        case 12:
            return options_.chipWord.value_or(static_cast<std::uint16_t>(options_.chip << 4));
        case 7:
            return options_.firmwareVersion;
        default:
            return std::nullopt;
    }
}

bool SimDoz760oCamera::setLocked(std::uint8_t selector, const std::uint8_t* data, std::uint16_t length)
{
    switch (selector) {
        case kStart:
            // Starting does not open the interface; it allows the next probe to count.
            if (data[0] == 0xAA) {
                started_ = true;
                return true;
            }
            if (data[0] == 0x76) {
                // A restart needs no earlier start. It drops the handshake and the transfer, but
                // keeps the flash contents, the chosen version word and the chosen parameter.
                ++restarts_;
                started_ = probed_ = open_ = armed_ = flashIdPending_ = false;
                transfer_.reset();
                mode_ = options_.modeAfterRestart;
                return true;
            }
            return false;
        case kCheck:
            if (data[0] == 0x87) {
                // The probe is accepted even on a camera that was not started, but then leaves
                // probed_ false, so the opening byte 0xC3 is refused.
                probed_ = started_;
                return true;
            }
            if (data[0] == 0xC3 && probed_) {
                open_ = true;
                return true;
            }
            return false;
        case kVersion: {
            const auto which = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
            if (which > 1) return false;
            versionWord_ = which;
            return true;
        }
        case kPacketUnit:
            // The index is checked here and stored only if a value exists for it, which
            // getLocked() relies on when it reads the parameter.
            if (data[0] != 0xFE || !parameterLocked(data[1])) return false;
            parameterIndex_ = data[1];
            return true;
        case kDataStart:
            if (!open_ || data[0] != 0x33) return false;
            armed_ = true;
            return true;
        case kDataAddrInfo:
            return recordLocked(data);
        case kData: {
            // The sum is widened to 64 bits so it cannot wrap past the announced length. A packet
            // that would overrun is refused whole, and the position stays put.
            if (!transfer_ || (transfer_->kind != kKindFlash && transfer_->kind != kKindBootCode) ||
                std::uint64_t{transfer_->position} + length > transfer_->length) {
                return false;
            }
            const QByteArray packet(reinterpret_cast<const char*>(data), length);
            if (transfer_->kind == kKindFlash) {
                if (!flash_->program(transfer_->address + transfer_->position, packet)) return false;
                // The count runs only while a fault is armed and has not struck. The packet that
                // reaches the limit is still programmed and succeeds: with a limit of 100 and
                // 64-byte packets, the fault strikes after the second, at 128 bytes.
                if (fault_ != Fault::None && !struck_ && (programmed_ += length) >= faultAfter_) {
                    struck_ = true;
                    if (fault_ == Fault::Leave) uvc_->setUnplugged(true);
                }
            } else {
                // recordLocked() already sized the buffer to the announced length, so this
                // overwrites in place and does not grow it.
                ram_.replace(static_cast<qsizetype>(transfer_->position), length, packet);
            }
            transfer_->position += length;
            return true;
        }
        case kDataStop:
            return data[0] == 0x44 && dataStopLocked();
        default:
            return false;
    }
}

bool SimDoz760oCamera::getLocked(std::uint8_t selector, std::uint8_t* data, std::uint16_t length)
{
    // Clearing first means short answers end in zeros: the three identification bytes in a 64-byte
    // packet are followed by 61 of them.
    std::memset(data, 0, length);
    switch (selector) {
        case kCheck:
            // Open outranks probed, so probing again on an open camera still answers 0x99.
            data[0] = open_ ? 0x99 : (probed_ ? options_.probeAnswer : 0x00);
            return true;
        case kVersion: {
            const std::uint16_t word = wordLocked(versionWord_);
            data[0] = static_cast<std::uint8_t>(word & 0xFF);
            data[1] = static_cast<std::uint8_t>(word >> 8);
            return true;
        }
        case kPacketUnit: {
            if (!parameterIndex_) return false;
            const std::uint32_t value = *parameterLocked(*parameterIndex_);
            // Low byte first: version 0x00010203 goes out as 03 02 01 00.
            for (std::size_t index = 0; index < 4 && index < length; ++index) {
                data[index] = static_cast<std::uint8_t>(value >> (8 * index));
            }
            return true;
        }
        case kData: {
            // A pending identification goes ahead of any transfer and is answered once; the next
            // get needs a read transfer or another identification record.
            if (flashIdPending_) {
                flashIdPending_ = false;
                const SpiNorFlash::Identity& id = options_.flashIdentity;
                const std::uint8_t bytes[3] = {id.manufacturer, id.memoryType, id.capacity};
                std::memcpy(data, bytes, std::min<std::size_t>(3, length));
                return true;
            }
            if (!transfer_ || transfer_->kind != kKindFlashRead ||
                std::uint64_t{transfer_->position} + length > transfer_->length) {
                return false;
            }
            const QByteArray bytes = flash_->read(transfer_->address + transfer_->position, length);
            std::memcpy(data, bytes.constData(), length);
            transfer_->position += length;
            return true;
        }
        default:
            return false;
    }
}

bool SimDoz760oCamera::recordLocked(const std::uint8_t* record)
{
    std::uint8_t sum = 0;
    for (int index = 0; index < 9; ++index) {
        sum = static_cast<std::uint8_t>(sum + record[index]);
    }
    // The check byte is the inverted low byte of the sum of the first nine. For kind 2, address
    // 0x00010000 and length 0x100 the bytes add up to 4, so the check byte is 0xFB.
    if (!open_ || !armed_ || record[9] != static_cast<std::uint8_t>(sum ^ 0xFF)) {
        return false;
    }
    const std::uint8_t kind = record[0];
    const std::uint32_t address = be32(record + 1);
    const std::uint32_t length = be32(record + 5);
    const bool bootRom = mode_ == kModeBootRom;
    // Handled before the length rule because address and length are ignored here; a length of zero
    // is accepted for this kind.
    if (kind == kKindFlashIdentification) {
        if (bootRom) return false;
        flashIdPending_ = true;
        return true;
    }
    // Whole packets let the position land exactly on the length, which dataStopLocked() requires
    // of writes. packetUnit must not be zero, as it is the divisor.
    if (length == 0 || length % options_.packetUnit != 0) {
        return false;
    }
    switch (kind) {
        case kKindBootCode:
            if (!bootRom) return false;
            // The buffer starts zero-filled and is indexed from 0; the record's address plays no
            // part in a boot code load.
            ram_ = QByteArray(static_cast<qsizetype>(length), '\0');
            break;
        case kKindFlash: {
            if (bootRom || std::uint64_t{address} + length > flash_->size()) return false;
            // The chip erases the sectors the transfer touches before it takes data.
            const std::uint32_t first = address / kSectorSize * kSectorSize;
            // The range is widened to whole sectors. For address 0x1800 and length 0x1000 it runs
            // from 0x1000 to 0x3000, so two sectors are erased, including bytes outside the
            // announced range.
            const std::uint64_t end = (std::uint64_t{address} + length + kSectorSize - 1) / kSectorSize * kSectorSize;
            if (!flash_->erase(first, static_cast<std::uint32_t>(end - first))) return false;
            // Set while the record is being handled, so the record itself succeeds and the silence
            // begins with the next command.
            busyPolls_ = options_.eraseBusyPolls;
            flashWrites_.emplace_back(address, length);
            break;
        }
        case kKindFlashRead:
            if (bootRom || std::uint64_t{address} + length > flash_->size()) return false;
            break;
        default:
            return false;
    }
    // An accepted record replaces an unfinished transfer and starts again at position 0.
    transfer_ = Transfer{kind, address, length, 0};
    return true;
}

bool SimDoz760oCamera::dataStopLocked()
{
    if (!armed_) {
        return false;
    }
    // State is cleared before the outcome is decided, so even a failed stop needs a new data_start
    // and record before more data.
    armed_ = false;
    flashIdPending_ = false;
    const auto transfer = transfer_;
    transfer_.reset();
    // A stop with no transfer succeeds; an identification, for instance, sets up none.
    if (!transfer) {
        return true;
    }
    const bool writing = transfer->kind == kKindFlash || transfer->kind == kKindBootCode;
    // Writes must be complete, but a read may be stopped early.
    if (writing && transfer->position != transfer->length) {
        return false;
    }
    if (transfer->kind == kKindBootCode) {
        bootCodeLoads_.push_back(ram_);
        // Leaving mode 1 is what makes recordLocked() accept the flash kinds and refuse another
        // boot code load. The interface stays open across the change.
        mode_ = options_.modeAfterBootCode;
    }
    return true;
}

} // namespace sim
