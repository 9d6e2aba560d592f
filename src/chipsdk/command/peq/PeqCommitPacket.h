#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace chipsdk {

// An NV command that carries the single payload byte 00 and reports any failed frame check as
// COMMIT_FAIL in place of the check's own error. No result.
class PeqCommitPacket : public BaseRcpPacket {
public:
    ~PeqCommitPacket() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

protected:
    PeqCommitPacket(int handle, const std::string& className, std::uint16_t rcpId);
};

} // namespace chipsdk
