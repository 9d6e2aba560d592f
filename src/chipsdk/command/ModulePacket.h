#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace chipsdk {

// A setting named by a 16-bit module number that the request carries first (then the value, for
// a write) and the answer echoes. Two families of commands share the shape:
//   module read 0x2C83 / write 0x2C82: 05 5B len 83 2C status module(2) value...
//   status query 0x0901:               05 5B len 01 09 module(2) status value...
// The echoed number is what gives an answer to the right one of several outstanding packets of one
// RCP id; an answer for another module returns false with mErrorCode untouched. A read's value
// bytes must all have arrived, else the answer is refused with the length error.
class ModulePacket : public BaseRcpPacket {
public:
    static constexpr std::uint16_t kModuleReadRcpId = 0x2C83;
    static constexpr std::uint16_t kModuleWriteRcpId = 0x2C82;
    static constexpr std::uint16_t kStatusQueryRcpId = 0x0901;

    ~ModulePacket() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    std::uint16_t mModuleId = 0;

protected:
    // Where a command of the family finds things in its answer.
    struct Shape {
        std::uint16_t rcpId = kModuleReadRcpId;
        std::size_t echoPosition = 7;
        std::size_t statusIndex = 6;
        std::uint32_t minRespLength = 9;
        // The value bytes a read returns as its result; none when resultLength is 0.
        std::size_t resultPosition = 0;
        std::size_t resultLength = 0;
    };
    // A module read whose value is the `resultLength` bytes from `resultPosition`.
    static Shape moduleRead(std::uint32_t minRespLength, std::size_t resultPosition, std::size_t resultLength);
    // A module write: the answer carries nothing but the echo.
    static Shape moduleWrite();
    // A status query: the echo comes right after the id, the status byte after the echo.
    static Shape statusQuery(std::uint32_t minRespLength, std::size_t resultPosition, std::size_t resultLength);

    ModulePacket(int handle, const std::string& className, std::uint16_t moduleId, const Shape& shape);

    // The value a write sends after the module number; reads send none.
    virtual std::vector<std::uint8_t> valueBytes() const { return {}; }

private:
    Shape mShape;
};

// A module write whose value is one byte (an on/off switch or a small setting).
class ModuleByteWritePacket : public ModulePacket {
public:
    ~ModuleByteWritePacket() override;

    // The value written.
    std::uint8_t mStatus = 0;

protected:
    ModuleByteWritePacket(int handle, const std::string& className, std::uint16_t moduleId, std::uint8_t status)
        : ModulePacket(handle, className, moduleId, moduleWrite()), mStatus(status)
    {
    }
    std::vector<std::uint8_t> valueBytes() const override { return {mStatus}; }
};

} // namespace chipsdk
