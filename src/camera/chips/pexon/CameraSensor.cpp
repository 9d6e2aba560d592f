// The image-sensor operations of Camera: sensor access through selector 2 and the chip's I2C
// masters driven through its registers. Nothing else in the application uses them; they round
// off the chip interface for service tools.
#include "camera/chips/pexon/Camera.h"

#include "platform/core/Clock.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace pexon {

namespace {

constexpr int kSensorPacket = 8;
constexpr int kI2c64Packet = 64;
constexpr int kI2c64MaxCount = 60;
constexpr int kI2cDataRegisters = 5;
constexpr int kI2c8600DataRegisters = 8;
constexpr std::uint16_t kI2cBlock8600 = 0x8600;

// The address bytes of an I2C register address, most significant first.
std::vector<std::uint8_t> addressBytes(std::uint32_t registerAddress, int addressLength)
{
    std::vector<std::uint8_t> bytes;
    for (int index = addressLength - 1; index >= 0; --index) {
        bytes.push_back(static_cast<std::uint8_t>(registerAddress >> (8 * index)));
    }
    return bytes;
}

} // namespace

bool Camera::sensorWrite(std::uint8_t slave, std::uint32_t registerAddress, int addressLength, const std::uint8_t* data,
                         int length)
{
    if (length < 0 || addressLength < 0 || (length > 0 && data == nullptr)) return false;
    const int n = std::min(addressLength, 4);
    const int m = n + length < 6 ? length : 5 - n;
    std::uint8_t packet[kSensorPacket] = {slave, static_cast<std::uint8_t>((n << 4) | ((n + m) & 0x0F))};
    const auto address = addressBytes(registerAddress, n);
    std::copy(address.begin(), address.end(), packet + 2);
    std::copy(data, data + m, packet + 2 + n);
    packet[7] = 0x00;
    return controlTransfer(kSetRequestType, kSetCur, kSelectorSensor, kUnit, packet, sizeof packet);
}

bool Camera::sensorRead(std::uint8_t slave, std::uint32_t registerAddress, int addressLength, std::uint8_t* out,
                        int length)
{
    if (length < 0 || addressLength < 0 || out == nullptr) return false;
    const int n = std::min(addressLength, 4);
    const int m = n + length < 6 ? length : 5 - n;
    std::uint8_t packet[kSensorPacket] = {slave, static_cast<std::uint8_t>((n << 4) | ((n + m) & 0x0F))};
    const auto address = addressBytes(registerAddress, n);
    std::copy(address.begin(), address.end(), packet + 2);
    packet[7] = 0xFF;
    if (!controlTransfer(kSetRequestType, kSetCur, kSelectorSensor, kUnit, packet, sizeof packet)) return false;
    std::uint8_t answer[kSensorPacket] = {slave, static_cast<std::uint8_t>((n << 4) | (m & 0x0F)), 0, 0, 0, 0, 0, 0xFF};
    if (!controlTransfer(kGetRequestType, kGetCur, kSelectorSensor, kUnit, answer, sizeof answer)) return false;
    std::memcpy(out, answer + 2 + n, static_cast<std::size_t>(m));
    return true;
}

bool Camera::readI2C64(std::uint8_t slave, std::uint32_t registerAddress, int addressLength, std::uint8_t* out,
                       int count)
{
    if (out == nullptr || count < 0 || count > kI2c64MaxCount || addressLength < 0 || addressLength > 4) return false;
    std::uint8_t packet[kI2c64Packet] = {slave, static_cast<std::uint8_t>(addressLength),
                                         static_cast<std::uint8_t>(addressLength + count)};
    const auto address = addressBytes(registerAddress, addressLength);
    std::copy(address.begin(), address.end(), packet + 3);
    packet[63] = 0xFF;
    if (!controlTransfer(kSetRequestType, kSetCur, kSelectorSensor, kUnit, packet, sizeof packet)) return false;
    std::uint8_t answer[kI2c64Packet] = {slave, 0, static_cast<std::uint8_t>(count)};
    answer[63] = 0xFF;
    if (!controlTransfer(kGetRequestType, kGetCur, kSelectorSensor, kUnit, answer, sizeof answer)) return false;
    // The chip hands the bytes back last first.
    for (int index = 0; index < count; ++index) out[index] = answer[3 + count - 1 - index];
    return true;
}

bool Camera::writeI2C64(std::uint8_t slave, std::uint32_t registerAddress, int addressLength, const std::uint8_t* data,
                        int count)
{
    if (count < 0 || addressLength < 0 || (count > 0 && data == nullptr)) return false;
    const int n = std::min(addressLength, 4);
    const int m = n + count < 61 ? count : 60 - n;
    std::uint8_t packet[kI2c64Packet] = {slave, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n + m)};
    const auto address = addressBytes(registerAddress, n);
    std::copy(address.begin(), address.end(), packet + 3);
    for (int index = 0; index < m; ++index) packet[3 + n + index] = data[m - 1 - index];
    packet[63] = 0x00;
    return controlTransfer(kSetRequestType, kSetCur, kSelectorSensor, kUnit, packet, sizeof packet);
}

// One transfer of the I2C master in the 0x10D0 (or 0x8600) register block of the map.
bool Camera::i2cTransfer(bool read, std::uint8_t slave, const std::uint8_t* data, std::uint8_t* out, int length)
{
    if (i2cBlock8600) return i2cTransfer8600(read, kI2cBlock8600, slave, data, out, length);
    if (length < 0 || length > kI2cDataRegisters) return false;
    std::uint8_t control = 0;
    if (!regWrite(reg(slot::kI2cSetupA), 1) || !regWrite(reg(slot::kI2cSetupB), 1) ||
        !regRead(reg(slot::kI2cControl), control))
        return false;
    const auto newControl =
        static_cast<std::uint8_t>(read ? (length << 4) | (control & 0x0D) | 0x82 : (control & 0x8D) | (length << 4));
    if (!regWrite(reg(slot::kI2cControl), newControl) || !regWrite(reg(slot::kI2cSlave), slave)) return false;
    for (int index = 0; index < kI2cDataRegisters; ++index) {
        const std::uint8_t value = !read && index < length ? data[index] : 0;
        if (!regWrite(static_cast<std::uint16_t>(reg(slot::kI2cData) + index), value)) return false;
    }
    if (!regWrite(reg(slot::kI2cTrigger), 0x10)) return false;
    for (int poll = 0; poll < kI2cPolls; ++poll) {
        if (!regRead(reg(slot::kI2cControl), control)) return false;
        if (control & 0x04) break;
        platform::Clock::instance().sleepMs(kPollPauseMs);
    }
    if ((control & 0x0C) != 0x04) return false; // bit 3: the slave did not acknowledge
    if (!read) return true;
    std::uint8_t registers[kI2cDataRegisters] = {};
    if (!regReads(reg(slot::kI2cData), registers, kI2cDataRegisters)) return false;
    std::memcpy(out, registers + kI2cDataRegisters - length, static_cast<std::size_t>(length));
    return true;
}

bool Camera::i2cTransfer8600(bool read, std::uint16_t block, std::uint8_t slave, const std::uint8_t* data,
                             std::uint8_t* out, int length)
{
    if (length < 1 || length > kI2c8600DataRegisters) return false;
    std::uint8_t control = 0;
    if (!regWrite(static_cast<std::uint16_t>(block + 1), slave)) return false;
    for (int index = 0; index < length; ++index) {
        if (!regWrite(static_cast<std::uint16_t>(block + 2 + index), read ? 0 : data[index])) return false;
    }
    const auto count = static_cast<std::uint8_t>(read ? length * 32 - 32 : length * 32 - 15);
    if (!regWrite(static_cast<std::uint16_t>(block + 0x0A), count) || !regRead(block, control) ||
        !regWrite(block, static_cast<std::uint8_t>(read ? control | 0x19 : (control & 0xE6) | 0x09)))
        return false;
    for (int poll = 0; poll < kI2cPolls; ++poll) {
        if (!regRead(block, control)) return false;
        if (control & 0x40) break;
        platform::Clock::instance().sleepMs(kPollPauseMs);
    }
    if (control <= 63) return false;
    return !read || regReads(static_cast<std::uint16_t>(block + 2), out, static_cast<std::uint32_t>(length));
}

bool Camera::i2cWrite(std::uint8_t slave, const std::uint8_t* data, int length)
{
    if (length > 0 && data == nullptr) return false;
    return i2cTransfer(false, slave, data, nullptr, length);
}

bool Camera::i2cRead(std::uint8_t slave, std::uint8_t* out, int length)
{
    if (out == nullptr) return false;
    return i2cTransfer(true, slave, nullptr, out, length);
}

bool Camera::i2cWrite(std::uint8_t slave, std::uint32_t registerAddress, int addressLength, const std::uint8_t* data,
                      int length)
{
    if (length < 0 || addressLength < 0 || addressLength > 4 || (length > 0 && data == nullptr)) return false;
    std::vector<std::uint8_t> bytes = addressBytes(registerAddress, addressLength);
    bytes.insert(bytes.end(), data, data + length);
    const int limit = i2cBlock8600 ? kI2c8600DataRegisters : kI2cDataRegisters;
    if (static_cast<int>(bytes.size()) > limit) return false;
    return i2cWrite(slave, bytes.data(), static_cast<int>(bytes.size()));
}

bool Camera::i2cRead(std::uint8_t slave, std::uint32_t registerAddress, int addressLength, std::uint8_t* out,
                     int length)
{
    if (addressLength < 0 || addressLength > 4) return false;
    const std::vector<std::uint8_t> bytes = addressBytes(registerAddress, addressLength);
    return i2cWrite(slave, bytes.data(), static_cast<int>(bytes.size())) && i2cRead(slave, out, length);
}

namespace {

// The register block of the second I2C master, by chip. Chip 0x85 has one too, with control
// bits of its own that this library does not drive.
std::optional<std::uint16_t> secondI2cBlock(std::uint16_t chipId)
{
    switch (chipId) {
        case 0x86:
            return 0x8620;
        case 0x89:
        case 0x90:
            return 0x8640;
        case 0x98:
            return 0x8680;
        default:
            return std::nullopt;
    }
}

} // namespace

bool Camera::i2c2Write(std::uint8_t slave, const std::uint8_t* data, int length)
{
    const auto block = secondI2cBlock(chipId);
    if (!block || data == nullptr) return false;
    return i2cTransfer8600(false, *block, slave, data, nullptr, length);
}

bool Camera::i2c2Read(std::uint8_t slave, std::uint8_t* out, int length)
{
    const auto block = secondI2cBlock(chipId);
    if (!block || out == nullptr) return false;
    return i2cTransfer8600(true, *block, slave, nullptr, out, length);
}

} // namespace pexon
