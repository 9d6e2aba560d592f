#pragma once

#include "chipsdk/command/NvKeyReadPacket.h"

namespace chipsdk {

// Reads the record that holds the Bluetooth address (NV key 0xF2B0 on the older chip families,
// 0x183D on the newer ones, chosen once when the packet is made). The result is the six address
// bytes, data bytes 10 to 15 of the record.
class GetBdAddressCmd : public NvKeyReadPacket {
public:
    static constexpr std::uint16_t kOlderNvKey = 0xF2B0;
    static constexpr std::uint16_t kNewerNvKey = 0x183D;
    // Where the address lies in the stripped answer (data bytes 10 to 15).
    static constexpr std::size_t kAddressPosition = kDataPosition + 10;
    static constexpr std::size_t kAddressLength = 6;

    explicit GetBdAddressCmd(int handle);
    ~GetBdAddressCmd() override;

protected:
    std::optional<std::vector<std::uint8_t>> resultOf(const RcpResponseReader& pure,
                                                      const std::vector<std::uint8_t>& data) const override;
};

} // namespace chipsdk
