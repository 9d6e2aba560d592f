#include "TaskRig.h"
#include "chipsdk/task/lea/GetLeaDongleStreamModeTask.h"
#include "chipsdk/task/lea/LEAConnectTask.h"
#include "chipsdk/task/lea/LEADisconnectTask.h"
#include "chipsdk/task/lea/LEAGetActiveDevTask.h"
#include "chipsdk/task/lea/LEAGetConnDeviceListTask.h"
#include "chipsdk/task/lea/LEAGetDeviceStatusTask.h"
#include "chipsdk/task/lea/LEAScanTask.h"
#include "chipsdk/task/lea/LEASetLinkTypeTask.h"
#include "chipsdk/task/lea/LEASwitchActiveDevTask.h"
#include "chipsdk/task/lea/SetLeaDongleStreamModeTask.h"

#include <gtest/gtest.h>

using namespace taskrig;
using chipsim::ChipResponder;

namespace {

const Bytes kFirst{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
const Bytes kSecond{0x01, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};

class LeaTasksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The headset behind the dongle must not change where the dongle's own commands go.
        rig.device->SetConnectedDeviceType(1);
    }

    // The remote-device table of the dongle, as (address, remote id, group, attribute, connected).
    std::vector<std::tuple<Bytes, int, int, int, int>> table()
    {
        std::vector<std::tuple<Bytes, int, int, int, int>> out;
        for (const auto& entry : rig.registry->remoteTable(rig.handle)->entries())
            out.emplace_back(entry.status.address, entry.status.remote_handle_id, entry.status.group_id,
                             entry.status.attribute, entry.status.connection_status);
        return out;
    }

    TaskRig rig;
};

} // namespace

TEST_F(LeaTasksTest, DongleCommandsAndTheirRecords)
{
    rig.responder.edit([](auto&, auto&, auto& dongle, auto&) {
        dongle.activeDevice = 3;
        dongle.streamMode = 1;
    });
    auto scanStart = std::make_shared<LEAScanTask>(rig.handle);
    scanStart->mScanParam = 20;
    auto scanStop = std::make_shared<LEAScanTask>(rig.handle);
    scanStop->mScanEnable = 0;
    scanStop->mScanParam = 20;
    auto connect = std::make_shared<LEAConnectTask>(rig.handle);
    connect->mAddress = kFirst;
    auto disconnect = std::make_shared<LEADisconnectTask>(rig.handle);
    disconnect->mAddress = kFirst;
    auto switchActive = std::make_shared<LEASwitchActiveDevTask>(rig.handle);
    switchActive->mActiveDevice = 2;
    auto linkType = std::make_shared<LEASetLinkTypeTask>(rig.handle);
    linkType->mLinkType = 3;
    const struct {
        const char* name;
        std::shared_ptr<MarloBaseTask> task;
        Bytes frame;
        std::string tag;
        uint32_t code;
        double value;
    } cases[] = {
        {"scan with its defaults", std::make_shared<LEAScanTask>(rig.handle), sent(0, 0x2C90, {0x01, 0x0A, 0x00}),
         "RcpLEAScan(0x0100)", BaseMessage::kNoCode, 0},
        {"scan start", scanStart, sent(0, 0x2C90, {0x01, 0x14, 0x00}), "RcpLEAScan(0x0100)", BaseMessage::kNoCode, 0},
        {"scan stop", scanStop, sent(0, 0x2C90, {0x00, 0x14, 0x00}), "RcpLEAScan(0x0100)", BaseMessage::kNoCode, 0},
        {"connect", connect, sent(0, 0x2C92, Bytes{0x01} + kFirst), "RcpLEAConnect(0x0100)", 15002, 0},
        {"disconnect", disconnect, sent(0, 0x2C92, Bytes{0x00} + kFirst), "RcpLEAConnect(0x0100)", 15003, 0},
        {"audio-active device", std::make_shared<LEAGetActiveDevTask>(rig.handle), sent(0, 0x2C95, {0x00, 0xFF}),
         "RcpLEAGetActiveDev(0x0100)", 15005, 3},
        {"switch the audio-active device", switchActive, sent(0, 0x2C95, {0x01, 0x02}), "RcpLEASwitchActiveDev(0x0100)",
         BaseMessage::kNoCode, 0},
        {"link type", linkType, sent(0, 0x2CB2, {0x03}), "RcpLEASetLinkType(0x0100)", BaseMessage::kNoCode, 0},
        {"stream mode", std::make_shared<GetLeaDongleStreamModeTask>(rig.handle), sent(0, 0x2206, {}),
         "GetLeaDongleStreamModeCmd(0x0100)", 14000, 1},
        {"stream mode 2", std::make_shared<SetLeaDongleStreamModeTask>(rig.handle, 2), sent(0, 0x2205, {0x02}),
         "SetLeaDongleStreamModeCmd(0x0100)", 14001, 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const BaseMessage result = rig.run(each.task);
        EXPECT_EQ(rig.frames().back(), each.frame);
        EXPECT_EQ(TaskRig::tags(each.task), std::vector<std::string>{each.tag});
        EXPECT_EQ(result.status, STATUS_SUCCESS);
        EXPECT_EQ(result.code, each.code);
        EXPECT_EQ(result.agentValue, each.value);
    }
    const ChipResponder::Dongle dongle = rig.responder.dongle();
    EXPECT_EQ(dongle.activeDevice, 2);
    EXPECT_EQ(dongle.linkType, 3);
    EXPECT_EQ(dongle.streamMode, 2);
    EXPECT_TRUE(table().empty()) << "connecting changes the table only through the dongle's notifications";
}

TEST_F(LeaTasksTest, ConnectAnswerForAnotherAddressFailsTheTask)
{
    rig.responder.edit([](auto&, auto&, auto& dongle, auto&) {
        dongle.connectEcho = Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x67};
    });
    auto connect = std::make_shared<LEAConnectTask>(rig.handle);
    connect->mAddress = kFirst;
    // One response-timer tick per step (every 2 s): the connect command's 9 s time-out passes at the fifth, and
    // each resend reaches the chip before time moves on. Larger steps would fire a resend and the final time-out
    // in one step, and the engine may clear that resend before it is written.
    const BaseMessage result = rig.runUnanswered(connect, std::chrono::milliseconds(2000));
    EXPECT_EQ(result.status, STATUS_TIMEOUT);
    EXPECT_EQ(rig.frames().size(), 4u);
}

TEST_F(LeaTasksTest, DeviceStatusKeepsTheRemoteTable)
{
    rig.responder.edit([](auto&, auto&, auto& dongle, auto&) { dongle.connected = {{kFirst, 5, 2, 0x20}}; });
    int callbacks = 0;
    auto status = std::make_shared<LEAGetDeviceStatusTask>(rig.handle);
    status->mAddress = kFirst;
    status->RegisterActionCallback([&] { ++callbacks; });
    BaseMessage result = rig.run(status);
    EXPECT_EQ(rig.frames(), std::vector<Bytes>{sent(0, 0x2C93, kFirst)});
    EXPECT_EQ(TaskRig::tags(status), std::vector<std::string>{"RcpLEAGetDeviceStatus(0x0100)"});
    EXPECT_EQ(result.code, 15004u);
    EXPECT_EQ(Bytes(result.text, result.text + 8), kFirst + Bytes{0x00});
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(table(), (std::vector<std::tuple<Bytes, int, int, int, int>>{{kFirst, 5, 2, 0x20, 1}}));
    EXPECT_NE(rig.registry->GetHandlerByHandle(0x0105), nullptr) << "the remote device's handle is the dongle's plus 5";

    // Gone from the dongle: the known device is kept, marked not connected; an unknown one is not added.
    rig.responder.edit([](auto&, auto&, auto& dongle, auto&) { dongle.connected.clear(); });
    for (const Bytes& address : {kFirst, kSecond}) {
        auto again = std::make_shared<LEAGetDeviceStatusTask>(rig.handle);
        again->mAddress = address;
        again->RegisterActionCallback([&] { ++callbacks; });
        result = rig.run(again);
        EXPECT_EQ(result.status, STATUS_SUCCESS) << "not connected is no failure";
    }
    EXPECT_EQ(callbacks, 3);
    EXPECT_EQ(table(), (std::vector<std::tuple<Bytes, int, int, int, int>>{{kFirst, 5, 0xFF, 0xFF, 0}}));
}

TEST_F(LeaTasksTest, DeviceListEntersEveryListedDevice)
{
    rig.registry->remoteTable(rig.handle)->add(0x0109); // a device the dongle no longer lists
    rig.responder.edit([](auto&, auto&, auto& dongle, auto&) {
        dongle.connected = {{kFirst, 5, 2, 0x20}, {kSecond, 6, 2, 0x21}};
    });
    auto list = std::make_shared<LEAGetConnDeviceListTask>(rig.handle);
    list->mLinkType = 4;
    const BaseMessage result = rig.run(list);
    EXPECT_EQ(rig.frames(), std::vector<Bytes>{sent(0, 0x2C94, {})});
    EXPECT_EQ(TaskRig::tags(list), std::vector<std::string>{"LEAGetConnDeviceListTask(0x0100)"});
    EXPECT_EQ(result.code, 15001u);
    EXPECT_EQ(result.agentValue, 3.0) << "the listed two and the one kept";
    EXPECT_EQ(result.textString(), "LEA get connected devices list.");
    const auto entries = rig.registry->remoteTable(rig.handle)->entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].status.address, kFirst);
    EXPECT_EQ(entries[1].status.link_type, 4);
    EXPECT_EQ(entries[2].status.remote_handle_id, 6);

    // An empty list changes nothing.
    rig.responder.edit([](auto&, auto&, auto& dongle, auto&) { dongle.connected.clear(); });
    EXPECT_EQ(rig.run(std::make_shared<LEAGetConnDeviceListTask>(rig.handle)).agentValue, 3.0);
}
