#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace chipsdk {

// The action command (RCP id 0x1101): one 16-bit action code, least significant byte first. The
// answer carries nothing to decode, so the frame checks alone accept it; of two outstanding
// action commands the one first in the engine's list takes the first answer.
class ActionCommandPacket : public BaseRcpPacket {
public:
    static constexpr std::uint16_t kActionRcpId = 0x1101;

    ~ActionCommandPacket() override;

    std::vector<std::uint8_t> genRcpPacket();

    std::uint16_t mActionCode = 0;

protected:
    ActionCommandPacket(int handle, const std::string& className, std::uint16_t actionCode);
};

} // namespace chipsdk
