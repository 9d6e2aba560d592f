#include "devices/chip/hhw/HHWCameraXU.h"

#include "devices/chip/hhw/HHWLog.h"
#include "platform/core/Clock.h"

#include <algorithm>

namespace hhw {

platform::UvcTransport* g_device = nullptr;

namespace {

void putLittleEndian32(std::uint8_t* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

int setCur(std::uint16_t selector, std::uint8_t* data, std::uint16_t length)
{
    return do_control_transfer(platform::uvcrequest::kRequestTypeSet, platform::uvcrequest::kSetCur, selector,
                               kExtensionUnitIndex, data, length);
}

int getCur(std::uint16_t selector, std::uint8_t* data, std::uint16_t length)
{
    return do_control_transfer(platform::uvcrequest::kRequestTypeGet, platform::uvcrequest::kGetCur, selector,
                               kExtensionUnitIndex, data, length);
}

// Sends an 8-byte flash command; its success line names the command bytes.
int sendFlashCommand(const char* successFormat, const char* failureLine, Command command)
{
    const int sent = setCur(kFlashSelector, command.data(), static_cast<std::uint16_t>(command.size()));
    if (sent < 0) {
        HHW_FAILURE("%s", failureLine);
        return -1;
    }
    HHW_OUTPUT(successFormat, command[0], command[1], command[2], command[3], command[4], command[5], command[6],
               command[7]);
    return 0;
}

} // namespace

Command registerWriteCommand(std::uint32_t cs, std::uint32_t address, std::uint32_t value)
{
    Command command{};
    command[0] = static_cast<std::uint8_t>(address);
    command[1] = static_cast<std::uint8_t>(address >> 8);
    command[2] = static_cast<std::uint8_t>(address >> 16);
    command[3] = static_cast<std::uint8_t>(cs);
    putLittleEndian32(command.data() + 4, value);
    return command;
}

Command registerReadCommand(std::uint32_t first, std::uint32_t address)
{
    Command command{};
    command[0] = static_cast<std::uint8_t>(address);
    command[1] = static_cast<std::uint8_t>(address >> 8);
    command[2] = static_cast<std::uint8_t>((address >> 16) | 0x80);
    command[3] = static_cast<std::uint8_t>(first);
    command[4] = 0x04;
    command[7] = static_cast<std::uint8_t>(first >> 24);
    return command;
}

Command flashCommand(std::uint32_t word0, std::uint32_t word1)
{
    Command command{};
    putLittleEndian32(command.data(), word0);
    putLittleEndian32(command.data() + 4, word1);
    return command;
}

std::uint32_t sensorField(std::uint32_t address, std::uint32_t addressLength, std::uint32_t dataLength, bool read)
{
    std::uint32_t field = 0;
    if (addressLength >= 2) {
        // The module takes the sensor register address high byte first.
        field = ((address >> 8) & 0xFF) | ((address & 0xFF) << 8);
    } else if (addressLength == 1) {
        field = address & 0xFF;
    }
    field |= (dataLength & 0x0F) << 16;
    field |= (addressLength & 0x07) << 20;
    if (read) field |= 1U << 23;
    return field;
}

int do_control_transfer(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                        std::uint8_t* data, std::uint16_t length)
{
    platform::UvcRequest transfer;
    transfer.requestType = requestType;
    transfer.request = request;
    transfer.value = value;
    transfer.index = index;
    transfer.length = length;
    transfer.data = data;
    if (g_device == nullptr || !g_device->controlRequest(transfer)) {
        HHW_FAILURE("DeviceRequest failed: 0x%08x\n", kTransferFailedCode);
        return -1;
    }
    return static_cast<int>(transfer.transferred);
}

int read_register(std::uint32_t first, std::uint32_t address, std::uint32_t* value, int length)
{
    Command command = registerReadCommand(first, address);
    const int sent = setCur(kRegisterSelector, command.data(), static_cast<std::uint16_t>(command.size()));
    if (sent < 0) {
        HHW_FAILURE("SET_CUR failed\n");
        return -1;
    }
    HHW_OUTPUT("SET_CUR succeeded, sent %d bytes\n", sent);
    std::array<std::uint8_t, 4> reply{};
    const auto replyLength = static_cast<std::uint16_t>(std::clamp(length, 1, 4));
    const int received = getCur(kRegisterSelector, reply.data(), replyLength);
    if (received < 0) {
        HHW_FAILURE("GET_CUR failed\n");
        return -1;
    }
    HHW_OUTPUT("GET_CUR succeeded, received %d bytes: %02x %02x %02x %02x\n", received, reply[0], reply[1], reply[2],
               reply[3]);
    if (value != nullptr) {
        *value = static_cast<std::uint32_t>(reply[0]) | (static_cast<std::uint32_t>(reply[1]) << 8) |
                 (static_cast<std::uint32_t>(reply[2]) << 16) | (static_cast<std::uint32_t>(reply[3]) << 24);
    }
    return 0;
}

int write_register(std::uint32_t cs, std::uint32_t address, std::uint32_t value)
{
    Command command = registerWriteCommand(cs, address, value);
    const int sent = setCur(kRegisterSelector, command.data(), static_cast<std::uint16_t>(command.size()));
    if (sent < 0) {
        HHW_FAILURE("SET_CUR failed\n");
        return -1;
    }
    HHW_OUTPUT("SET_CUR succeeded, sent %d bytes:%02x %02x %02x %02x %02x %02x %02x %02x\n", sent, command[0],
               command[1], command[2], command[3], command[4], command[5], command[6], command[7]);
    return 0;
}

int read_sensor_data(std::uint32_t cs, std::uint32_t slave, std::uint32_t address, std::uint32_t addressLength,
                     std::uint32_t dataLength, std::uint32_t* value)
{
    std::uint32_t read = 0;
    const int status = read_register(((slave & 0xFF) << 24) | (cs & 0xFF),
                                     sensorField(address, addressLength, dataLength, true), &read);
    if (value != nullptr) *value = status == 0 ? read : 0;
    return status;
}

int write_sensor_data(std::uint32_t cs, std::uint32_t slave, std::uint32_t address, std::uint32_t addressLength,
                      std::uint32_t data, std::uint32_t dataLength)
{
    const std::uint32_t word = (data & 0x00FFFFFF) | ((slave & 0xFF) << 24);
    return write_register(cs, sensorField(address, addressLength, dataLength, false), word);
}

int xu_erase_flash(std::uint32_t argument)
{
    // The module only takes the erase after this register write; a failure shows in the status.
    (void)write_register(kEraseSetupCs, kEraseSetupAddress, kEraseSetupValue);
    Command command = flashCommand(flashop::kErase | argument, 0xFFFFFFFF);
    const int sent = setCur(kFlashSelector, command.data(), static_cast<std::uint16_t>(command.size()));
    if (sent < 0) {
        HHW_FAILURE("SET_CUR failed\n");
        return -1;
    }
    HHW_OUTPUT("SET CUR succeeded, received %d bytes: %02x %02x %02x %02x %02x %02x %02x %02x\n", sent, command[0],
               command[1], command[2], command[3], command[4], command[5], command[6], command[7]);
    int status = -1;
    for (int poll = 0; poll < kErasePolls; ++poll) {
        status = xu_get_status();
        if (status != kStatusBusy) break;
        platform::Clock::instance().sleepMs(kErasePollIntervalMs);
    }
    return status == kStatusReady ? 0 : -1;
}

int xu_get_status()
{
    std::array<std::uint8_t, 4> reply;
    reply.fill(0xFF);
    const int received = getCur(kFlashSelector, reply.data(), static_cast<std::uint16_t>(reply.size()));
    if (received <= 0) return -1;
    HHW_OUTPUT("GEN_CUR succeeded, received %d bytes: %02x %02x %02x %02x\n", received, reply[0], reply[1], reply[2],
               reply[3]);
    if (reply[0] == kStatusReady || reply[0] == kStatusBusy) return reply[0];
    return -1;
}

int xu_flash_write_start(std::uint32_t address, std::uint32_t totalSize)
{
    return sendFlashCommand("Write_start GEN CUR succeeded out bytes: %02x %02x %02x %02x %02x %02x %02x %02x\n",
                            "SET_CUR failed\n",
                            flashCommand(flashop::kWriteStart | (totalSize & flashop::kArgumentMask), address));
}

int xu_flash_write(const std::uint8_t* data, int length)
{
    if (data == nullptr || length <= 0 || length > kMaxFlashPacket) return -1;
    std::array<std::uint8_t, kMaxFlashPacket> packet{};
    std::copy_n(data, length, packet.begin());
    if (setCur(kFlashSelector, packet.data(), static_cast<std::uint16_t>(length)) < 0) {
        HHW_FAILURE("flash_write SET CUR failed\n");
        return -1;
    }
    return 0;
}

int xu_flash_write_loop(std::uint32_t checksum)
{
    return sendFlashCommand("Write_loop GEN CUR succeeded out bytes: %02x %02x %02x %02x %02x %02x %02x %02x\n",
                            "flash_write_loop SET CUR failed\n", flashCommand(flashop::kEndOfChunk, checksum));
}

int xu_flash_write_end()
{
    return write_register(kWriteEndCs, 0, 0);
}

int xu_flash_read(std::uint32_t address, int length, std::uint8_t* buffer, int* received)
{
    if (buffer == nullptr || received == nullptr || length <= 0) return -1;
    Command command =
        flashCommand(flashop::kRead | (static_cast<std::uint32_t>(length) & flashop::kArgumentMask), address);
    if (setCur(kFlashSelector, command.data(), static_cast<std::uint16_t>(command.size())) < 0) {
        HHW_FAILURE("xu_flash_read SET_CUR failed\n");
        return -1;
    }
    HHW_OUTPUT("xu_flash_read SET_CUR succeeded, addr:0x%08x len:%d\n", address, length);
    const int count = getCur(kFlashSelector, buffer, static_cast<std::uint16_t>(std::min(length, kMaxFlashPacket)));
    if (count < 0) {
        HHW_FAILURE("xu_flash_read GET_CUR failed\n");
        return -1;
    }
    *received = count;
    HHW_OUTPUT("xu_flash_read done, totalRead:%d\n", count);
    return 0;
}

} // namespace hhw
