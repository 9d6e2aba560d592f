#pragma once

#include "chipsdk/base/SdkEnums.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace chipsdk {

// The caller's record of a custom NV read or write.
struct NvSettings {
    uint8_t route = 0; // MarloCmdRecipient
    uint16_t nvKeyId = 0;
    uint16_t dataLength = 0; // bytes of `data` taken (write only); more than 512 is cut to 512
    uint8_t data[512] = {};
};

// The caller's record of a custom command.
struct CmdSettings {
    uint8_t route = 0;          // MarloCmdRecipient
    uint16_t commandLength = 0; // bytes of `command` taken; more than 512 is cut to 512
    uint8_t command[512] = {};
    uint8_t expectedResponseType = 0;
};

// Further arguments of an API call. Shared and immutable, so copies of the call need no manual release.
using ApiPayload = std::variant<std::monostate, NvSettings, CmdSettings>;

// One API call of a device: the operation and its arguments.
struct ApiObject {
    static constexpr MarloApi kNoApi = static_cast<MarloApi>(74);

    MarloApi api = kNoApi;
    uint16_t handle = 0;
    double value1 = 0.0;
    double value2 = 0.0;
    std::shared_ptr<const ApiPayload> data;

    ApiObject() = default;
    explicit ApiObject(MarloApi operation) : api(operation) {}
    MarloApi getApiEnum() const { return api; }
};

// An API call queued in the device's API scheduler: its priority (0 High, 1 Middle, 2 Low) and the locker key of
// the control that executes it and whose completing record ends it.
struct BaseApiScheduleData {
    int priority = 0;
    std::string lockerKey;
    ApiObject apiObject;
};

// The device side of the API scheduler: executes calls and turns the controls' completing records into
// notifyScheduleComplete and clear.
class IApiScheduleListener {
public:
    virtual ~IApiScheduleListener() = default;
    virtual void onScheduleUpdated(ApiObject api) = 0;
    virtual void onScheduleTimeout(ApiObject api) = 0;
    virtual void onScheduleComplete(std::string lockerKey) = 0;
    virtual void onScheduleClear(std::string lockerKey) = 0;
};

} // namespace chipsdk
