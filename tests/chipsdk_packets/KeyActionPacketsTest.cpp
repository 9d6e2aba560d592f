#include "PacketTestSupport.h"

#include "chipsdk/command/key_action/GetKeyActionCmd.h"
#include "chipsdk/command/key_action/ReloadNvCmd.h"
#include "chipsdk/command/key_action/SetKeyActionCmd.h"
#include "chipsdk/command/key_action/SetPeerKeyActionCmd.h"
#include "chipsdk/records/key_action/KeyActionDataMap.h"
#include "chipsdk/records/key_action/KeyActionStruct.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/records/registry/InMemoryDeviceRegistry.h"

using namespace chipsdk;
using namespace packettest;

namespace {

constexpr std::uint16_t kHandle = 0x0D00;
using Gestures = std::vector<MarloGestureInfo>;

// One record's wire bytes.
Bytes rec(int keyId, int action, std::uint32_t mask)
{
    return KeyActionStruct(static_cast<std::uint8_t>(keyId), static_cast<std::uint16_t>(action), mask).toBytes();
}

// A device on an older chip family with the agent-channel flag clear; tests change what they need.
class KeyActionPacketsTest : public ::testing::Test {
protected:
    KeyActionPacketsTest() : mRegistry(std::make_shared<InMemoryDeviceRegistry>()), mScope(mRegistry)
    {
        mDevice = mRegistry->addDevice(kHandle);
        mDevice->SetChipFamily(50);
    }

    void pending(const Gestures& gestures)
    {
        KeyActionDataMap::getInstance()->GetKeyActionData(kHandle)->setToSetKeyActionSettingList(gestures);
    }

    template <typename Packet>
    Bytes payloadOf(int route = 0)
    {
        Packet packet(kHandle);
        packet.mCmdRecipient = static_cast<MarloCmdRecipient>(route);
        packet.genRcpPacket();
        return packet.mPayload;
    }

    std::shared_ptr<InMemoryDeviceRegistry> mRegistry;
    ScopedDeviceRegistry mScope;
    std::shared_ptr<InMemoryDeviceRegistry::Device> mDevice;
};

} // namespace

TEST_F(KeyActionPacketsTest, FramesAndKeys)
{
    const auto reloadVa = [](ReloadNvCmd& p) { p.mNvKeyId = 0xF2EA; };
    runBuildCases({
        {"read, older family", maker<GetKeyActionCmd>(kHandle), request(0, 0x5A, 0x0A0C, {0xE7, 0xF2, 0xE8, 0x03})},
        {"reload", makerWith<ReloadNvCmd>(reloadVa, kHandle), request(0, 0x5A, 0x0A09, {0xEA, 0xF2})},
    });
    mDevice->SetChipFamily(101);
    EXPECT_EQ(GetKeyActionCmd(kHandle).mNvKeyId, 0xF2D6);
    EXPECT_EQ(SetKeyActionCmd(kHandle).mNvKeyId, 0xF2D6);
    EXPECT_EQ(SetPeerKeyActionCmd(kHandle).mNvKeyId, 0xF2EF);
    EXPECT_EQ(SetPeerKeyActionCmd(1).mTag, "SetPeerKeyActionCmd(0x0001)");
}

// Which gestures each write takes, by the agent-channel flag and whether the frame is relayed.
TEST_F(KeyActionPacketsTest, SideRules)
{
    const Gestures both = {{1, 1}, {2, 5}};
    pending(both);
    const Bytes gesture1 = rec(1, 10, 0x13010778);  // gesture 1, action 1
    const Bytes gesture2 = rec(1, 144, 0x130107FF); // gesture 2, action 5
    const struct {
        const char* name;
        bool agentOwnsEven;
        int route;
        Bytes own;
        Bytes peer;
    } cases[] = {
        {"flag clear, to the agent", false, 0, gesture1, gesture2},
        {"flag set, to the agent", true, 0, gesture2, gesture1},
        {"flag clear, relayed to the partner", false, 2, gesture2, gesture1},
        {"flag set, relayed to the partner", true, 3, gesture1, gesture2},
        {"flag clear, through a dongle", false, 1, gesture1, gesture2},
    };
    for (const auto& c : cases) {
        mDevice->SetAgentChannelFlag(c.agentOwnsEven);
        EXPECT_EQ(payloadOf<SetKeyActionCmd>(c.route), concat({{0xE7, 0xF2}, c.own})) << c.name;
        EXPECT_EQ(payloadOf<SetPeerKeyActionCmd>(c.route), concat({{0xEF, 0xF2}, c.peer})) << c.name;
    }
    // The two model payloads, byte for byte.
    mDevice->SetAgentChannelFlag(false);
    EXPECT_EQ(payloadOf<SetKeyActionCmd>(), (Bytes{0xE7, 0xF2, 0x01, 0x18, 0x0A, 0x00, 0x78, 0x07, 0x01, 0x13}));
    EXPECT_EQ(payloadOf<SetPeerKeyActionCmd>(), (Bytes{0xEF, 0xF2, 0x01, 0x18, 0x90, 0x00, 0xFF, 0x07, 0x01, 0x13}));
}

// (gesture, action) → the records the firmware gets, older chip family, agent side odd.
TEST_F(KeyActionPacketsTest, ActionMapping)
{
    const Bytes extras = concat({rec(9, 256, 0x1101000E), rec(0, 257, 0x110107FE)});
    const Bytes empty = rec(0, 0, 0);
    const struct {
        const char* name;
        Gestures gestures;
        Bytes records;
    } cases[] = {
        {"no action", {{1, 0}}, rec(1, 0, 0xFFFFFFFF)},
        {"two records", {{3, 8}}, concat({rec(2, 83, 0x0F), rec(2, 85, 0x11010000)})},
        {"key 5, action 161",
         {{5, 161}},
         concat({rec(11, 33, 0x11010008), rec(5, 34, 0x11010008), rec(6, 24, 0x170107FE)})},
        {"key 14, action 161", {{9, 161}}, concat({rec(15, 33, 0x11010008), rec(14, 34, 0x11010008)})},
        {"key 1, action 161: none", {{1, 161}}, empty},
        {"extra records after all settings",
         {{3, 162}, {7, 1}},
         concat({rec(2, 260, 0x1101000E), rec(3, 10, 0x13010778), extras})},
        {"extra records once",
         {{1, 163}, {3, 162}},
         concat({rec(1, 258, 0x1101000E), rec(2, 260, 0x1101000E), extras})},
        {"key 5, action 164", {{5, 164}}, concat({rec(4, 259, 0x1101000E), rec(6, 0, 0xFFFFFFFF), extras})},
        {"key 14, action 164", {{9, 164}}, concat({rec(14, 259, 0x1101000E), extras})},
        {"key 14, action 170", {{9, 170}}, concat({rec(14, 277, 0x01000008), rec(15, 278, 0x08000000)})},
        {"key 5, action 166",
         {{5, 166}},
         concat({rec(4, 282, 0x1101000E), rec(0, 283, 0x1101000E), rec(6, 0, 0xFFFFFFFF)})},
        {"action 211", {{7, 211}}, rec(3, 305, 0x0100000E)},
        {"action without a row", {{1, 4}}, empty},
        {"only the other side's gestures", {{2, 1}, {4, 1}}, empty},
        {"empty list", {}, empty},
        {"gesture 11: key 255", {{11, 1}}, rec(255, 10, 0x13010778)},
        {"gesture -1: key 255", {{-1, 2}}, rec(255, 11, 0x13010778)},
    };
    for (const auto& c : cases) {
        pending(c.gestures);
        EXPECT_EQ(payloadOf<SetKeyActionCmd>(), concat({{0xE7, 0xF2}, c.records})) << c.name;
    }
}

TEST_F(KeyActionPacketsTest, NewerFamilyRecordsCarryNoStateMask)
{
    mDevice->SetChipFamily(150);
    pending({{3, 162}, {2, 1}});
    EXPECT_EQ(payloadOf<SetKeyActionCmd>(), concat({{0xD6, 0xF2}, rec(2, 260, 0), rec(9, 256, 0), rec(0, 257, 0)}));
    EXPECT_EQ(payloadOf<SetPeerKeyActionCmd>(), concat({{0xEF, 0xF2}, rec(1, 10, 0)}));

    SetKeyActionCmd packet(kHandle);
    EXPECT_EQ(packet.getGeneralKeyStruct(5, 161),
              "0B18210000000000"
              "0518220000000000"
              "0618180000000000");
    EXPECT_FALSE(packet.mNeedExtraKeys);
    EXPECT_EQ(packet.getGeneralKeyStruct(1, 163), "0118020100000000");
    EXPECT_TRUE(packet.mNeedExtraKeys);
    EXPECT_EQ(packet.getGeneralKeyStruct(1, 999), "");
}

TEST_F(KeyActionPacketsTest, PendingListIsTakenWhenBuilt)
{
    pending({{1, 1}});
    SetKeyActionCmd packet(kHandle);
    packet.genRcpPacket();
    pending({{1, 2}});
    EXPECT_EQ(packet.mPayload, concat({{0xE7, 0xF2}, rec(1, 10, 0x13010778)}));
    EXPECT_FALSE(packet.mNeedExtraKeys);
    EXPECT_EQ(SetKeyActionCmd::getKeyType(7), 3);
    EXPECT_EQ(SetKeyActionCmd::getKeyType(0), 255);
}

TEST_F(KeyActionPacketsTest, Answers)
{
    const auto read = [](std::uint16_t key, std::uint16_t declared, const Bytes& data) {
        return answer(0x5B, 0x0A0C, concat({{0x00}, le16(key), le16(declared), data}));
    };
    runParseCases({
        {"table", maker<GetKeyActionCmd>(kHandle), read(0xF2E7, 2, {0xAB, 0xCD}), true, kFresh, true, {{0xAB, 0xCD}}},
        {"empty table", maker<GetKeyActionCmd>(kHandle), read(0xF2E7, 0, {}), true, kFresh, true, {{}}},
        {"table of the newer key",
         maker<GetKeyActionCmd>(kHandle),
         read(0xF2D6, 2, {0xAB, 0xCD}),
         false,
         kFresh,
         true,
         {}},
        {"table declares more than it carries",
         maker<GetKeyActionCmd>(kHandle),
         read(0xF2E7, 16, Bytes(8, 0x01)),
         false,
         kShort,
         true,
         {}},
        {"own table written",
         maker<SetKeyActionCmd>(kHandle),
         answer(0x5B, 0x0A0D, {0x00, 0xE7, 0xF2}),
         true,
         kFresh,
         true,
         {}},
        {"own table: the peer key echoed",
         maker<SetKeyActionCmd>(kHandle),
         answer(0x5B, 0x0A0D, {0x00, 0xEF, 0xF2}),
         false,
         kFresh,
         true,
         {}},
        {"peer table written",
         maker<SetPeerKeyActionCmd>(kHandle),
         answer(0x5B, 0x0A0D, {0x00, 0xEF, 0xF2}),
         true,
         kFresh,
         true,
         {}},
        {"reload", maker<ReloadNvCmd>(kHandle), answer(0x5B, 0x0A09, {0x00}), true, kFresh, true, {}},
    });
}
