#pragma once

#include "chipsdk/command/ActionCommandPacket.h"

namespace chipsdk {

// Switches the smart-switch setting through the action command: action 0x00A4 for the setting 1,
// 0x00A5 for any other.
class SetSmartSwitchStatusCmd : public ActionCommandPacket {
public:
    static constexpr std::uint16_t kSettingOneAction = 0x00A4;
    static constexpr std::uint16_t kOtherSettingAction = 0x00A5;

    SetSmartSwitchStatusCmd(int handle, unsigned char setting);
    ~SetSmartSwitchStatusCmd() override;
};

} // namespace chipsdk
