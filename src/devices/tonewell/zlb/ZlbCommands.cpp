#include "devices/tonewell/zlb/ZlbCommands.h"

#include <algorithm>
#include <cstring>

namespace zlb {

namespace {

void putLe16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void putLe32(std::uint8_t* at, std::uint32_t value)
{
    putLe16(at, value);
    putLe16(at + 2, value >> 16);
}

std::uint16_t readLe16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t readLe32(const std::uint8_t* at)
{
    return readLe16(at) | (static_cast<std::uint32_t>(readLe16(at + 2)) << 16);
}

// Writes the payload words at the handle's parameters.
void putWords(zlbburn_usb_device_t& device, std::initializer_list<std::uint32_t> words)
{
    std::uint8_t* at = device.commandParameters();
    for (std::uint32_t word : words) {
        putLe32(at, word);
        at += 4;
    }
}

} // namespace

std::uint8_t checksum(const std::uint8_t* bytes, std::uint16_t length)
{
    std::uint8_t sum = 0xEF;
    for (std::uint16_t index = 0; index < length; ++index) {
        sum ^= bytes[index];
    }
    return sum;
}

int calc_timeout(std::uint32_t size, int baseMs)
{
    const std::uint32_t mebibytes = size / (1024 * 1024);
    return mebibytes == 0 ? baseMs : baseMs * static_cast<int>(mebibytes);
}

bool command_send(zlbburn_usb_device_t& device, std::uint8_t code, const std::uint8_t* frame, std::size_t length,
                  int timeoutMs)
{
    (void)code; // the frame carries it
    return slip_write(*device.channel, frame, length, timeoutMs) >= 0;
}

bool command_recv(zlbburn_usb_device_t& device, std::uint8_t code, const std::uint8_t** response,
                  std::size_t* responseLength, int timeoutMs)
{
    ZlbServices& services = device.services();
    const std::int64_t startMs = services.nowMs();
    for (;;) {
        const std::int64_t got =
            slip_read(*device.channel, device.responseBuffer.data(), device.responseBuffer.size(), timeoutMs);
        if (got == kTimedOut) {
            services.print(formatText("time out: %d\n", static_cast<int>(-kTimedOut)));
            return false;
        }
        if (got < 0) {
            services.print(formatText("ZLB DEBUG: Failed reading command %02X: %lld (%s)\n", code,
                                      static_cast<long long>(got), resultText(got)));
            return false;
        }
        const auto length = static_cast<std::size_t>(got);
        const std::uint8_t* frame = device.responseBuffer.data();
        if (length >= kCommandHeaderSize && frame[0] == kDirectionResponse && frame[1] == code) {
            device.responseLength = length;
            *response = frame;
            *responseLength = length;
            return true;
        }
        // An empty frame, a response to another command or a frame going the other way: not ours.
        if (services.nowMs() - startMs >= timeoutMs) {
            return false;
        }
    }
}

bool command(zlbburn_usb_device_t& device, std::uint8_t code, std::uint16_t payloadLength, std::uint32_t checksum,
             std::uint32_t* value, std::uint8_t* data, std::size_t* dataLength, std::size_t dataCapacity, int timeoutMs)
{
    device.lastAnswered = false;
    if (!device.channel || payloadLength > kCommandBufferSize - kCommandHeaderSize) {
        return false;
    }
    ZlbServices& services = device.services();
    std::uint8_t* header = device.commandHeader();
    header[0] = kDirectionRequest;
    header[1] = code;
    putLe16(header + 2, payloadLength);
    putLe32(header + 4, checksum);
    if (!command_send(device, code, header, kCommandHeaderSize + payloadLength, timeoutMs)) {
        services.print("command_send err\n");
        return false;
    }
    const std::uint8_t* response = nullptr;
    std::size_t responseLength = 0;
    if (!command_recv(device, code, &response, &responseLength, timeoutMs)) {
        services.print("command_recv err\n");
        return false;
    }
    device.lastAnswered = true;
    if (value != nullptr) {
        *value = readLe32(response + 4);
    }
    if (data != nullptr && dataLength != nullptr) {
        // Never past the frame that came in, whatever its length field claims.
        const std::size_t count = std::min(
            {static_cast<std::size_t>(readLe16(response + 2)), responseLength - kCommandHeaderSize, dataCapacity});
        std::memcpy(data, response + kCommandHeaderSize, count);
        *dataLength = count;
    }
    return true;
}

int check_command(zlbburn_usb_device_t& device, std::uint8_t code, std::uint16_t payloadLength, std::uint32_t checksum,
                  std::uint32_t* value, int timeoutMs)
{
    ZlbServices& services = device.services();
    std::uint8_t data[2] = {};
    std::size_t count = 0;
    if (!command(device, code, payloadLength, checksum, value, data, &count, sizeof data, timeoutMs)) {
        services.print(formatText("ZLB DEBUG: Failed to send command %02X\n", code));
        return kCommandFailed;
    }
    if (count < 2) {
        services.print(formatText("ZLB DEBUG: Interrupted serial read of command %02X\n", code));
        return kCommandShortResponse;
    }
    if (data[0] != 0) {
        services.print(formatText("ZLB DEBUG: Unexpected device response of command %02X: 0x%02X\n", code, data[1]));
        return data[1];
    }
    return 0;
}

bool cmd_sync(zlbburn_usb_device_t& device, std::uint16_t timeoutMs)
{
    if (!device.channel) {
        return false;
    }
    static constexpr std::uint8_t kSyncStart[] = {0x07, 0x07, 0x12, 0x20};
    static constexpr std::size_t kSyncLength = 36;
    std::uint8_t* parameters = device.commandParameters();
    std::memcpy(parameters, kSyncStart, sizeof kSyncStart);
    std::memset(parameters + sizeof kSyncStart, 0x55, kSyncLength - sizeof kSyncStart);
    return command(device, kCommandSync, kSyncLength, 0, nullptr, nullptr, nullptr, 0, timeoutMs);
}

bool cmd_flash_begin(zlbburn_usb_device_t& device, std::uint32_t size, std::uint32_t blocks, std::uint32_t blockSize,
                     std::uint32_t address)
{
    if (!device.channel) {
        return false;
    }
    putWords(device, {size, blocks, blockSize, address});
    return check_command(device, kCommandFlashBegin, 16, 0, nullptr, kFlashBeginTimeoutMs) == 0;
}

bool cmd_flash_block(zlbburn_usb_device_t& device, const std::uint8_t* data, std::uint32_t length,
                     std::uint32_t sequence)
{
    if (!device.channel || length > kFlashBlockSize || (data == nullptr && length != 0)) {
        return false;
    }
    putWords(device, {length, sequence, 0, 0});
    if (length != 0) {
        std::memcpy(device.commandParameters() + kBlockHeaderSize, data, length);
    }
    const std::uint8_t sum = checksum(data, static_cast<std::uint16_t>(length));
    const int result = check_command(device, kCommandFlashBlock, static_cast<std::uint16_t>(kBlockHeaderSize + length),
                                     sum, nullptr, kFlashBlockTimeoutMs);
    if (result == 0) {
        return true;
    }
    device.services().print(formatText("DEBUG: Failed writing block %u: %02X", sequence, result));
    if (result == kErrorBusy) {
        device.services().sleepMs(kBusyPauseMs);
    }
    return false;
}

bool cmd_flash_finish(zlbburn_usb_device_t& device)
{
    if (!device.channel) {
        return false;
    }
    putWords(device, {0xFF});
    return check_command(device, kCommandFlashFinish, 4, 0, nullptr, kFlashFinishTimeoutMs) == 0;
}

bool cmd_flash_erase_region(zlbburn_usb_device_t& device, std::uint32_t address, std::uint32_t size)
{
    if (!device.channel) {
        return false;
    }
    putWords(device, {address, size});
    return check_command(device, kCommandFlashEraseRegion, 8, 0, nullptr, calc_timeout(size, kEraseBaseTimeoutMs)) == 0;
}

bool cmd_flash_md5sum(zlbburn_usb_device_t& device, std::uint32_t address, std::uint32_t size,
                      std::uint8_t digest[kMd5Size])
{
    if (!device.channel) {
        return false;
    }
    putWords(device, {address, size, 0, 0});
    std::uint8_t data[kMd5ResponseDataSize] = {};
    std::size_t count = 0;
    if (!command(device, kCommandFlashMd5sum, 16, 0, nullptr, data, &count, sizeof data,
                 calc_timeout(size, kMd5BaseTimeoutMs))) {
        return false;
    }
    ZlbServices& services = device.services();
    if (count < 2) {
        services.print("ZLB DEBUG: Interrupted serial read\n");
        return false;
    }
    if (data[0] != 0) {
        services.print(formatText("ZLB DEBUG: Unexpected device response: %02X%02X\n", data[0], data[1]));
        return false;
    }
    // Without all 16 digest bytes there is nothing to compare: a short answer must not pass as a digest.
    if (count < kMd5ResponseDataSize) {
        services.print(formatText("ZLB DEBUG: Short MD5 response: %zu data bytes\n", count));
        return false;
    }
    std::memcpy(digest, data + 2, kMd5Size);
    return true;
}

} // namespace zlb
