#pragma once

#include "chipsdk/base/SdkEnums.h"
#include "chipsdk/engine/ApiRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace chipsdk {

// Further arguments of an API call. Shared and immutable, so copies of the call need no manual release.
using ApiPayload = std::variant<std::monostate, NvSettings, CmdSettings, EqPayload, AncSettings, GestureSettings,
                                DeviceNameRecord, ConnParam>;

// A user equaliser's coefficient payload, designed on the caller's thread when the call is queued: the call may
// run on the host's receive thread, which must never stop reading the chip to compute filters.
struct PreparedEqualiser {
    std::map<int, double> rates;                      // the sample rates (rate number -> hertz) designed for
    std::optional<std::vector<uint8_t>> coefficients; // nothing: the curve cannot be designed
};

// One API call of a device: the operation and its arguments.
struct ApiObject {
    static constexpr MarloApi kNoApi = static_cast<MarloApi>(74);

    MarloApi api = kNoApi;
    uint16_t handle = 0;
    // The call's own identity, given by the scheduler when it is queued (0: not queued there, or "any call" where
    // a completion names one).
    uint64_t callId = 0;
    double value1 = 0.0;
    double value2 = 0.0;
    std::shared_ptr<const ApiPayload> data;
    // Work done for the call before it was queued (SET_EQ_SETTINGS with bands); null when there is none.
    std::shared_ptr<const PreparedEqualiser> preparedEqualiser;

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
    // The call `callId` ended (0: whichever call of `lockerKey` runs); a call that ended after it was released
    // must not release the one that runs in its place.
    virtual void onScheduleCallComplete(std::string lockerKey, uint64_t callId)
    {
        (void)callId;
        onScheduleComplete(std::move(lockerKey));
    }
    virtual void onScheduleClear(std::string lockerKey) = 0;
};

} // namespace chipsdk
