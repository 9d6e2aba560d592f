#pragma once

#include "chipsdk/command/NvKeyReadPacket.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace chipsdk {

// Loads the extended PEQ UI data of one user equaliser (NV key 0xEF10 + slot) into the store's
// working setting: category, EQ index, rate, band count and master gain. No result.
class LoadPeqUiExtDataCmd : public NvKeyReadPacket {
public:
    LoadPeqUiExtDataCmd(int handle, unsigned short nvKey);
    ~LoadPeqUiExtDataCmd() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

protected:
    // The 18 bytes of the record; nothing when the data is shorter.
    std::optional<std::vector<std::uint8_t>> resultOf(const RcpResponseReader& pure,
                                                      const std::vector<std::uint8_t>& data) const override;
};

} // namespace chipsdk
