/*
 * Answers each packet written to the simulated interface with zero, one or two input reports. A
 * packet is framed and CRC-checked first, then unscrambled, logged and counted, and only then
 * matched against the fault set for its command. Some faults end the exchange before the command
 * runs; the others let it work on the flash array and alter the finished reply. The key, zone,
 * flash, faults and log share one mutex, which the handler holds from its first line to its
 * return, except when the device vanishes.
 */
#include "support/sim/uboot/SimUbootBootLoader.h"

#include <algorithm>

namespace sim {

namespace {

constexpr int kPacket = static_cast<int>(uboot::kPacketBytes);
constexpr std::uint8_t kUnknownCommandStatus = 0xEE;
constexpr std::uint8_t kOutOfRangeStatus = 0xE1;
constexpr std::uint8_t kBadRequestStatus = 0xE2;

// Reads four bytes, lowest first: 00 10 00 00 gives 0x1000. A body too short for the field gives
// 0, so the handler can read every field without checking the length first.
std::uint32_t le32At(const QByteArray& bytes, int at)
{
    if (at + 4 > bytes.size()) return 0;
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// An unknown code gives 0, which the erase command answers with the bad-request status.
std::uint32_t eraseBytes(std::uint32_t code)
{
    switch (code) {
        case uboot::kEraseCode256:
            return 256;
        case uboot::kEraseCode4K:
            return 4096;
        case uboot::kEraseCode64K:
            return 65536;
        default:
            return 0;
    }
}

} // namespace

SimIdentity SimUbootBootLoader::defaultIdentity()
{
    SimIdentity identity;
    identity.vendorId = uboot::kVendorId;
    identity.productId = uboot::kProductId;
    identity.serialNumber = QStringLiteral("SIMUBOOT01");
    identity.productName = QStringLiteral("Simulated U-Boot HID boot loader");
    identity.locationId = 0x01400000;
    identity.interfaces = {SimInterface{.interfaceNumber = 0, .maxInputReportSize = kPacket}};
    return identity;
}

SimUbootBootLoader::SimUbootBootLoader(std::shared_ptr<platform::SimHidManager> hid,
                                       std::shared_ptr<platform::SimUsbWatcher> usb, SimIdentity identity)
    : SimDevice(std::move(hid), std::move(usb), std::move(identity))
{
    setFallbackResponder([this](const SimRequest& request) {
        if (request.kind != platform::HidReportKind::Output) return Replies{};
        return handle(request.bytes);
    });
}

void SimUbootBootLoader::setKey(uboot::CommunicationKey key)
{
    std::lock_guard lock(stateMutex_);
    key_ = key;
}

void SimUbootBootLoader::setZone(uboot::ZoneInfo zone)
{
    std::lock_guard lock(stateMutex_);
    zone_ = zone;
}

void SimUbootBootLoader::setFlashSize(std::uint32_t bytes)
{
    std::lock_guard lock(stateMutex_);
    flash_.assign(bytes, 0xFF);
}

void SimUbootBootLoader::setFlash(std::uint32_t address, const QByteArray& bytes)
{
    // Overwrites the bytes instead of ANDing them as a write command does. The range is not
    // checked, so the caller must keep address plus size within the flash.
    std::lock_guard lock(stateMutex_);
    std::copy(bytes.begin(), bytes.end(), flash_.begin() + address);
}

QByteArray SimUbootBootLoader::flash(std::uint32_t address, std::uint32_t length) const
{
    std::lock_guard lock(stateMutex_);
    return QByteArray(reinterpret_cast<const char*>(flash_.data() + address), static_cast<qsizetype>(length));
}

void SimUbootBootLoader::setFault(std::uint8_t command, Fault fault, int occurrence, std::uint8_t status)
{
    std::lock_guard lock(stateMutex_);
    // Holds one fault per command, so a second call replaces the first. Occurrences count from
    // construction, not from this call: after three erases, a fault set for occurrence 2 no longer
    // fires.
    faults_[command] = {occurrence, {fault, status}};
}

std::vector<SimUbootBootLoader::Command> SimUbootBootLoader::received() const
{
    std::lock_guard lock(stateMutex_);
    return received_;
}

std::vector<SimUbootBootLoader::Command> SimUbootBootLoader::received(std::uint8_t command) const
{
    std::vector<Command> found;
    // Takes no lock here, because received() locks stateMutex_ itself and the mutex is not
    // recursive.
    for (const Command& each : received())
        if (each.command == command) found.push_back(each);
    return found;
}

int SimUbootBootLoader::badPackets() const
{
    std::lock_guard lock(stateMutex_);
    return badPackets_;
}

// Reads key_ without locking, so the caller must hold stateMutex_.
QByteArray SimUbootBootLoader::reply(std::uint8_t command, std::uint8_t status, const QByteArray& payload) const
{
    QByteArray packet(kPacket, '\0');
    // The length counts the command, the status and the payload. A 32-byte payload gives 34: the
    // CRC covers bytes 0 to 37 and is stored in 38 and 39.
    const int length = static_cast<int>(payload.size()) + 2;
    packet[0] = static_cast<char>(uboot::kSync0);
    packet[1] = static_cast<char>(uboot::kSync1);
    packet[2] = static_cast<char>(length & 0xFF);
    packet[3] = static_cast<char>(length >> 8);
    packet[4] = static_cast<char>(command);
    packet[5] = static_cast<char>(status);
    packet.replace(6, payload.size(), payload);
    auto* bytes = reinterpret_cast<std::uint8_t*>(packet.data());
    // Scrambles through to the end of the packet, padding included. The CRC has to come
    // afterwards, as it is taken over scrambled bytes and is itself sent plain.
    uboot::decodeCommand(bytes + uboot::kScrambledFrom, uboot::kPacketBytes - uboot::kScrambledFrom, key_);
    const std::uint16_t crc = uboot::crc16(bytes, static_cast<std::size_t>(length) + 4);
    packet[length + 4] = static_cast<char>(crc & 0xFF);
    packet[length + 5] = static_cast<char>(crc >> 8);
    return packet;
}

Replies SimUbootBootLoader::handle(const QByteArray& written)
{
    std::unique_lock lock(stateMutex_);
    // Drops the leading byte of a write that is one byte longer than a packet, so that the offsets
    // below fit both forms.
    QByteArray packet = written.size() == kPacket + 1 ? written.mid(1) : written;
    if (packet.size() < kPacket) {
        ++badPackets_;
        return {};
    }
    auto* bytes = reinterpret_cast<std::uint8_t*>(packet.data());
    const int length = bytes[2] | (bytes[3] << 8);
    // The length bounds are tested before the CRC because they keep its reads inside the packet:
    // in 64 bytes the largest length is 58, with the CRC in bytes 62 and 63.
    if (bytes[0] != uboot::kSync0 || bytes[1] != uboot::kSync1 || length < 2 || length + 6 > kPacket ||
        uboot::crc16(bytes, static_cast<std::size_t>(length) + 4) != (bytes[length + 4] | (bytes[length + 5] << 8))) {
        ++badPackets_;
        return {};
    }
    // Decodes in place, so the body copied below is plain. This must follow the CRC check, which
    // needs the scrambled bytes.
    uboot::decodeCommand(bytes + uboot::kScrambledFrom, static_cast<std::size_t>(length), key_);
    const std::uint8_t command = bytes[4];
    Command heard{.command = command, .body = packet.mid(6, length - 2)};
    // The three fields are read alike for every command. For a write, blockSize therefore holds
    // the first four data bytes, or 0 if there are fewer.
    heard.address = le32At(heard.body, 0);
    heard.value = le32At(heard.body, 4);
    heard.blockSize = le32At(heard.body, 8);
    received_.push_back(heard);
    // Counts well-formed packets only, including those that a fault then leaves unexecuted, so a
    // host's retry is the next occurrence.
    const int count = ++counts_[command];

    std::optional<std::pair<Fault, std::uint8_t>> fault;
    if (auto found = faults_.find(command);
        found != faults_.end() && (found->second.first == 0 || found->second.first == count))
        fault = found->second.second;
    if (fault) {
        switch (fault->first) {
            case Fault::Status:
                return {reply(command, fault->second, {})};
            case Fault::Silent:
                return {};
            case Fault::WrongCommand:
                return {reply(static_cast<std::uint8_t>(command ^ 0x01), 0, QByteArray(32, '\0'))};
            case Fault::LengthPastReport: {
                QByteArray bad = reply(command, 0, {});
                // Changed after the CRC was taken over a length of 2, so the CRC no longer matches
                // either.
                bad[2] = 0x3F; // L = 63: command, status and payload past the packet
                return {bad};
            }
            case Fault::Vanish:
                // Released first, so that anything unplug() sets off can call this simulator's
                // locking methods.
                lock.unlock();
                unplug();
                return {};
            default:
                break; // the others answer, altered below
        }
    }

    QByteArray payload;
    std::uint8_t status = 0;
    switch (command) {
        case uboot::kZoneInit:
            payload = uboot::le32(zone_.upgradeAddr) + uboot::le32(zone_.upgradeLen) +
                      uboot::le32(zone_.upgradeEoffset) + uboot::le32(zone_.flashAlignsize);
            break;
        case uboot::kErase: {
            // The range test below adds in 64 bits: address 0xFFFFF000 plus 4096 would wrap to 0
            // in 32 bits and pass.
            const std::uint32_t size = eraseBytes(heard.value);
            if (size == 0) {
                status = kBadRequestStatus;
            } else if (std::uint64_t{heard.address} + size > flash_.size()) {
                status = kOutOfRangeStatus;
            } else {
                std::fill_n(flash_.begin() + heard.address, size, 0xFF);
            }
            break;
        }
        case uboot::kWrite: {
            // The data starts after address and length, and its size must equal the stated length
            // exactly.
            const QByteArray data = heard.body.mid(8);
            if (heard.value > uboot::kMaxWritePiece || static_cast<qsizetype>(heard.value) != data.size()) {
                status = kBadRequestStatus;
            } else if (std::uint64_t{heard.address} + heard.value > flash_.size()) {
                status = kOutOfRangeStatus;
            } else {
                // Bits can only be cleared, as in NOR flash: writing 0xF0 over 0x3C leaves 0x30.
                for (std::uint32_t i = 0; i < heard.value; ++i)
                    flash_[heard.address + i] &= static_cast<std::uint8_t>(data[static_cast<qsizetype>(i)]);
            }
            break;
        }
        case uboot::kCrcQuery: {
            const std::uint32_t blockSize = heard.blockSize;
            // The byte count must be a whole number of blocks: 10000 bytes in blocks of 4096 give
            // 2, and 2 * 4096 is not 10000, so the query is refused. A block size of 0 gives no
            // blocks and is refused too.
            const std::uint32_t blocks = blockSize == 0 ? 0 : heard.value / blockSize;
            if (blocks == 0 || blocks > uboot::kMaxCrcBatch || blocks * blockSize != heard.value) {
                status = kBadRequestStatus;
            } else if (std::uint64_t{heard.address} + heard.value > flash_.size()) {
                status = kOutOfRangeStatus;
            } else {
                for (std::uint32_t block = 0; block < blocks; ++block) {
                    std::uint16_t crc = uboot::crc16(flash_.data() + heard.address + block * blockSize, blockSize);
                    if (fault && fault->first == Fault::WrongCrcs) ++crc;
                    payload += static_cast<char>(crc & 0xFF);
                    payload += static_cast<char>(crc >> 8);
                }
            }
            break;
        }
        // Returns before the reply is built, so the reply-altering faults have no effect here; the
        // flash and counters stay as they are.
        case uboot::kReboot:
            return {};
        default:
            status = kUnknownCommandStatus;
            break;
    }
    QByteArray answer = reply(command, status, payload);
    if (fault && fault->first == Fault::BadSync) {
        // The CRC was computed over the right sync bytes and is not renewed.
        answer[0] = 0x12;
        answer[1] = 0x34;
    }
    // Cutting to 32 bytes harms only longer replies: 12 block CRCs make a frame of exactly 32
    // bytes, while 13 lose the frame's CRC.
    if (fault && fault->first == Fault::ShortReport) return {answer.left(32)};
    if (fault && fault->first == Fault::ShortThenReply) return {answer.left(32), answer};
    return {answer};
}

} // namespace sim
