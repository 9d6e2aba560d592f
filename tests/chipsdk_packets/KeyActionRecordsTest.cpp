#include "chipsdk/records/key_action/KeyActionConverter.h"
#include "chipsdk/records/key_action/KeyActionDataMap.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/records/registry/InMemoryDeviceRegistry.h"

#include <gtest/gtest.h>

using namespace chipsdk;

namespace {

using Gestures = std::vector<MarloGestureInfo>;

struct RecordFields {
    std::uint8_t keyId;
    std::uint8_t attribute;
    std::uint16_t action;
    std::uint32_t stateMask;
};

void expectFields(const KeyActionStruct& record, const RecordFields& fields, const std::string& name)
{
    EXPECT_EQ(record.mKeyId, fields.keyId) << name;
    EXPECT_EQ(record.mKeyAttribute, fields.attribute) << name;
    EXPECT_EQ(record.mAction, fields.action) << name;
    EXPECT_EQ(record.mStateMask, fields.stateMask) << name;
}

} // namespace

TEST(KeyActionRecords, RecordTexts)
{
    const struct {
        const char* name;
        KeyActionStruct record;
        const char* text;
    } cases[] = {
        {"older family: mask from the action", KeyActionStruct(1, 10), "01180A0078070113"},
        {"newer family: no mask", KeyActionStruct158x(1, 10), "01180A0000000000"},
        {"no action: every state", KeyActionStruct(0, 0), "00180000FFFFFFFF"},
        {"explicit mask", KeyActionStruct(0, 0, 0), "0018000000000000"},
        {"action in no row", KeyActionStruct(12, 300), "0C182C0100000000"},
        {"default record", KeyActionStruct(), "0018000000000000"},
        {"newer default record", KeyActionStruct158x(), "0018000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.record.ToString(), c.text) << c.name;
}

TEST(KeyActionRecords, StateMasks)
{
    const struct {
        std::uint16_t action;
        std::uint32_t mask;
    } cases[] = {
        {0, 0xFFFFFFFF},   {10, 0x13010778},  {11, 0x13010778},  {24, 0x170107FE},  {32, 0x11010008},
        {288, 0x11010008}, {83, 0x0000000F},  {275, 0x11010000}, {146, 0x130107FF}, {289, 0x1101000E},
        {257, 0x110107FE}, {304, 0x01000008}, {292, 0x08000000}, {305, 0x0100000E}, {1, 0},
        {300, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyActionStruct::getState(c.action), c.mask) << c.action;
        EXPECT_EQ(KeyActionStruct158x::getState(c.action), 0u) << c.action;
    }
}

TEST(KeyActionRecords, ParsingText)
{
    const struct {
        const char* name;
        const char* text;
        RecordFields fields;
    } cases[] = {
        {"whole record", "0A1B2C3D4E5F6071", {0x0A, 0x1B, 0x3D2C, 0x71605F4E}},
        {"leading 0x", "0x0A1B2C3D4E5F6071", {0x0A, 0x1B, 0x3D2C, 0x71605F4E}},
        {"longer text: first eight bytes", "0A1B2C3D4E5F6071FFFF", {0x0A, 0x1B, 0x3D2C, 0x71605F4E}},
        // Too short for a record: the bytes present, the rest zero.
        {"five bytes", "0A1B2C3D4E", {0x0A, 0x1B, 0x3D2C, 0x0000004E}},
        {"one byte", "0A", {0x0A, 0x00, 0x0000, 0}},
        {"empty", "", {0x00, 0x00, 0x0000, 0}},
    };
    for (const auto& c : cases) expectFields(KeyActionStruct(std::string(c.text)), c.fields, c.name);
    EXPECT_EQ(KeyActionStruct(std::string("0A1B2C3D4E5F6071")).ToString(), "0A1B2C3D4E5F6071");
}

TEST(KeyActionRecords, TextToRecords)
{
    const std::string forty =
        "01180A0078070113"
        "02185800FFFFFFFF"
        "0A1B2C3D";
    const auto records = KeyActionConverter::ToStruct(forty);
    ASSERT_EQ(records.size(), 2u);
    expectFields(records[0], {0x01, 0x18, 10, 0x13010778}, "first");
    expectFields(records[1], {0x02, 0x18, 0x58, 0xFFFFFFFF}, "second");
    EXPECT_TRUE(KeyActionConverter::ToStruct("01180A007807011").empty()); // 15 digits
    EXPECT_TRUE(KeyActionConverter::ToStruct("").empty());
    EXPECT_EQ(KeyActionConverter::ToStruct("01180A0078070113").size(), 1u);
}

TEST(KeyActionRecords, GestureListText)
{
    EXPECT_EQ(KeyActionConverter::ToGestureInfoListString({}), "NULL");
    EXPECT_EQ(KeyActionConverter::ToGestureInfoListString({{1, 10}, {2, 0}}), "<GestureID:ActionID> <1:10> <2:0> ");
    EXPECT_EQ(KeyActionConverter::ToGestureInfoListString({{11, -1}}), "<GestureID:ActionID> <11:-1> ");
}

TEST(KeyActionRecords, FlatGestureRecord)
{
    GestureSettings record;
    record.odd_gesture_actions = {100, 101, 102, 103, 104};
    record.even_gesture_actions = {105, 106, 107, 108, 109};
    const Gestures odd = {{1, 100}, {3, 101}, {5, 102}, {7, 103}, {9, 104}};
    const Gestures even = {{2, 105}, {4, 106}, {6, 107}, {8, 108}, {10, 109}};
    Gestures both = odd;
    both.insert(both.end(), even.begin(), even.end());

    const struct {
        std::int32_t side;
        Gestures gestures;
    } cases[] = {
        {GestureSettings::kSecondSideOnly, even}, {GestureSettings::kFirstSideOnly, odd}, {0, both}, {255, both}};
    for (const auto& c : cases) {
        record.side_select = c.side;
        EXPECT_EQ(KeyActionConverter::ToGestureSettings(record), c.gestures) << c.side;
    }
}

TEST(KeyActionRecords, GesturesOnTheAgentsSide)
{
    auto registry = std::make_shared<InMemoryDeviceRegistry>();
    const ScopedDeviceRegistry scope(registry);
    auto device = registry->addDevice(0x0100);
    const struct {
        const char* name;
        bool agentOwnsEven;
        Gestures gestures;
        bool agentOnly;
    } cases[] = {
        {"flag set, even ids", true, {{2, 1}, {4, 2}}, true},
        {"flag set, an odd id", true, {{2, 1}, {3, 2}}, false},
        {"flag clear, odd ids", false, {{1, 1}, {3, 2}}, true},
        {"flag clear, an even id", false, {{2, 1}, {3, 2}}, false},
        {"empty list", true, {}, true},
        {"id outside 1 to 10 counts by parity", false, {{11, 1}, {-1, 1}}, true},
    };
    for (const auto& c : cases) {
        device->SetAgentChannelFlag(c.agentOwnsEven);
        EXPECT_EQ(KeyActionData::IsSetGestureToExistChannel(0x0100, c.gestures), c.agentOnly) << c.name;
    }
    // No device: the flag counts as clear.
    EXPECT_TRUE(KeyActionData::IsSetGestureToExistChannel(0x0700, {{1, 1}}));
    EXPECT_FALSE(KeyActionData::IsSetGestureToExistChannel(0x0700, {{2, 1}}));
}

TEST(KeyActionRecords, StoreKeepsOneRecordPerHandle)
{
    auto* map = KeyActionDataMap::getInstance();
    const std::size_t before = map->size();
    EXPECT_EQ(map->GetKeyActionData(-1), nullptr);
    EXPECT_EQ(map->size(), before);

    const auto first = map->GetKeyActionData(0x0B01);
    first->setKeyActionSettingList({{1, 10}});
    first->setToSetKeyActionSettingList({{2, 5}});
    const auto again = map->GetKeyActionData(0x0B01);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->getKeyActionSettingList(), (Gestures{{1, 10}}));
    EXPECT_EQ(again->getToSetKeyActionSettingList(), (Gestures{{2, 5}}));
    again->init();
    EXPECT_TRUE(first->getKeyActionSettingList().empty());
    EXPECT_TRUE(first->getToSetKeyActionSettingList().empty());
}
