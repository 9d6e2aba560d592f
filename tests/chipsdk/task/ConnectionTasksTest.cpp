#include "TaskRig.h"
#include "chipsdk/task/common/GetAgentChannelTask.h"
#include "chipsdk/task/common/GetDeviceTypeTask.h"
#include "chipsdk/task/common/GetLEAConnectionStatusTask.h"
#include "chipsdk/task/common/GetLEATwsConnectionStatusTask.h"
#include "chipsdk/task/common/GetTwsConnectionStatusTask.h"

#include <gtest/gtest.h>

using namespace taskrig;

namespace {

const Bytes kRemoteAddress{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};

bool operator==(const MarloRelayDst& left, const MarloRelayDst& right)
{
    return left.dstType == right.dstType && left.dstId == right.dstId;
}

} // namespace

TEST(ConnectionTasks, RelayDestinationsDecideThePartner)
{
    const struct {
        const char* name;
        Bytes entries;
        bool found;
        MarloRelayDst destination;
    } cases[] = {
        {"partner second", {0x00, 0x01, 0x05, 0x02}, true, {5, 2}},
        {"the first partner entry wins", {0x00, 0x01, 0x05, 0x02, 0x05, 0x03}, true, {5, 2}},
        {"no partner keeps the destination", {0x00, 0x01}, false, {9, 9}},
        {"a single trailing byte is no entry", {0x00, 0x01, 0x05}, false, {9, 9}},
        {"empty list", {}, false, {9, 9}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        TaskRig rig;
        rig.registry->setRelayDst({9, 9});
        rig.device->SetPartnerExisting(!each.found);
        rig.responder.setRelayDestinations(each.entries);
        auto task = std::make_shared<GetTwsConnectionStatusTask>(rig.handle);
        EXPECT_EQ(task->mName, "CheckPartnerExistenceTask(0x0100)");
        const BaseMessage result = rig.run(task);
        EXPECT_EQ(rig.frames(), std::vector<Bytes>{sent(0x00, 0x0D00, {})});
        EXPECT_EQ(TaskRig::tags(task), std::vector<std::string>{"GET_TWS_CONNECT_STATUS(0x0100)"});
        EXPECT_EQ(result.code, 1009u);
        EXPECT_EQ(result.agentValue, each.found ? 1.0 : 0.0);
        EXPECT_EQ(rig.device->IsPartnerExisting(), each.found);
        EXPECT_TRUE(rig.registry->GetRelayDst() == each.destination);
    }
}

TEST(ConnectionTasks, ThroughADongleThePartnerLinkIsCheckedFirst)
{
    TaskRig rig;
    rig.device->SetConnectedDeviceType(2);
    rig.responder.setRelayDestinations({0x05, 0x07});
    rig.responder.edit([](auto& agent, auto&, auto&, auto&) { agent.mmiState = 3; });
    std::vector<uint8_t> states;
    auto task = std::make_shared<GetTwsConnectionStatusTask>(rig.handle);
    task->registerHandleQueryMmiStateActionCallback([&](uint8_t state) {
        EXPECT_TRUE(rig.registry->GetRelayDst() == MarloRelayDst(5, 7)) << "after the relay destination was stored";
        states.push_back(state);
    });
    const BaseMessage result = rig.run(task);
    EXPECT_EQ(rig.frames(), (std::vector<Bytes>{sent(0x00, 0x2C80, {}), sent(0x80, 0x0D00, {})}));
    EXPECT_EQ(TaskRig::tags(task),
              (std::vector<std::string>{"GetMmiStateCmd(0x0100)", "GET_TWS_CONNECT_STATUS(0x0100)"}));
    EXPECT_EQ(result.agentValue, 1.0);
    EXPECT_EQ(states, std::vector<uint8_t>{3});
}

TEST(ConnectionTasks, APartnerLinkBelowStateThreeFailsAfterOneResend)
{
    TaskRig rig;
    rig.device->SetConnectedDeviceType(2);
    rig.responder.edit([](auto& agent, auto&, auto&, auto&) { agent.mmiState = 2; });
    bool called = false;
    auto task = std::make_shared<GetTwsConnectionStatusTask>(rig.handle);
    task->registerHandleQueryMmiStateActionCallback([&](uint8_t) { called = true; });
    const BaseMessage result = rig.run(task);
    EXPECT_EQ(result.status, STATUS_FAIL);
    EXPECT_EQ(result.code, 5002u);
    EXPECT_EQ(rig.frames(), std::vector<Bytes>(2, sent(0x00, 0x2C80, {})));
    EXPECT_FALSE(called);
}

namespace {

// A rig for the remote LE Audio device 0x0101 behind the local device (the dongle) 0x0100, which knows it under
// kRemoteAddress.
struct LeAudioRig {
    LeAudioRig()
    {
        rig.device->SetConnectionMode(1);
        rig.device->SetConnectedDeviceType(2);
        rig.registry->addDevice(0x0100);
        LEAStatusResult remote;
        remote.address = kRemoteAddress;
        remote.remote_handle_id = 0x01;
        rig.registry->remoteTable(0x0100)->UpdateRemoteDeviceStatus(remote);
    }
    TaskRig rig{0x0101};
};

} // namespace

TEST(ConnectionTasks, LeAudioChecksTheRemoteDeviceBeforeThePartner)
{
    LeAudioRig leAudio;
    TaskRig& rig = leAudio.rig;
    rig.responder.setRelayDestinations({0x05, 0x02});
    rig.responder.edit([](auto&, auto&, auto& dongle, auto&) { dongle.connected = {{kRemoteAddress, 1, 0, 0xFF}}; });
    auto task = std::make_shared<GetLEATwsConnectionStatusTask>(rig.handle);
    EXPECT_EQ(task->mName, "GetLEATwsConnectionStatusTask(0x0101)");
    const BaseMessage result = rig.run(task);
    EXPECT_EQ(result.code, 1009u);
    EXPECT_EQ(result.agentValue, 1.0);
    EXPECT_TRUE(rig.device->IsPartnerExisting());
    EXPECT_EQ(TaskRig::tags(task),
              (std::vector<std::string>{"RcpLEACheckDeviceStatus(0x0101)", "GET_TWS_CONNECT_STATUS(0x0101)"}));
    // The check goes to the dongle; the relay query to the LE Audio device (its handle's low byte).
    EXPECT_EQ(rig.frames(), (std::vector<Bytes>{sent(0x00, 0x2C93, kRemoteAddress), sent(0x01, 0x0D00, {})}));
}

TEST(ConnectionTasks, RemoteDeviceGoneFailsTheCheckAfterOneResend)
{
    LeAudioRig leAudio;
    TaskRig& rig = leAudio.rig;
    // The dongle knows no connected device: the check is answered 0xFF.
    auto task = std::make_shared<GetLEAConnectionStatusTask>(rig.handle);
    EXPECT_EQ(task->mName, "GetLEATwsConnectionStatusTask(0x0101)");
    const BaseMessage result = rig.runUnanswered(task, std::chrono::milliseconds(2000));
    EXPECT_EQ(result.status, STATUS_TIMEOUT);
    EXPECT_EQ(result.textString(),
              "LEA_GET_DEVICE_STATUS->RcpLEACheckDeviceStatus(0x0101):REMOTE_NOT_CONNECTED timeout");
    EXPECT_EQ(rig.frames(), std::vector<Bytes>(2, sent(0x00, 0x2C93, kRemoteAddress))) << "sent, resent once";

    // Connected again: the check passes and its plain record ends the call.
    rig.responder.edit([](auto&, auto&, auto& dongle, auto&) { dongle.connected = {{kRemoteAddress, 1, 0, 0xFF}}; });
    const BaseMessage passed = rig.run(std::make_shared<GetLEAConnectionStatusTask>(rig.handle));
    EXPECT_EQ(passed.status, STATUS_SUCCESS);
    EXPECT_EQ(passed.code, BaseMessage::kNoCode);
}

TEST(ConnectionTasks, UnknownRemoteDeviceIsCheckedWithAnEmptyAddress)
{
    auto check = GetLEAConnectionStatusTask::makeRemoteDeviceCheck(0x0102);
    EXPECT_TRUE(check->mAddress.empty());
    LeAudioRig leAudio;
    EXPECT_EQ(GetLEAConnectionStatusTask::makeRemoteDeviceCheck(0x0102)->mAddress, Bytes());
    EXPECT_EQ(GetLEAConnectionStatusTask::makeRemoteDeviceCheck(0x0101)->mAddress, kRemoteAddress);
    EXPECT_EQ(GetLEAConnectionStatusTask::makeRemoteDeviceCheck(0x0101)->mMaxRetry, 1u);
}

TEST(ConnectionTasks, AgentChannelAndDeviceType)
{
    const struct {
        uint8_t channel;
        bool flag;
    } channels[] = {{1, true}, {0, false}, {2, false}};
    for (const auto& each : channels) {
        TaskRig rig;
        rig.device->SetAgentChannelFlag(!each.flag);
        rig.responder.edit([&](auto& agent, auto&, auto&, auto&) { agent.agentChannel = each.channel; });
        auto task = std::make_shared<GetAgentChannelTask>(rig.handle);
        const BaseMessage result = rig.run(task);
        EXPECT_EQ(rig.frames(), std::vector<Bytes>{sent(0x00, 0x0CD4, {})});
        EXPECT_EQ(TaskRig::tags(task), std::vector<std::string>{"GetAgentChannelCmd(0x0100)"});
        EXPECT_EQ(result.code, 9003u);
        EXPECT_EQ(result.agentValue, each.channel);
        EXPECT_EQ(rig.device->GetAgentChannelFlag(), each.flag);
    }

    const struct {
        const char* name;
        int chipFamily;
        Bytes value;
        Bytes key;
        int deviceType;
    } types[] = {
        {"single device", -1, {0x00, 0x07}, {0xB0, 0xF2}, 0},
        {"pair", -1, {0x02}, {0xB0, 0xF2}, 1},
        {"newer chip family", 150, {0x01}, {0x3D, 0x18}, 1},
    };
    for (const auto& each : types) {
        SCOPED_TRACE(each.name);
        TaskRig rig;
        rig.device->SetChipFamily(each.chipFamily);
        rig.device->SetConnectedDeviceType(1);
        rig.responder.edit([&](auto& agent, auto&, auto&, auto&) {
            agent.nv[static_cast<uint16_t>(each.key[0] | (each.key[1] << 8))] = each.value;
        });
        auto task = std::make_shared<GetDeviceTypeTask>(rig.handle);
        const BaseMessage result = rig.run(task);
        EXPECT_EQ(rig.frames(), std::vector<Bytes>{sent(0x80, 0x0A0C, each.key + Bytes{0xE8, 0x03})});
        EXPECT_EQ(TaskRig::tags(task), std::vector<std::string>{"GetDeviceTypeCmd(0x0100)"});
        EXPECT_EQ(result.code, 9002u);
        EXPECT_EQ(result.agentValue, each.deviceType);
        EXPECT_EQ(rig.device->GetDeviceType(), each.deviceType);
    }

    // No device-type item: a failure record, and the type stays unknown.
    TaskRig rig;
    const BaseMessage result = rig.run(std::make_shared<GetDeviceTypeTask>(rig.handle));
    EXPECT_EQ(result.status, STATUS_FAIL);
    EXPECT_EQ(result.code, 9002u);
    EXPECT_EQ(rig.device->GetDeviceType(), -1);
}
