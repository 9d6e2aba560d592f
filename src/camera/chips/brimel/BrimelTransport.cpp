#include "camera/chips/brimel/BrimelTransport.h"

#include "camera/chips/brimel/BrimelHandles.h"
#include "camera/chips/brimel/BrimelLog.h"
#include "platform/uvc/UvcTransport.h"

#include <vector>

namespace brimel {

XuDevice core_def;

namespace {

int sendRequest(XuDevice* record, std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                std::uint16_t length, std::uint8_t* data)
{
    if (record == nullptr || !record->interface) return status::kTransferFailed;
    if (length != 0 && data == nullptr) return status::kBadArgument;
    platform::UvcTransport& transport = *record->interface;
    if (!transport.rawAccessAllowed()) transport.setRawAccessAllowed(true);
    platform::UvcRequest transfer;
    transfer.requestType = requestType;
    transfer.request = request;
    transfer.value = value;
    transfer.index = static_cast<std::uint16_t>(record->requestIndex & 0xFFFF);
    transfer.length = length;
    transfer.data = data;
    if (!transport.controlRequest(transfer)) return status::kTransferFailed;
    if (!transfer.isSet() && transfer.transferred != length) return status::kTransferFailed;
    return status::kSuccess;
}

void putLittleEndian(std::uint8_t* out, std::uint32_t value, int count)
{
    for (int index = 0; index < count; ++index) out[index] = static_cast<std::uint8_t>(value >> (8 * index));
}

} // namespace

int XU_SET_CUR(XuDevice* record, std::uint16_t value, std::uint16_t length, const std::uint8_t* data)
{
    if (length != 0 && data == nullptr) return status::kBadArgument;
    // The transport takes a writable buffer; the caller's bytes stay untouched.
    std::vector<std::uint8_t> copy(data, data + length);
    return sendRequest(record, platform::uvcrequest::kRequestTypeSet, platform::uvcrequest::kSetCur, value, length,
                       copy.data());
}

int XU_GET_CUR(XuDevice* record, std::uint16_t value, std::uint16_t length, std::uint8_t* buffer)
{
    return sendRequest(record, platform::uvcrequest::kRequestTypeGet, platform::uvcrequest::kGetCur, value, length,
                       buffer);
}

int XU_GET_LEN(XuDevice* record, std::uint16_t value, std::uint16_t* length)
{
    std::uint8_t answer[2] = {0, 0};
    const int result = sendRequest(record, platform::uvcrequest::kRequestTypeGet, platform::uvcrequest::kGetLen, value,
                                   sizeof answer, answer);
    if (result == status::kSuccess && length != nullptr)
        *length = static_cast<std::uint16_t>(answer[0] | (answer[1] << 8));
    return result;
}

int Register_Write(XuDevice* record, std::uint16_t address, std::uint8_t value)
{
    std::uint8_t addressBytes[2];
    putLittleEndian(addressBytes, address, 2);
    if (const int result = XU_SET_CUR(record, selector::value(selector::kAsicAddress), 2, addressBytes)) return result;
    return XU_SET_CUR(record, selector::value(selector::kAsicData), 1, &value);
}

int Register_Read(XuDevice* record, std::uint16_t address, std::uint8_t* value)
{
    if (value == nullptr) return status::kBadArgument;
    std::uint8_t addressBytes[2];
    putLittleEndian(addressBytes, address, 2);
    if (const int result = XU_SET_CUR(record, selector::value(selector::kAsicAddress), 2, addressBytes)) return result;
    std::uint8_t answer = 0;
    const int result = XU_GET_CUR(record, selector::value(selector::kAsicData), 1, &answer);
    if (result == status::kSuccess) *value = answer;
    return result;
}

int Sensor_Register_Write(XuDevice* record, std::uint16_t address, std::uint16_t value)
{
    std::uint8_t bytes[2];
    putLittleEndian(bytes, address, 2);
    if (const int result = XU_SET_CUR(record, selector::value(selector::kSensorAddress), 2, bytes)) return result;
    putLittleEndian(bytes, value, 2);
    return XU_SET_CUR(record, selector::value(selector::kSensorData), 2, bytes);
}

int Sensor_Register_Read(XuDevice* record, std::uint16_t address, std::uint16_t* value)
{
    if (value == nullptr) return status::kBadArgument;
    std::uint8_t bytes[2];
    putLittleEndian(bytes, address, 2);
    const int addressResult = XU_SET_CUR(record, selector::value(selector::kSensorAddress), 2, bytes);
    BRIMEL_LOG("DEBUG [%s:%d] Sensor address 0x%X, status 0x%X\n", address, addressResult);
    if (addressResult != status::kSuccess) return addressResult;
    const int result = XU_GET_CUR(record, selector::value(selector::kSensorData), 2, bytes);
    if (result == status::kSuccess) *value = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    BRIMEL_LOG("DEBUG [%s:%d] Sensor data 0x%X, status 0x%X\n", result == status::kSuccess ? *value : 0u, result);
    return result;
}

int Register_Write_Leng4(XuDevice* record, std::uint32_t address, const std::uint8_t* bytes)
{
    if (bytes == nullptr) return status::kBadArgument;
    std::uint8_t addressBytes[4];
    putLittleEndian(addressBytes, address, 4);
    if (const int result = XU_SET_CUR(record, selector::value(selector::kWordAddress), 4, addressBytes)) return result;
    return XU_SET_CUR(record, selector::value(selector::kWordData), 4, bytes);
}

int Register_Read_Leng4(XuDevice* record, std::uint32_t address, std::uint8_t* bytes)
{
    if (bytes == nullptr) return status::kBadArgument;
    std::uint8_t addressBytes[4];
    putLittleEndian(addressBytes, address, 4);
    if (const int result = XU_SET_CUR(record, selector::value(selector::kWordAddress), 4, addressBytes)) return result;
    std::uint8_t answer[4] = {0, 0, 0, 0};
    const int result = XU_GET_CUR(record, selector::value(selector::kWordData), 4, answer);
    if (result == status::kSuccess) std::copy(answer, answer + 4, bytes);
    return result;
}

int XU_SET_WINDEX(XuDevice* record, std::uint32_t index)
{
    if (record == nullptr) return status::kBadArgument;
    BRIMEL_LOG("DEBUG [%s:%d] SET wIndex: 0x%X\n", index);
    record->requestIndex = index;
    return status::kSuccess;
}

int XU_SET_DEV(XuDevice* record, std::shared_ptr<platform::UvcTransport> interface)
{
    if (record == nullptr) return status::kBadArgument;
    BRIMEL_LOG("DEBUG [%s:%d] SET dev: 0x%X\n",
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(interface.get())));
    record->interface = std::move(interface);
    return status::kSuccess;
}

void XU_CLEAN(XuDevice* record)
{
    if (record != nullptr) record->interface.reset();
}

void XU_INIT(XuDevice* record)
{
    if (record == nullptr) return;
    record->interface.reset();
    record->chipType = chip::kUnknown;
}

bool FindXU_ByID(XuDevice* record, std::uint32_t index, std::uint16_t value, std::uint16_t expectedLength)
{
    if (record == nullptr) return false;
    record->requestIndex = index;
    std::uint16_t length = 0;
    if (XU_GET_LEN(record, value, &length) != status::kSuccess) return false;
    if (length != expectedLength) {
        BRIMEL_LOG("DEBUG [%s:%d] \tSize not match\n");
        return false;
    }
    return true;
}

void giveBackInterfaces()
{
    const auto giveBack = [](platform::UvcTransport* transport) {
        if (transport != nullptr && transport->rawAccessAllowed()) transport->setRawAccessAllowed(false);
    };
    giveBack(core_def.interface.get());
    forEachOpenInterface(giveBack);
}

} // namespace brimel
