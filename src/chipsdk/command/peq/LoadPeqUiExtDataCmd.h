#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Loads the extended PEQ UI data of one user equaliser (NV key 0xEF10 + slot) into the store's
// working setting: category, EQ index, rate, band count and master gain.
class LoadPeqUiExtDataCmd : public BaseRcpPacket {
public:
    LoadPeqUiExtDataCmd(int handle, unsigned short nvKey);
    ~LoadPeqUiExtDataCmd() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    std::uint16_t mNvKeyId = 0;
};

} // namespace chipsdk
