#pragma once

#include "chipsdk/command/RcpBaseResult.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// A connection the dongle accepted.
class LEAConnectResult : public RcpBaseResult {
public:
    ~LEAConnectResult() override = default;

    std::uint8_t connect_status = 0;
    std::vector<std::uint8_t> address;
};

} // namespace chipsdk
