#pragma once

#include "chipsdk/base/SdkEnums.h"
#include "chipsdk/engine/ApiRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace chipsdk {

// Further arguments of an API call. Shared and immutable, so copies of the call need no manual release.
using ApiPayload = std::variant<std::monostate, NvSettings, CmdSettings, EqPayload, AncSettings, GestureSettings,
                                DeviceNameRecord, ConnParam>;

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
