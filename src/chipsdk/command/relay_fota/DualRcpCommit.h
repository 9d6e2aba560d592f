#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Commits the written firmware on both sides; any failed check reports COMMIT_FAIL.
class DualRcpCommit : public BaseFotaRcpPacket {
public:
    explicit DualRcpCommit(int handle);
    ~DualRcpCommit() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;
};

} // namespace chipsdk
