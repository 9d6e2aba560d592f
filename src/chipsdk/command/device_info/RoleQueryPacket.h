#pragma once

#include "chipsdk/command/BaseRcpPacket.h"
#include "chipsdk/command/RcpResponseReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace chipsdk {

// A query addressed to one earbud by its role byte (0 the agent, 1 the partner), which the device
// answers with an indication that echoes the role in byte 7; the value follows from byte 8. An
// answer for the other earbud returns false with mErrorCode untouched.
class RoleQueryPacket : public BaseRcpPacket {
public:
    static constexpr std::size_t kRoleEchoPosition = 7;
    static constexpr std::size_t kValuePosition = 8;

    ~RoleQueryPacket() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    // 0 agent, 1 partner.
    std::uint8_t mRole = 0;

protected:
    RoleQueryPacket(int handle, const std::string& className, std::uint16_t rcpId, std::uint8_t role);

    // The result bytes the answer carries from kValuePosition on; nothing when they are not all there.
    virtual std::optional<std::vector<std::uint8_t>> valueOf(const RcpResponseReader& pure) const = 0;
};

} // namespace chipsdk
