#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Writes a coefficient payload to the store's coefficient target key; the answer must echo that key.
class SavePeqCoefCmd : public BaseRcpPacket {
public:
    explicit SavePeqCoefCmd(int handle);
    ~SavePeqCoefCmd() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    std::vector<std::uint8_t> mCoefPayload;
};

} // namespace chipsdk
