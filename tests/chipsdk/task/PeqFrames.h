#pragma once

#include "TaskRig.h"

#include <utility>
#include <vector>

// The equaliser's NV contents and frames as the equaliser tests build and read them.
namespace peqframes {

using taskrig::Bytes;
using taskrig::operator+;

inline Bytes le16(unsigned value)
{
    return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)};
}

// An audio-path list: entry count, then (type, subset-list key) per entry.
inline Bytes audioPaths(const std::vector<std::pair<unsigned, unsigned>>& entries, unsigned count)
{
    Bytes out = le16(count);
    for (const auto& [type, key] : entries) out = out + le16(type) + le16(key);
    return out;
}

// A PEQ subset list of one-entry sets, each named by its key.
inline Bytes subsetList(const std::vector<unsigned>& keys)
{
    Bytes out = le16(static_cast<unsigned>(keys.size()));
    for (const unsigned key : keys) out = out + le16(1) + le16(0) + le16(key);
    return out;
}

// A frame's RCP id and payload; a relayed frame's are those of the frame inside the relay wrapper.
struct Parsed {
    bool relayed;
    uint16_t rcpId;
    Bytes payload;
};

inline Parsed parse(const Bytes& frame)
{
    const uint16_t id = static_cast<uint16_t>(frame.at(5) | frame.at(6) << 8);
    if (id != 0x0D01) return {false, id, Bytes(frame.begin() + 7, frame.end())};
    // [recipient][05 5A len][0D01][destination type, id][05 5A len][inner id][inner payload]
    const uint16_t inner = static_cast<uint16_t>(frame.at(13) | frame.at(14) << 8);
    return {true, inner, Bytes(frame.begin() + 15, frame.end())};
}

} // namespace peqframes
