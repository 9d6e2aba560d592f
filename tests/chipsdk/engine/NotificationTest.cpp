#include "EngineFakes.h"
#include "chipsdk/records/registry/DeviceRegistry.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace enginefakes;

TEST(DeviceNotifications, Table)
{
    auto registry = std::make_shared<FakeRegistry>();
    auto device = std::make_shared<FakeDevice>();
    registry->devices[0] = device;
    ScopedDeviceRegistry installed(registry);
    auto host = std::make_shared<FakeHost>();
    FakeApiListener apiListener;
    MarloCommonControl control(0, host, &apiListener);
    Recorder<BaseMessage> records;
    control.setResultObserver([&](const BaseMessage& message) { records.add(message); });

    const struct {
        const char* name;
        Bytes packet;
        bool reported;
        uint32_t code;
        double agentValue;
        double partnerValue;
    } cases[] = {
        {"role handover, agent channel",
         {0x00, 0x05, 0x5A, 0x06, 0x00, 0x00, 0x09, 0x14, 0x00, 0x00, 0x01},
         true,
         0,
         401,
         1},
        {"role handover, other channel",
         {0x00, 0x05, 0x5A, 0x06, 0x00, 0x00, 0x09, 0x14, 0x00, 0x00, 0x02},
         true,
         0,
         401,
         2},
        {"role handover of another module",
         {0x00, 0x05, 0x5A, 0x06, 0x00, 0x00, 0x09, 0x13, 0x00, 0x00, 0x01},
         false,
         0,
         0,
         0},
        {"status 0x2C80", {0x00, 0x05, 0x5C, 0x03, 0x00, 0x80, 0x2C, 0x05}, true, 0, 301, 5},
        {"status 0x2C80 too short", {0x00, 0x05, 0x5C, 0x03, 0x00, 0x80, 0x2C}, false, 0, 0, 0},
        {"status 0x2C82 module 6",
         {0x00, 0x05, 0x5C, 0x06, 0x00, 0x82, 0x2C, 0x06, 0x00, 0xFF, 0xFF},
         true,
         0,
         206,
         -1},
        {"status 0x2C82 module 3", {0x00, 0x05, 0x5C, 0x05, 0x00, 0x82, 0x2C, 0x03, 0x00, 0x07}, true, 0, 203, 7},
        {"status 0x2C82 module 6 with one value byte",
         {0x00, 0x05, 0x5C, 0x05, 0x00, 0x82, 0x2C, 0x06, 0x00, 0x09},
         true,
         0,
         206,
         9},
        {"status 0x0901 indication",
         {0x00, 0x05, 0x5D, 0x06, 0x00, 0x01, 0x09, 0x02, 0x01, 0x00, 0x04},
         true,
         0,
         258,
         4},
        {"0x0901 with byte 9 set falls to the raw indication",
         {0x00, 0x05, 0x5D, 0x06, 0x00, 0x01, 0x09, 0x02, 0x01, 0x01, 0x04},
         true,
         20004,
         0,
         0},
        {"response 0x5B is no notification", {0x00, 0x05, 0x5B, 0x03, 0x00, 0x01, 0x09, 0x00}, false, 0, 0, 0},
        {"short packet", {0x00, 0x05, 0x5D, 0x02, 0x00, 0x01}, false, 0, 0, 0},
        {"empty packet", {}, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        records.clear();
        Bytes packet = c.packet;
        EXPECT_EQ(control.isNotifyFromDevice(packet), c.reported) << c.name;
        const auto all = records.values();
        ASSERT_EQ(all.size(), c.reported ? 1u : 0u) << c.name;
        if (!c.reported) continue;
        EXPECT_EQ(all[0].status, STATUS_NOTIFY) << c.name;
        EXPECT_EQ(all[0].code, c.code) << c.name;
        EXPECT_EQ(all[0].agentValue, c.agentValue) << c.name;
        EXPECT_EQ(all[0].partnerValue, c.partnerValue) << c.name;
        if (c.code == 20004) {
            EXPECT_EQ(std::memcmp(all[0].text, c.packet.data() + 1, c.packet.size() - 1), 0) << c.name;
            EXPECT_EQ(all[0].text[c.packet.size() - 1], 0) << c.name;
        }
    }
    EXPECT_TRUE(apiListener.completed.values().empty()) << "notifications end no API call";

    Bytes handover{0x00, 0x05, 0x5A, 0x06, 0x00, 0x00, 0x09, 0x14, 0x00, 0x00, 0x01};
    control.isNotifyFromDevice(handover);
    EXPECT_TRUE(device->agentChannel);
    handover[10] = 0x02;
    control.isNotifyFromDevice(handover);
    EXPECT_FALSE(device->agentChannel);

    // A long indication keeps the text's terminating zero.
    Bytes longIndication(700, 0x41);
    longIndication[2] = 0x5D;
    records.clear();
    EXPECT_TRUE(control.isNotifyFromDevice(longIndication));
    EXPECT_EQ(records.values()[0].text[510], 0x41);
    EXPECT_EQ(records.values()[0].text[511], 0);
}

TEST(DeviceNotifications, UnclaimedIndicationReachesTheNextControlToo)
{
    auto host = std::make_shared<FakeHost>();
    MarloCommonControl first(0, host, nullptr);
    MarloCommonControl second(0, host, nullptr);
    second.SetHandle(0, "MarloSecondControl");
    first.init();
    second.init();
    Recorder<BaseMessage> firstRecords, secondRecords;
    first.setResultObserver([&](const BaseMessage& message) { firstRecords.add(message); });
    second.setResultObserver([&](const BaseMessage& message) { secondRecords.add(message); });
    host->inject({0x00, 0x05, 0x5D, 0x03, 0x00, 0x33, 0x44, 0x01});
    host->waitIdle();
    EXPECT_EQ(host->consumed.values(), std::vector<bool>{false});
    EXPECT_EQ(firstRecords.values().size(), 1u);
    EXPECT_EQ(secondRecords.values().size(), 1u);
    first.destroy();
    second.destroy();
}
