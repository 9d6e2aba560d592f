#pragma once

#include "chipsdk/command/ActionCommandPacket.h"

namespace chipsdk {

// Resets the earbuds to their factory settings (action 0x0096).
class FactoryResetCmd : public ActionCommandPacket {
public:
    static constexpr std::uint16_t kFactoryResetAction = 0x0096;

    explicit FactoryResetCmd(int handle);
    ~FactoryResetCmd() override;
};

} // namespace chipsdk
