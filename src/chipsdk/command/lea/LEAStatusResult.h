#pragma once

#include "chipsdk/command/RcpBaseResult.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// One remote LE Audio device as the dongle reports it.
class LEAStatusResult : public RcpBaseResult {
public:
    static constexpr std::size_t kAddressLength = 7;

    LEAStatusResult() = default;
    LEAStatusResult(const LEAStatusResult&) = default;
    LEAStatusResult& operator=(const LEAStatusResult&) = default;
    ~LEAStatusResult() override = default;

    std::vector<std::uint8_t> address = std::vector<std::uint8_t>(kAddressLength, 0);
    // The dongle's number for the device (one byte on the wire); the low byte of its SDK handle.
    std::uint16_t remote_handle_id = 0x0081;
    std::uint8_t group_id = 0;
    std::uint8_t attribute = 0xFF;
    // 1 connected, 0 not.
    std::uint8_t connection_status = 1;
    std::uint8_t link_type = 0;
};

} // namespace chipsdk
