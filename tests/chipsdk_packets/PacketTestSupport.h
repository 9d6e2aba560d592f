#pragma once

#include "chipsdk/command/BaseRcpPacket.h"
#include "chipsdk/records/fota/FotaDataMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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

using PacketMaker = std::function<std::shared_ptr<chipsdk::BaseRcpPacket>()>;

// Makes a Packet(args...), lets `set` adjust its fields as a task would, and builds its frame once.
template <typename Packet, typename... Args>
PacketMaker makerWith(std::function<void(Packet&)> set, Args... args)
{
    return [set, args...] {
        auto packet = std::make_shared<Packet>(args...);
        if (set) set(*packet);
        packet->genRcpPacket();
        return std::shared_ptr<chipsdk::BaseRcpPacket>(packet);
    };
}

template <typename Packet, typename... Args>
PacketMaker maker(Args... args)
{
    return makerWith<Packet>(std::function<void(Packet&)>(), args...);
}

// One answer offered to a freshly made packet, and what the packet must make of it.
struct ParseCase {
    const char* name;
    PacketMaker make;
    Bytes response;
    bool accepted;
    chipsdk::ErrorDef error;
    bool statusPass;
    std::vector<Bytes> results;
    std::uint32_t failCode = 0xFFFFFFFF;
};

inline void runParseCases(const std::vector<ParseCase>& cases)
{
    for (const auto& c : cases) {
        const auto packet = c.make();
        Bytes response = c.response;
        EXPECT_EQ(packet->respParser(response), c.accepted) << c.name;
        EXPECT_EQ(packet->mErrorCode, c.error) << c.name;
        EXPECT_EQ(packet->isStatusPass(), c.statusPass) << c.name;
        EXPECT_EQ(packet->mFailResultCode, c.failCode) << c.name;
        std::vector<Bytes> results;
        for (const auto& result : packet->getResult()) results.push_back(result->mResultBytes);
        EXPECT_EQ(results, c.results) << c.name;
    }
}

// The error code of a packet that has not failed a check yet, and the length error.
constexpr chipsdk::ErrorDef kFresh = chipsdk::ErrorDef::RESPONSE_TIMEOUT;
constexpr chipsdk::ErrorDef kShort = chipsdk::ErrorDef::UNEXPECTED_RESPONSE_RCP_LENGTH;

// A frame the packet built, with its recipient byte for route 0.
struct BuildCase {
    const char* name;
    PacketMaker make;
    Bytes frame;
};

inline void runBuildCases(const std::vector<BuildCase>& cases)
{
    for (const auto& c : cases) EXPECT_EQ(c.make()->getRaw(), c.frame) << c.name;
}

} // namespace packettest
