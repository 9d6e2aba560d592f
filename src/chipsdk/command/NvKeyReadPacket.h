#pragma once

#include "chipsdk/command/BaseRcpPacket.h"
#include "chipsdk/command/RcpResponseReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace chipsdk {

// A read of one NV key (RCP id 0x0A0C). The request names the key and the largest data length it
// takes; the answer echoes the key and carries the data:
//   stripped answer: 05 5B len(2) 0C 0A status key(2) n(2) data(n)
// The echoed key is what gives an answer to the right one of several outstanding reads; an answer
// for another key returns false with mErrorCode untouched. An answer that declares more data than
// it carries, or that carries data but is shorter than the read's minimum length, is refused with
// the length error; an answer without data is judged by the read's EmptyData at once.
class NvKeyReadPacket : public BaseRcpPacket {
public:
    static constexpr std::uint16_t kReadRcpId = 0x0A0C;
    // The largest record a read asks for.
    static constexpr std::uint16_t kLargestDataLength = 1000;
    static constexpr std::size_t kKeyEchoPosition = 7;
    static constexpr std::size_t kDataLengthPosition = 9;
    static constexpr std::size_t kDataPosition = 11;

    ~NvKeyReadPacket() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    // The key read and expected back; a task may set another before it builds the frame.
    std::uint16_t mNvKeyId = 0;

protected:
    // What an answer without data (n = 0) means.
    enum class EmptyData {
        // The key holds nothing: accepted, no result.
        AcceptedWithoutResult,
        // Not taken as the answer: the packet keeps waiting until its time-out.
        Refused,
        // Accepted with one result that holds no bytes.
        AcceptedAsEmptyResult,
    };

    NvKeyReadPacket(int handle, const std::string& className, std::uint16_t nvKeyId, std::uint32_t minRespLength,
                    EmptyData emptyData);

    // The result bytes of an answer with data; by default the data. Nothing: the answer is too
    // short for them.
    virtual std::optional<std::vector<std::uint8_t>> resultOf(const RcpResponseReader& pure,
                                                              const std::vector<std::uint8_t>& data) const;

private:
    EmptyData mEmptyData;
    std::uint32_t mMinDataRespLength;
};

} // namespace chipsdk
