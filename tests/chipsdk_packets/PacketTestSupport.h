#pragma once

#include "chipsdk/records/fota/FotaDataMap.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace packettest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline Bytes le16(std::uint16_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

inline Bytes le32(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// An answer as the receive path hands it over: recipient byte, start byte, type, length, id,
// then `afterId` (for most answers the status byte first).
inline Bytes answer(std::uint8_t type, std::uint16_t rcpId, const Bytes& afterId, std::uint8_t recipient = 0x00)
{
    return concat(
        {{recipient, 0x05, type}, le16(static_cast<std::uint16_t>(2 + afterId.size())), le16(rcpId), afterId});
}

// A request frame of route 0 as the packets build it.
inline Bytes request(std::uint8_t flags, std::uint8_t type, std::uint16_t rcpId, const Bytes& payload)
{
    return concat({{0x00, static_cast<std::uint8_t>(0x05 | flags), type},
                   le16(static_cast<std::uint16_t>(2 + payload.size())),
                   le16(rcpId),
                   payload});
}

// Gives `handle` a fresh firmware-update record and returns it.
inline std::shared_ptr<chipsdk::FotaData> freshFotaData(std::uint16_t handle)
{
    auto* map = chipsdk::FotaDataMap::getInstance();
    map->GetFotaData(static_cast<short>(handle));
    auto data = std::make_shared<chipsdk::FotaData>();
    map->SetFotaData(static_cast<short>(handle), data);
    return data;
}

} // namespace packettest
