#pragma once

#include "chipsdk/engine/ApiObject.h"
#include "chipsdk/engine/MarloCommonControl.h"
#include "chipsdk/link/AbstractHost.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace chipsdk {

// The twelve controls a device object may hold, in the order it keeps them.
enum class DeviceControl : int {
    Fota = 0,
    LeaFota,
    RelayFota,
    LeaRelayFota,
    CustomProgram,
    BtHidFota,
    Common,
    Mmi,
    Peq,
    Dsp,
    Lea,
    LogDump,
};
inline constexpr std::size_t kDeviceControlCount = 12;

// The firmware-update controls: their getters hand the device's target device to the control on every call.
bool isFotaControl(DeviceControl kind);
// The locker key a queued call carries for the settings control that executes it (empty for the update
// controls, which take no queued calls).
std::string lockerKeyOf(DeviceControl kind);
// The name a control's tag is built from when its device's handle changes.
std::string controlName(DeviceControl kind);
// The control that executes `api`; nothing for the values no control serves.
std::optional<DeviceControl> controlForApi(MarloApi api);

// The one place where a device object's controls are made: one line per control class. A kind whose class is not
// part of the SDK yet gives nothing, and the calls routed to it end with a failure record.
std::shared_ptr<MarloCommonControl> createDeviceControl(DeviceControl kind, int handle,
                                                        std::shared_ptr<AbstractHost> host,
                                                        IApiScheduleListener* listener);

} // namespace chipsdk
