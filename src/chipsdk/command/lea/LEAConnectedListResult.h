#pragma once

#include "chipsdk/command/RcpBaseResult.h"
#include "chipsdk/command/lea/LEAStatusResult.h"

#include <vector>

namespace chipsdk {

// The remote devices connected through the dongle, in the order of its answer.
class LEAConnectedListResult : public RcpBaseResult {
public:
    ~LEAConnectedListResult() override = default;

    std::vector<LEAStatusResult> status_list;
};

} // namespace chipsdk
