#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace chipsdk {

// A write of one NV key (RCP id 0x0A0D): the request carries the key and then the data, with no
// length field; the answer echoes the key in bytes 7-8 after its status byte. An answer for
// another key returns false with mErrorCode untouched. No result.
class NvKeyWritePacket : public BaseRcpPacket {
public:
    static constexpr std::uint16_t kWriteRcpId = 0x0A0D;
    static constexpr std::size_t kKeyEchoPosition = 7;

    ~NvKeyWritePacket() override;

    // The data is taken at this moment: later changes to its source do not reach the frame.
    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    // The key written and expected back; a task may set another before it builds the frame.
    std::uint16_t mNvKeyId = 0;

protected:
    NvKeyWritePacket(int handle, const std::string& className, std::uint16_t nvKeyId);

    // The bytes written under the key.
    virtual std::vector<std::uint8_t> nvData() = 0;
};

} // namespace chipsdk
