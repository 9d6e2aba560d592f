#include "TaskRig.h"
#include "chipsdk/engine/EngineTaskFactory.h"
#include "chipsdk/task/SettingsTaskFactory.h"
#include "chipsdk/task/custom/CustomRcpTask.h"
#include "chipsdk/task/custom/CustomReadNVTask.h"
#include "chipsdk/task/custom/CustomWriteNVTask.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace taskrig;

namespace {

Bytes rawText(const BaseMessage& message, std::size_t count)
{
    return Bytes(reinterpret_cast<const uint8_t*>(message.text),
                 reinterpret_cast<const uint8_t*>(message.text) + count);
}

// Installs the settings-task factory for the engine's own operations while it lives.
class InstalledFactory {
public:
    InstalledFactory() : mPrevious(EngineTaskFactory::install(std::make_shared<SettingsTaskFactory>())) {}
    ~InstalledFactory() { EngineTaskFactory::install(mPrevious); }

private:
    std::shared_ptr<IEngineTaskFactory> mPrevious;
};

} // namespace

TEST(CustomTasks, CustomCommandHandsBackTheWholeAnswer)
{
    TaskRig rig;
    auto task = std::make_shared<CustomRcpTask>(rig.handle);
    task->mCmd = {0x05, 0x5A, 0x02, 0x00, 0xC4, 0x0C}; // the role query, without payload
    const BaseMessage result = rig.run(task);
    EXPECT_EQ(rig.frames(), (std::vector<Bytes>{Bytes{0x00, 0x05, 0x5A, 0x02, 0x00, 0xC4, 0x0C}}));
    EXPECT_EQ(TaskRig::tags(task), std::vector<std::string>{"CustomRcpTask(0x0100)"});
    const Bytes answer{0x00, 0x05, 0x5B, 0x04, 0x00, 0xC4, 0x0C, 0x00, 0x40};
    EXPECT_EQ(result.code, 20007u);
    EXPECT_EQ(result.agentValue, answer.size());
    EXPECT_EQ(rawText(result, answer.size() + 1), answer + Bytes{0x00});
}

TEST(CustomTasks, LongAnswerFillsTheTextWithItsFirst512Bytes)
{
    TaskRig rig;
    Bytes value(590);
    for (std::size_t i = 0; i < value.size(); ++i) value[i] = static_cast<uint8_t>(i * 7);
    rig.responder.edit([&](auto& agent, auto&, auto&, auto&) { agent.nv[0x1234] = value; });
    auto task = std::make_shared<CustomRcpTask>(rig.handle);
    task->mCmd = {0x05, 0x5A, 0x06, 0x00, 0x0C, 0x0A, 0x34, 0x12, 0xE8, 0x03}; // an NV read, composed by hand
    const BaseMessage result = rig.run(task);
    const Bytes answer = Bytes{0x00, 0x05, 0x5B, 0x55, 0x02, 0x0C, 0x0A, 0x00, 0x34, 0x12, 0x4E, 0x02} + value;
    EXPECT_EQ(result.agentValue, 602.0);
    EXPECT_EQ(rawText(result, 512), Bytes(answer.begin(), answer.begin() + 512));
}

TEST(CustomTasks, CommandWithoutAnIdSendsNothingAndEndsItsCall)
{
    TaskRig rig;
    auto task = std::make_shared<CustomRcpTask>(rig.handle);
    task->mCmd = {0x05, 0x5A, 0x02, 0x00, 0xC4};
    const BaseMessage result = rig.run(task);
    EXPECT_TRUE(rig.frames().empty());
    EXPECT_EQ(result.status, STATUS_FAIL);
    EXPECT_EQ(result.code, 20007u);
}

TEST(CustomTasks, NvReadAndWrite)
{
    TaskRig rig;
    rig.device->SetConnectedDeviceType(1);
    Bytes twenty(20);
    for (std::size_t i = 0; i < twenty.size(); ++i) twenty[i] = static_cast<uint8_t>(0xA0 + i);
    rig.responder.edit([&](auto& agent, auto&, auto&, auto&) { agent.nv[0xF203] = twenty; });

    auto read = std::make_shared<CustomReadNVTask>(rig.handle);
    read->mNvKeyId = 0xF203;
    read->mCmdRecipient = RECIPIENT_REMOTE;
    const BaseMessage result = rig.run(read);
    EXPECT_EQ(TaskRig::tags(read), std::vector<std::string>{"CustomReadNVTask"});
    EXPECT_EQ(result.code, 20005u);
    EXPECT_EQ(result.agentValue, 20.0);
    EXPECT_EQ(rawText(result, 24), twenty + Bytes(4, 0x00));

    auto write = std::make_shared<CustomWriteNVTask>(rig.handle);
    const BaseMessage written = rig.run(write);
    EXPECT_EQ(TaskRig::tags(write), std::vector<std::string>{"CustomWriteNVTask"});
    EXPECT_EQ(written.code, 20006u);
    EXPECT_EQ(rig.frames(),
              (std::vector<Bytes>{sent(0x80, 0x0A0C, {0x03, 0xF2, 0xE8, 0x03}), sent(0x00, 0x0A0D, {0x02, 0x10})}))
        << "the default key, no data, the route the task was given";

    // A key that holds nothing fails the read: the chip's empty answer is no answer.
    auto empty = std::make_shared<CustomReadNVTask>(rig.handle);
    empty->mNvKeyId = 0x7777;
    EXPECT_EQ(rig.runUnanswered(empty, std::chrono::milliseconds(2000)).status, STATUS_TIMEOUT);
}

TEST(CustomTasks, EngineOperationsRunTheirTasks)
{
    InstalledFactory installed;
    TaskRig rig;
    rig.responder.edit([](auto& agent, auto&, auto&, auto&) {
        agent.nv[0xF2B0] = {0x01};
        agent.nv[0x183D] = {0x01}; // the same record under the newer families' key
        agent.agentChannel = 1;
        agent.nv[0x4321] = {0x0A, 0x0B};
        // A product whose NVDM version query reports the category; version 2 moves it to the newer NV keys.
        const std::string category = "AB1568_Headset";
        agent.nv[0x1002] = Bytes(category.begin(), category.end());
        agent.nv[0x1001] = {0x02, 0x00};
        agent.awsRole = 0x20;
    });
    rig.responder.setRelayDestinations({0x05, 0x02});
    const std::size_t before = rig.records.finalCount();

    rig.control->execApi(ApiObject(MarloApi::GET_PRODUCT_CATEGORY));
    rig.control->execApi(ApiObject(MarloApi::GET_DEVICE_TYPE));
    rig.control->execApi(ApiObject(MarloApi::GET_AGENT_CHANNEL));
    rig.control->execApi(ApiObject(MarloApi::GET_TWS_CONNECT_STATUS));
    NvSettings nv;
    nv.nv_key = 0x4321;
    ApiObject customRead(static_cast<MarloApi>(69));
    customRead.data = std::make_shared<const ApiPayload>(nv);
    rig.control->execApi(customRead);
    nv.nv_key = 0x4322;
    nv.length = 600; // more than the record holds: 512 bytes are written
    std::memset(nv.data, 0x5A, sizeof nv.data);
    ApiObject customWrite(static_cast<MarloApi>(70));
    customWrite.data = std::make_shared<const ApiPayload>(nv);
    rig.control->execApi(customWrite);
    CmdSettings command;
    const Bytes roleQuery{0x05, 0x5A, 0x02, 0x00, 0xC4, 0x0C};
    std::copy(roleQuery.begin(), roleQuery.end(), command.data);
    command.length = static_cast<uint16_t>(roleQuery.size());
    command.resp_type = 0x5B;
    ApiObject customCommand(static_cast<MarloApi>(71));
    customCommand.data = std::make_shared<const ApiPayload>(command);
    rig.control->execApi(customCommand);
    // On the attached device itself the remote check ends with the MMI state; the role is still asked for.
    rig.control->execApi(ApiObject(MarloApi::CHECK_REMOTE_STATUS));

    std::vector<std::pair<uint32_t, StatusCode>> outcomes;
    for (std::size_t index = 0; index < 8; ++index) {
        const BaseMessage message = rig.records.waitForFinal(before + index);
        outcomes.emplace_back(message.code, message.status);
    }
    EXPECT_EQ(outcomes, (std::vector<std::pair<uint32_t, StatusCode>>{{9001, STATUS_SUCCESS},
                                                                      {9002, STATUS_SUCCESS},
                                                                      {9003, STATUS_SUCCESS},
                                                                      {1009, STATUS_SUCCESS},
                                                                      {20005, STATUS_SUCCESS},
                                                                      {20006, STATUS_SUCCESS},
                                                                      {20007, STATUS_SUCCESS},
                                                                      {5002, STATUS_SUCCESS}}));
    EXPECT_EQ(rig.records.waitForFinal(before).agentValue, 1.0) << "the category number";
    EXPECT_EQ(rig.device->GetChipFamily(), 101);
    rig.runQuietly(std::make_shared<MarloBaseTask>(rig.handle, TaskEnum::READ_NV)); // the role query, unreported
    EXPECT_EQ(rig.frames().back(), sent(0x00, 0x0CC4, {}));
    EXPECT_EQ(rig.device->GetRoleByte(), 0x81) << "role 0x20 is reached as 0x81 behind a dongle";
    EXPECT_EQ(rig.device->GetDeviceType(), 1);
    EXPECT_TRUE(rig.device->GetAgentChannelFlag());
    EXPECT_TRUE(rig.device->IsPartnerExisting());
    EXPECT_EQ(rig.responder.agent().nv.at(0x4322), Bytes(512, 0x5A));
}
