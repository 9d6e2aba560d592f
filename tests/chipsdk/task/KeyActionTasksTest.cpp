#include "TaskRig.h"
#include "chipsdk/records/key_action/KeyActionDataMap.h"
#include "chipsdk/task/key_action/GetKeyActionTask.h"
#include "chipsdk/task/key_action/SetKeyActionTask.h"

#include <gtest/gtest.h>

using namespace taskrig;

namespace {

const MarloRelayDst kPartnerDst(5, 2);

// Key-action records (key event, action code) as the device's table holds them.
Bytes table(const std::vector<std::pair<uint8_t, uint16_t>>& records)
{
    Bytes bytes;
    for (const auto& [keyEvent, action] : records) {
        const Bytes record = KeyActionStruct(keyEvent, action, 0).toBytes();
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

std::string hexOf(const Bytes& bytes)
{
    std::string text;
    for (const uint8_t byte : bytes) {
        static const char* digits = "0123456789ABCDEF";
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

using Gestures = std::vector<MarloGestureInfo>;

std::shared_ptr<KeyActionData> keyActions(int handle)
{
    return KeyActionDataMap::getInstance()->GetKeyActionData(handle);
}

} // namespace

TEST(KeyActionTasks, RecordsDecodeIntoFiveGesturesByTheRules)
{
    TaskRig rig;
    const struct {
        const char* name;
        Bytes content;
        bool agentChannel;
        Gestures gestures; // for the agent
    } cases[] = {
        {"one single-tap record",
         Bytes{0x01, 0x18, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00},
         false,
         {{1, 1}, {3, 209}, {7, 209}, {5, 209}, {9, 209}}},
        {"the other earbud's ids",
         Bytes{0x01, 0x18, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00},
         true,
         {{2, 1}, {4, 209}, {8, 209}, {6, 209}, {10, 209}}},
        {"empty table", {}, false, {{1, 209}, {3, 209}, {7, 209}, {5, 209}, {9, 209}}},
        {"the later rule wins", table({{2, 10}, {2, 11}}), false, {{1, 209}, {3, 2}, {7, 209}, {5, 209}, {9, 209}}},
        {"a rule of two records",
         table({{1, 83}, {1, 85}, {3, 83}}),
         false,
         {{1, 8}, {3, 209}, {7, 209}, {5, 209}, {9, 209}}},
        {"combination over events 11, 5 and 6 beats the event rule",
         table({{5, 10}, {11, 33}, {5, 34}, {6, 24}}),
         false,
         {{1, 209}, {3, 209}, {7, 209}, {5, 161}, {9, 209}}},
        {"combinations of one record",
         table({{3, 260}, {2, 258}, {14, 259}}),
         false,
         {{1, 209}, {3, 163}, {7, 162}, {5, 209}, {9, 164}}},
        {"event rules of every kind",
         table({{1, 0}, {2, 145}, {3, 144}, {5, 32}, {14, 305}}),
         false,
         {{1, 0}, {3, 3}, {7, 5}, {5, 160}, {9, 211}}},
        {"a trailing partial record is ignored",
         table({{1, 10}}) + Bytes{0x02, 0x18, 0x0B, 0x00},
         false,
         {{1, 1}, {3, 209}, {7, 209}, {5, 209}, {9, 209}}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        rig.device->SetAgentChannelFlag(each.agentChannel);
        GetKeyActionTask task(rig.handle);
        EXPECT_EQ(task.parseKeyAction(false, hexOf(each.content)), each.gestures);
        // The partner's gestures are the same actions on the other side's ids.
        Gestures partner;
        for (const MarloGestureInfo& gesture : each.gestures)
            partner.emplace_back(gesture.getGestureId() + (gesture.getGestureId() % 2 == 1 ? 1 : -1),
                                 gesture.getActionId());
        EXPECT_EQ(task.parseKeyAction(true, hexOf(each.content)), partner);
    }
    GetKeyActionTask task(rig.handle);
    task.parseKeyAction(false, hexOf(table({{1, 10}})));
    EXPECT_TRUE(task.containKeySetting(1, 10));
    EXPECT_FALSE(task.containKeySetting(1, 11));
    EXPECT_EQ(task.getGestureId(false, 7), -1);
    EXPECT_EQ(task.getGestureId(false, 4), task.getGestureId(false, 5));
}

TEST(KeyActionTasks, ReadingBothEarbudsStoresTenGestures)
{
    TaskRig rig;
    rig.device->SetPartnerExisting(true);
    rig.registry->setRelayDst(kPartnerDst);
    rig.responder.edit([](auto& agent, auto& partner, auto&, auto&) {
        agent.nv[0xF2E7] = table({{1, 10}});
        partner.nv[0xF2E7] = table({{1, 11}});
    });
    keyActions(rig.handle)->setToSetKeyActionSettingList({{1, 1}});
    auto task = std::make_shared<GetKeyActionTask>(rig.handle);
    const BaseMessage result = rig.run(task);
    EXPECT_EQ(result.code, 4001u);
    EXPECT_EQ(rig.frames(), (std::vector<Bytes>{sent(0x00, 0x0A0C, {0xE7, 0xF2, 0xE8, 0x03}),
                                                relayed(0x80, kPartnerDst, 0x0A0C, {0xE7, 0xF2, 0xE8, 0x03})}));
    EXPECT_EQ(TaskRig::tags(task),
              (std::vector<std::string>{"GetKeyActionCmd_Agent(0x0100)", "GetKeyActionCmd_Partner(0x0100)"}));
    EXPECT_EQ(
        keyActions(rig.handle)->getKeyActionSettingList(),
        (Gestures{{1, 1}, {3, 209}, {7, 209}, {5, 209}, {9, 209}, {2, 2}, {4, 209}, {8, 209}, {6, 209}, {10, 209}}));
    EXPECT_TRUE(keyActions(rig.handle)->getToSetKeyActionSettingList().empty()) << "both lists start afresh";
}

TEST(KeyActionTasks, WritingSendsBothTablesAndTheReloadToEachEarbud)
{
    const struct {
        const char* name;
        bool partner;
        int chipFamily;
        Bytes key;
    } cases[] = {
        {"device alone", false, -1, {0xE7, 0xF2}},
        {"both earbuds", true, -1, {0xE7, 0xF2}},
        {"newer chip family", false, 150, {0xD6, 0xF2}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        TaskRig rig;
        rig.device->SetPartnerExisting(each.partner);
        rig.device->SetChipFamily(each.chipFamily);
        rig.registry->setRelayDst(kPartnerDst);
        const Gestures pending{{1, 1}, {2, 2}};
        keyActions(rig.handle)->init();
        keyActions(rig.handle)->setToSetKeyActionSettingList(pending);
        auto task = std::make_shared<SetKeyActionTask>(rig.handle);
        const BaseMessage result = rig.run(task);
        EXPECT_EQ(result.code, 4002u);
        std::vector<std::string> tags{"SetKeyActionCmd_Agent(0x0100)", "SetPeerKeyActionCmd_Agent(0x0100)",
                                      "ReloadNvCmd_Agent(0x0100)"};
        if (each.partner)
            tags.insert(tags.end(), {"SetKeyActionCmd_Partner(0x0100)", "SetPeerKeyActionCmd_Partner(0x0100)",
                                     "ReloadNvCmd_Partner(0x0100)"});
        EXPECT_EQ(TaskRig::tags(task), tags);
        const auto frames = rig.frames();
        ASSERT_EQ(frames.size(), each.partner ? 6u : 3u);
        // Own table, peer table (0xF2EF), reload of the key-action key.
        EXPECT_EQ(Bytes(frames[0].begin() + 7, frames[0].begin() + 9), each.key);
        EXPECT_EQ(Bytes(frames[1].begin() + 7, frames[1].begin() + 9), (Bytes{0xEF, 0xF2}));
        EXPECT_EQ(frames[2], sent(0x00, 0x0A09, each.key));
        if (each.partner) {
            EXPECT_EQ(frames[5], relayed(0x80, kPartnerDst, 0x0A09, each.key));
        }
        EXPECT_EQ(rig.responder.agent().reloads,
                  std::vector<uint16_t>{static_cast<uint16_t>(each.key[0] | each.key[1] << 8)});
        EXPECT_FALSE(rig.responder.agent().nv.at(static_cast<uint16_t>(each.key[0] | each.key[1] << 8)).empty());
        EXPECT_EQ(keyActions(rig.handle)->getKeyActionSettingList(), pending) << "the written list is current now";
    }
}

TEST(KeyActionTasks, AFailedReadOrWriteLeavesBothListsAlone)
{
    TaskRig rig;
    const Gestures current{{1, 1}}, pending{{1, 2}};
    keyActions(rig.handle)->setKeyActionSettingList(current);
    keyActions(rig.handle)->setToSetKeyActionSettingList(pending);
    rig.responder.silence(0x0A0C);
    rig.responder.silence(0x0A0D);
    EXPECT_EQ(rig.runUnanswered(std::make_shared<GetKeyActionTask>(rig.handle), std::chrono::milliseconds(2000)).status,
              STATUS_TIMEOUT);
    EXPECT_EQ(rig.runUnanswered(std::make_shared<SetKeyActionTask>(rig.handle), std::chrono::milliseconds(2000)).status,
              STATUS_TIMEOUT);
    EXPECT_EQ(keyActions(rig.handle)->getKeyActionSettingList(), current);
    EXPECT_EQ(keyActions(rig.handle)->getToSetKeyActionSettingList(), pending);
}
