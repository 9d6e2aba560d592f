#pragma once

#include "chipsdk/command/RcpBaseResult.h"

#include <cstdint>

namespace chipsdk {

// Where one region's crash-dump data lies in the device's flash.
class GetDumpAddressInfoResult : public RcpBaseResult {
public:
    ~GetDumpAddressInfoResult() override = default;

    // Length in bytes of the region's dump data.
    std::uint32_t mLength = 0;
    // Its flash address.
    std::uint32_t mAddress = 0;
    std::int32_t mDumpType = 0;
    std::int32_t mRegion = 0;
};

} // namespace chipsdk
