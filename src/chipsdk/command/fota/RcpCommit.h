#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Commits the written firmware; any failed check reports COMMIT_FAIL.
class RcpCommit : public BaseFotaRcpPacket {
public:
    explicit RcpCommit(int handle);
    ~RcpCommit() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;
};

} // namespace chipsdk
