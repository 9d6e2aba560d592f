#pragma once

#include "chipsdk/command/RcpBaseResult.h"

#include <cstdint>

namespace chipsdk {

// Which region indices of one dump kind hold crash-dump data.
class GetDumpRegionInfoResult : public RcpBaseResult {
public:
    ~GetDumpRegionInfoResult() override = default;

    // Last region index.
    std::uint32_t mMaxRegion = 0;
    // First region index.
    std::uint32_t mMinRegion = 0;
    // 0 exception dump, 1 mini dump.
    std::int32_t mDumpType = 0;
};

} // namespace chipsdk
