#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace chipsdk {

// A command whose answer echoes one byte of the request in byte 7, behind the status: a
// sub-command, a type or a mode. The echo is what gives an answer to the right one of several
// outstanding packets of one RCP id; an answer with another echo returns false with mErrorCode
// untouched. A command that reads a value returns the `resultLength` bytes from `resultPosition`,
// refusing an answer too short for them with the length error.
class ByteEchoPacket : public BaseRcpPacket {
public:
    static constexpr std::size_t kEchoPosition = 7;

    ~ByteEchoPacket() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

protected:
    ByteEchoPacket(int handle, const std::string& className, std::uint16_t rcpId, std::uint32_t minRespLength,
                   std::size_t resultPosition = 0, std::size_t resultLength = 0);

    // The request byte the answer must repeat.
    virtual std::uint8_t echoedByte() const = 0;
    virtual std::vector<std::uint8_t> payloadBytes() const = 0;

private:
    std::size_t mResultPosition;
    std::size_t mResultLength;
};

} // namespace chipsdk
