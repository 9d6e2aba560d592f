#include "TaskRig.h"
#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/records/device_info/DeviceInfoDataMap.h"
#include "chipsdk/records/fota/FotaDataMap.h"
#include "chipsdk/task/device_info/GetDeviceInfoTask.h"
#include "chipsdk/task/device_info/GetProductCategoryTask.h"
#include "chipsdk/task/device_info/GetRemoteProductCategoryTask.h"

#include <gtest/gtest.h>

using namespace taskrig;
using chipsim::ChipResponder;

namespace {

const MarloRelayDst kPartnerDst(5, 2);

Bytes text(const std::string& value, std::size_t paddedTo = 0)
{
    Bytes bytes(value.begin(), value.end());
    if (bytes.size() < paddedTo) bytes.resize(paddedTo, ' ');
    return bytes;
}

// An earbud's identity records: names, version, firmware information and the address item.
void identity(ChipResponder::Earbud& earbud, const std::string& userName, const std::string& vendor,
              const Bytes& address)
{
    earbud.nv[0xF202] = text("Marlo Default");
    earbud.nv[0xF203] = text(userName);
    earbud.nv[0xF500] = text(vendor, 20) + text("PROD42", 20);
    Bytes item(10, 0x00);
    item.insert(item.end(), address.begin(), address.end());
    earbud.nv[0xF2B0] = item;
}

std::vector<MarloDeviceInfo> storedList(int handle)
{
    return DeviceInfoDataMap::getInstance()->GetDeviceInfoData(handle)->getDeviceInfoList();
}

std::vector<Bytes> identityReads(uint8_t recipient, const std::string& side)
{
    const bool partner = side == "_Partner";
    auto read = [&](const Bytes& key) {
        return partner ? relayed(recipient, kPartnerDst, 0x0A0C, key + Bytes{0xE8, 0x03})
                       : sent(recipient, 0x0A0C, key + Bytes{0xE8, 0x03});
    };
    return {read({0x02, 0xF2}), read({0x03, 0xF2}), sent(0x00, 0x1C07, {static_cast<uint8_t>(partner ? 1 : 0)}),
            read({0x00, 0xF5}), read({0xB0, 0xF2})};
}

class DeviceInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfoDataMap::getInstance()->GetDeviceInfoData(rig.handle)->setDeviceInfoList({});
        rig.registry->setRelayDst(kPartnerDst);
        rig.responder.edit([](auto& agent, auto& partner, auto&, auto&) {
            identity(agent, "Desk Set  ", "ACME", {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F});
            agent.firmwareVersion = "1.2.3";
            identity(partner, "", "ACME", {0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
            partner.firmwareVersion = "1.2.4";
        });
    }

    TaskRig rig;
};

} // namespace

TEST_F(DeviceInfoTest, SingleDeviceGivesOneMasterEntry)
{
    rig.device->SetDeviceType(0);
    auto task = std::make_shared<GetDeviceInfoTask>(rig.handle);
    const BaseMessage result = rig.run(task);
    EXPECT_EQ(result.status, STATUS_SUCCESS);
    EXPECT_EQ(result.code, 1012u);
    EXPECT_EQ(rig.frames(), identityReads(0x00, "_Agent"));
    EXPECT_EQ(TaskRig::tags(task),
              (std::vector<std::string>{"GetClassicDefaultDeviceNameCmd_Agent(0x0100)",
                                        "GetClassicUserDeviceNameCmd_Agent(0x0100)", "GetFwVersionCmd_Agent(0x0100)",
                                        "GetFwInfoCmd_Agent(0x0100)", "GetBdAddressCmd_Agent(0x0100)"}));
    const auto list = storedList(rig.handle);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].getDeviceName(), "Desk Set");
    EXPECT_EQ(list[0].getFirmwareVer(), "1.2.3");
    EXPECT_EQ(list[0].getDeviceVid(), "ACME");
    EXPECT_EQ(list[0].getDevicePid(), "PROD42");
    EXPECT_EQ(list[0].getDeviceMid(), "PROD42");
    EXPECT_EQ(list[0].getDeviceMAC(), "5F:4E:3D:2C:1B:0A");
    EXPECT_EQ(list[0].getRole(), DeviceRole::MASTER);
    EXPECT_EQ(list[0].getChannel(), 0);
    EXPECT_TRUE(list[0].isConnectable());
    EXPECT_EQ(list[0].getPreferredProtocol(), 16);
}

TEST_F(DeviceInfoTest, PairListsAgentAndPartnerOnOppositeChannels)
{
    const struct {
        const char* name;
        int deviceType;
        bool partner;
        bool agentChannel;
        std::vector<std::pair<DeviceRole, int>> entries; // role and channel of each list entry
    } cases[] = {
        {"pair, agent channel set", 1, true, true, {{DeviceRole::TWS_MASTER, 2}, {DeviceRole::TWS_SLAVE, 1}}},
        {"pair, agent channel clear", 1, true, false, {{DeviceRole::TWS_MASTER, 1}, {DeviceRole::TWS_SLAVE, 2}}},
        {"single device with a partner flag", 0, true, false, {{DeviceRole::MASTER, 0}}},
        {"type never read, no partner", -1, false, false, {{DeviceRole::TWS_MASTER, 1}}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        rig.device->SetDeviceType(each.deviceType);
        rig.device->SetPartnerExisting(each.partner);
        rig.device->SetAgentChannelFlag(each.agentChannel);
        const std::size_t before = rig.frames().size();
        auto task = std::make_shared<GetDeviceInfoTask>(rig.handle);
        EXPECT_EQ(rig.run(task).status, STATUS_SUCCESS);
        std::vector<Bytes> expected = identityReads(0x00, "_Agent");
        if (each.partner) {
            const auto partner = identityReads(0x80, "_Partner");
            expected.insert(expected.end(), partner.begin(), partner.end());
        }
        const auto frames = rig.frames();
        EXPECT_EQ(std::vector<Bytes>(frames.begin() + static_cast<std::ptrdiff_t>(before), frames.end()), expected);
        const auto list = storedList(rig.handle);
        ASSERT_EQ(list.size(), each.entries.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].getRole(), each.entries[i].first);
            EXPECT_EQ(list[i].getChannel(), each.entries[i].second);
        }
        if (list.size() == 2) {
            // The partner has no user name: its default name stands.
            EXPECT_EQ(list[1].getDeviceName(), "Marlo Default");
            EXPECT_EQ(list[1].getFirmwareVer(), "1.2.4");
            EXPECT_EQ(list[1].getDeviceMAC(), "66:55:44:33:22:11");
            EXPECT_FALSE(list[1].isConnectable());
        }
    }
}

TEST_F(DeviceInfoTest, TextsAndAddresses)
{
    EXPECT_EQ(GetDeviceInfoTask::getUTF8orAsciiString(text("Desk Set \t\r\n")), "Desk Set");
    EXPECT_EQ(GetDeviceInfoTask::getUTF8orAsciiString(Bytes{'K', 'i', 't', 0x00}), std::string("Kit\0", 4));
    EXPECT_EQ(GetDeviceInfoTask::getUTF8orAsciiString(text("   ")), "");
    EXPECT_EQ(GetDeviceInfoTask::getAddressString({0x11, 0x22, 0x33, 0x44, 0x55, 0x66}), "66:55:44:33:22:11");
    EXPECT_EQ(GetDeviceInfoTask::getAddressString({0xAB}), "AB");
    EXPECT_EQ(GetDeviceInfoTask::getAddressString({}), "");
}

TEST_F(DeviceInfoTest, MissingValuesGiveAFailureRecordAndKeepTheList)
{
    rig.device->SetDeviceType(0);
    rig.run(std::make_shared<GetDeviceInfoTask>(rig.handle));
    ASSERT_EQ(storedList(rig.handle).size(), 1u);

    const struct {
        const char* name;
        std::function<void(ChipResponder::Earbud&)> change;
        StatusCode status;
        std::size_t unansweredFrame; // 0: every command is answered
    } cases[] = {
        // Names may be empty: without either the record cannot be made.
        {"neither name",
         [](auto& agent) {
             agent.nv.erase(0xF202);
             agent.nv.erase(0xF203);
         },
         STATUS_FAIL, 0},
        // An empty firmware-information or address record is an answer: the task fails at once, no time-out.
        {"no firmware information", [](auto& agent) { agent.nv.erase(0xF500); }, STATUS_FAIL, 0},
        {"no address", [](auto& agent) { agent.nv.erase(0xF2B0); }, STATUS_FAIL, 0},
        // The reads take no answer with data shorter than their fields.
        {"short address item", [](auto& agent) { agent.nv[0xF2B0] = Bytes(12, 0x00); }, STATUS_TIMEOUT, 5},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        rig.responder.edit([&](auto& agent, auto&, auto&, auto&) {
            identity(agent, "Desk Set", "ACME", {1, 2, 3, 4, 5, 6});
            each.change(agent);
        });
        auto task = std::make_shared<GetDeviceInfoTask>(rig.handle);
        const BaseMessage result = each.unansweredFrame == 0
                                       ? rig.run(task)
                                       : rig.runUnanswered(task, std::chrono::milliseconds(2000), each.unansweredFrame);
        EXPECT_EQ(result.status, each.status);
        EXPECT_EQ(storedList(rig.handle)[0].getDeviceMAC(), "5F:4E:3D:2C:1B:0A") << "the earlier list stays";
    }
}

TEST(ProductCategory, TheCategoryTableSetsTheDevicesNumbers)
{
    const struct {
        std::string text;
        int connectedType;
        int chipFamily;
        int productCategory;
        FotaMode fotaMode;
        int linkType;
        bool reported;
    } cases[] = {
        {"AB1585_Earbuds", 0, 111, 7, FotaMode::Adaptive, 9, true},
        {"AB1588_Headset", 0, 111, 6, FotaMode::Adaptive, 9, true},
        {"AB1585_LEA_DONGLE", 0, 111, 8, FotaMode::Adaptive, 1, true},
        {"AB1585_ULL2_DONGLE", 0, 111, 9, FotaMode::Active, 2, true},
        {"AB1568_Headset", 0, 2, 1, FotaMode::Adaptive, 9, false},
        {"BX1565_ULL2_DONGLE", 0, 1, 10, FotaMode::Active, 2, false},
        {"AB1585_dual_chip_ULL2_USB", 0, 112, 12, FotaMode::Adaptive, 9, false},
        // The plain chip name depends on how the device is reached.
        {"BX1565", 0, 1, 1, FotaMode::Adaptive, 9, false},
        {"BX1565", 1, 1, 5, FotaMode::Background, 9, false},
        {"BX1565", 2, 1, 0, FotaMode::Active, 9, false},
        // No entry: an AB1588 ULL2 dongle, and a known text with a trailing zero byte.
        {"AB1588_ULL2_DONGLE", 0, 50, 16, FotaMode::Active, 0, true},
        {std::string("AB1585_Headset\0", 15), 1, 50, 16, FotaMode::Active, 0, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.text + " via type " + std::to_string(each.connectedType));
        TaskRig rig;
        rig.device->SetConnectedDeviceType(each.connectedType);
        // Values the entry may leave as they are.
        rig.device->SetChipFamily(50);
        rig.device->SetProductCategory(5);
        rig.device->SetDongleLinkType(9);
        const auto fota = FotaDataMap::getInstance()->GetFotaData(static_cast<short>(rig.handle));
        fota->mFotaMode = FotaMode::Background;
        rig.responder.edit([&](auto& agent, auto&, auto&, auto&) { agent.nv[0x1002] = text(each.text); });
        int callbacks = 0;
        auto task = std::make_shared<GetProductCategoryTask>(rig.handle);
        task->registerHandleQueryActionCallback([&] { ++callbacks; });
        task->mIsNeedReport = true; // as its creator sets it
        const std::vector<BaseMessage> reported = rig.runQuietly(task);

        EXPECT_EQ(rig.frames(), (std::vector<Bytes>{sent(0x00, 0x0A0C, {0x02, 0x10, 0xE8, 0x03})}))
            << "the attached device's own category, whatever stands behind it";
        EXPECT_EQ(TaskRig::tags(task), std::vector<std::string>{"GetProductCategory(0x0100)"});
        EXPECT_EQ(rig.device->GetChipFamily(), each.chipFamily);
        EXPECT_EQ(rig.device->GetProductCategory(), each.productCategory);
        EXPECT_EQ(rig.device->GetDongleLinkType(), each.linkType);
        EXPECT_EQ(fota->mFotaMode.load(), each.fotaMode);
        if (each.reported) {
            ASSERT_EQ(reported.size(), 1u);
            EXPECT_EQ(reported[0].code, 9001u);
            EXPECT_EQ(reported[0].status, STATUS_SUCCESS);
            EXPECT_EQ(reported[0].agentValue, each.productCategory);
            EXPECT_EQ(task->mSkipType, SkipType::GET_NVDM_VERSION);
            EXPECT_EQ(callbacks, 1);
        } else {
            EXPECT_TRUE(reported.empty()) << "the NVDM version query reports";
            EXPECT_FALSE(task->mIsNeedReport);
            EXPECT_EQ(task->mSkipType, SkipType::SkipNone);
            EXPECT_EQ(callbacks, 0);
        }
    }
}

TEST(ProductCategory, ADeviceWithoutCategoryFailsWithTheCategoryCode)
{
    TaskRig rig;
    const BaseMessage result =
        rig.runUnanswered(std::make_shared<GetProductCategoryTask>(rig.handle), std::chrono::milliseconds(2000));
    EXPECT_EQ(result.status, STATUS_TIMEOUT) << "an empty category is no answer";
    EXPECT_EQ(result.code, 9001u);
}

TEST(RemoteProductCategory, NumbersGoToTheDeviceOrToTheDonglesHeadset)
{
    const struct {
        std::string text;
        uint8_t nvdmVersion;
        unsigned char connectionMode;
        int chipFamily;
        int productCategory;
    } cases[] = {
        {"BX1565_Earbuds", 2, 1, 101, 13},  {"BX1565_Earbuds", 1, 1, 1, 13},        {"AB1568_dual_chip", 3, 1, 103, 4},
        {"BX1565_dual_chip", 2, 0, 102, 5}, {"AB1585_dual_chip_BT", 5, 0, 112, 11}, {"BX1565_LEA_DONGLE", 2, 0, -1, 16},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.text + " version " + std::to_string(each.nvdmVersion));
        TaskRig rig;
        rig.device->SetConnectedDeviceType(2);
        rig.device->SetConnectionMode(each.connectionMode);
        rig.responder.edit([&](auto& agent, auto&, auto&, auto&) {
            agent.nv[0x1002] = text(each.text);
            agent.nv[0x1001] = {each.nvdmVersion, 0x00};
        });
        auto task = std::make_shared<GetRemoteProductCategoryTask>(rig.handle);
        const BaseMessage result = rig.run(task);
        EXPECT_EQ(result.code, 5002u);
        EXPECT_EQ(result.agentValue, 3.0);
        const uint8_t recipient = each.connectionMode == 1 ? 0x00 : 0x80; // LE Audio: the handle's low byte
        EXPECT_EQ(rig.frames(), (std::vector<Bytes>{sent(recipient, 0x0A0C, {0x02, 0x10, 0xE8, 0x03}),
                                                    sent(recipient, 0x0A0C, {0x01, 0x10, 0xE8, 0x03})}));
        EXPECT_EQ(TaskRig::tags(task),
                  (std::vector<std::string>{"GetProductCategory(0x0100)", "GetNvdmVersion(0x0100)"}));
        if (each.connectionMode == 1) {
            EXPECT_EQ(rig.device->GetChipFamily(), each.chipFamily);
            EXPECT_EQ(rig.device->GetProductCategory(), each.productCategory);
        } else {
            const auto headset = rig.registry->GetHandlerByHandle(0x0180);
            ASSERT_NE(headset, nullptr) << "registered as the local device's remote device 0x80";
            EXPECT_EQ(headset->GetChipFamily(), each.chipFamily);
            EXPECT_EQ(headset->GetProductCategory(), each.productCategory);
            EXPECT_EQ(rig.registry->GetLocalHandlerByHandle(rig.handle)->GetRemoteDeviceCount(), 1u);
            EXPECT_EQ(rig.device->GetChipFamily(), -1) << "the dongle keeps its own";
        }
    }
}

TEST(RemoteProductCategory, CategoryTextFromItsHexForm)
{
    EXPECT_EQ(GetRemoteProductCategoryTask::convertToProductCategory(ByteUtility::BytesToHexString(text("BX1565"))),
              "BX1565");
    EXPECT_EQ(GetRemoteProductCategoryTask::convertToProductCategory("0x41424"), "AB");
    EXPECT_EQ(GetRemoteProductCategoryTask::convertToProductCategory("0x"), "");
}
