#pragma once

#include "chipsdk/command/RcpResponseReader.h"
#include "chipsdk/peq/PeqDataMap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace chipsdk::peqpacket {

// The chip's NV-key commands as the equaliser packets use them. In the stripped response:
//   read  (0x0A0C): 6 status, 7-8 key echo, 9-10 data length n, 11.. the data
//   write (0x0A0D): 6 status, 7-8 key echo
inline constexpr std::uint16_t kReadNvRcpId = 0x0A0C;
inline constexpr std::uint16_t kWriteNvRcpId = 0x0A0D;
inline constexpr std::size_t kKeyEchoIndex = 7;
inline constexpr std::size_t kDataLengthIndex = 9;
inline constexpr std::size_t kDataIndex = 11;
// The most a read asks for (UI data, subset lists, the audio-path record).
inline constexpr std::uint16_t kReadMaxLength = 1000;
// An answer long enough for the key echo.
inline constexpr std::uint32_t kWriteAnswerLength = 9;
// An answer long enough for the key echo and the data length.
inline constexpr std::uint32_t kReadAnswerLength = 11;

// The equaliser state of a packet's handle (never null for a packet's 16-bit handle).
inline std::shared_ptr<PeqData> peqDataOf(std::uint16_t handle)
{
    return PeqDataMap::getInstance()->GetPeqData(handle);
}

// A 2-byte NV key as the store holds it, least significant byte first; a key that was never set
// reads as 0.
inline std::uint16_t nvKeyOf(const std::vector<std::uint8_t>& key)
{
    const std::uint16_t low = key.size() > 0 ? key[0] : 0;
    const std::uint16_t high = key.size() > 1 ? key[1] : 0;
    return static_cast<std::uint16_t>(low | (high << 8));
}

// The n data bytes of an NV read answer; nothing when the answer carries fewer than its length
// field claims.
inline std::optional<std::vector<std::uint8_t>> nvReadData(const std::vector<std::uint8_t>& pureResponse)
{
    const RcpResponseReader reader(pureResponse);
    const auto length = reader.uint16At(kDataLengthIndex);
    if (!length) return std::nullopt;
    return reader.bytesAt(kDataIndex, *length);
}

} // namespace chipsdk::peqpacket
