#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Reads one 256-byte flash page (RCP id 0x0403). The answer repeats the page address in bytes
// 10-13 and carries the page from byte 14; the result is the page. An answer for another address
// is refused with a failed status and the echo-mismatch code (38), and the engine offers it to the
// next outstanding read.
class RcpReadPage : public BaseRcpPacket {
public:
    static constexpr std::size_t kPageLength = 256;
    static constexpr std::size_t kAddressPosition = 10;
    static constexpr std::size_t kPagePosition = 14;

    explicit RcpReadPage(int handle);
    ~RcpReadPage() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    std::uint8_t mStorageType = 0;
    std::uint8_t mPageCount = 0;
    std::uint32_t mPageAddress = 0;
};

} // namespace chipsdk
