#include "chipsdk/control/DeviceControls.h"

#include "chipsdk/control/custom/MarloCustomProgramControl.h"
#include "chipsdk/control/exception_dump/MarloLogDumpControl.h"
#include "chipsdk/control/fota/MarloBtHidFotaControl.h"
#include "chipsdk/control/fota/MarloFotaControl.h"
#include "chipsdk/control/fota/MarloLEAFotaControl.h"
#include "chipsdk/control/fota/MarloLEARelayFotaControl.h"
#include "chipsdk/control/fota/MarloRelayFotaControl.h"
#include "chipsdk/control/game_audio/MarloDspControl.h"
#include "chipsdk/control/lea/MarloLEAControl.h"
#include "chipsdk/control/mmi/MarloMmiControl.h"
#include "chipsdk/control/peq/MarloPeqControl.h"

#include <array>

namespace chipsdk {

namespace {

struct ControlTraits {
    const char* name;
    const char* lockerKey; // empty for the update controls: no queued call is routed to them
    bool fota;
};

constexpr std::array<ControlTraits, kDeviceControlCount> kTraits{{
    {"MarloFotaControl", "", true},
    {"MarloLEAFotaControl", "", true},
    {"MarloRelayFotaControl", "", true},
    {"MarloLEARelayFotaControl", "", true},
    {"MarloCustomProgramControl", "", true},
    {"MarloBtHidFotaControl", "", true},
    {"MarloCommonControl", MarloCommonControl::kDefaultLockerKey, false},
    {"MarloMmiControl", MarloMmiControl::kLockerKey, false},
    {"MarloPeqControl", MarloPeqControl::kLockerKey, false},
    {"MarloDspControl", MarloDspControl::kLockerKey, false},
    {"MarloLEAControl", "LEAControlKey", false},
    {"MarloLogDumpControl", "LogDumpControlKey", false},
}};

const ControlTraits& traits(DeviceControl kind)
{
    return kTraits[static_cast<std::size_t>(kind)];
}

} // namespace

bool isFotaControl(DeviceControl kind)
{
    return traits(kind).fota;
}

std::string lockerKeyOf(DeviceControl kind)
{
    return traits(kind).lockerKey;
}

std::string controlName(DeviceControl kind)
{
    return traits(kind).name;
}

std::optional<DeviceControl> controlForApi(MarloApi api)
{
    const int value = static_cast<int>(api);
    auto within = [value](int first, int last) { return value >= first && value <= last; };
    if (within(0, 3) || value == 49 || within(69, 71)) return DeviceControl::Common;
    if (within(4, 6)) return DeviceControl::Peq;
    if (within(7, 17) || within(19, 33) || within(36, 40) || value == 48 || value == 50 || value == 51)
        return DeviceControl::Mmi;
    if (within(52, 57)) return DeviceControl::Dsp;
    if (within(58, 68)) return DeviceControl::Lea;
    if (within(72, 73)) return DeviceControl::LogDump;
    return std::nullopt; // 18, 34, 35, 41 to 47, negative values and 74 on
}

std::shared_ptr<MarloCommonControl> createDeviceControl(DeviceControl kind, int handle,
                                                        std::shared_ptr<AbstractHost> host,
                                                        IApiScheduleListener* listener)
{
    switch (kind) {
        case DeviceControl::Fota:
            return std::make_shared<MarloFotaControl>(handle, std::move(host), listener);
        case DeviceControl::LeaFota:
            return std::make_shared<MarloLEAFotaControl>(handle, std::move(host), listener);
        case DeviceControl::RelayFota:
            return std::make_shared<MarloRelayFotaControl>(handle, std::move(host), listener);
        case DeviceControl::LeaRelayFota:
            return std::make_shared<MarloLEARelayFotaControl>(handle, std::move(host), listener);
        case DeviceControl::CustomProgram:
            return std::make_shared<MarloCustomProgramControl>(handle, std::move(host), listener);
        case DeviceControl::BtHidFota:
            return std::make_shared<MarloBtHidFotaControl>(handle, std::move(host), listener);
        case DeviceControl::Common:
            return std::make_shared<MarloCommonControl>(handle, std::move(host), listener);
        case DeviceControl::Mmi:
            return std::make_shared<MarloMmiControl>(handle, std::move(host), listener);
        case DeviceControl::Dsp:
            return std::make_shared<MarloDspControl>(handle, std::move(host), listener);
        case DeviceControl::Peq:
            return std::make_shared<MarloPeqControl>(handle, std::move(host), listener);
        case DeviceControl::Lea:
            return std::make_shared<MarloLEAControl>(handle, std::move(host), listener);
        case DeviceControl::LogDump:
            return std::make_shared<MarloLogDumpControl>(handle, std::move(host), listener);
    }
    return nullptr;
}

} // namespace chipsdk
