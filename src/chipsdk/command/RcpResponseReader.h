#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace chipsdk {

// The one way packet parsers read a response: every read names a position (and a count) and
// yields nothing when those bytes were not received, so a short or lying response can never
// make a parser read past its end. Multi-byte numbers are little-endian, as on the wire.
//
// A parser that gets nothing back treats the response as not matching, with the length error
// (BaseRcpPacket::rejectShortResponse).
//
// The reader keeps a reference to the bytes: it must not outlive them.
class RcpResponseReader {
public:
    explicit RcpResponseReader(const std::vector<std::uint8_t>& bytes) : mBytes(bytes) {}

    std::size_t size() const { return mBytes.size(); }
    // True when the `count` bytes from `position` are all present (overflow-safe).
    bool covers(std::size_t position, std::size_t count) const;

    std::optional<std::uint8_t> byteAt(std::size_t position) const;
    std::optional<std::uint16_t> uint16At(std::size_t position) const;
    std::optional<std::uint32_t> uint32At(std::size_t position) const;
    std::optional<std::vector<std::uint8_t>> bytesAt(std::size_t position, std::size_t count) const;
    // The bytes from `position` to the end; nothing when `position` lies beyond the end.
    std::optional<std::vector<std::uint8_t>> bytesFrom(std::size_t position) const;

private:
    const std::vector<std::uint8_t>& mBytes;
};

} // namespace chipsdk
