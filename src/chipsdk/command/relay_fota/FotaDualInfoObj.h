#pragma once

#include "chipsdk/command/RcpBaseResult.h"

#include <cstdint>
#include <string>

namespace chipsdk {

// The summary of a paired update's inquiry: the agent's battery level and the version text (the
// agent's, then a blank and the partner's when a partner is connected).
class FotaDualInfoObj : public RcpBaseResult {
public:
    ~FotaDualInfoObj() override = default;

    std::uint8_t mBatteryLevel = 0;
    std::string mVersion;
};

} // namespace chipsdk
