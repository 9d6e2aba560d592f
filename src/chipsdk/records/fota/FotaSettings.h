#pragma once

#include <cstdint>
#include <string>

namespace chipsdk {

// The caller's options for one firmware update of a handle: the battery threshold, the target device and the two
// firmware files. The flat interface keeps one per handle and hands a copy to the device when an update starts,
// with the device's target device in it; the firmware controls copy the threshold and the paths into the handle's
// FotaData. The other fields are carried for callers that set them; the update does not read them.
struct FotaSettings {
    std::int32_t mBatteryThreshold = 50;
    std::int32_t mSetting512 = 512;
    std::int32_t mTargetDevice = 0;
    std::string mSettingText;
    std::int32_t mSetting1 = 1;
    std::int32_t mSetting0b = 0;
    std::string mAgentBinPath;
    std::string mPartnerBinPath;
};

} // namespace chipsdk
