#pragma once

#include "chipsdk/command/RcpBaseResult.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// The erase-status bitmap of a flash range (one bit a block) of the agent or of the partner.
class EraseStatusResult : public RcpBaseResult {
public:
    ~EraseStatusResult() override = default;

    std::vector<std::uint8_t> mAgentEraseStatus;
    std::vector<std::uint8_t> mPartnerEraseStatus;
    // The bitmap is the partner's.
    bool mIsPartner = false;
};

} // namespace chipsdk
