#include "SdkRig.h"
#include "chipsdk/command/BaseRcpPacket.h"
#include "chipsdk/control/DeviceControls.h"
#include "chipsdk/records/fota/FotaDataMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace chipsdk;
using sdkrig::SdkRig;

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kAddressA{1, 1, 1, 1, 1, 1, 1};
const Bytes kAddressB{2, 2, 2, 2, 2, 2, 2};
const Bytes kAddressC{3, 3, 3, 3, 3, 3, 3};
const Bytes kShortA{1, 1, 1, 1, 1, 1};

LEAStatusResult report(const Bytes& address, uint16_t remoteId, uint8_t connected = 1, uint8_t group = 0)
{
    LEAStatusResult status;
    status.address = address;
    status.remote_handle_id = remoteId;
    status.connection_status = connected;
    status.group_id = group;
    return status;
}

// One listed remote device: its address, handle and connection status.
struct Listed {
    Bytes address;
    int handle;
    uint8_t connected;
    bool operator==(const Listed&) const = default;
};

std::vector<Listed> listOf(const MarloLocalDevice& local)
{
    std::vector<Listed> listed;
    for (const auto& remote : local.GetRemoteDeviceList()) {
        const LEAStatusResult status = remote->status();
        EXPECT_EQ(status.remote_handle_id, remote->GetHandle());
        listed.push_back({status.address, remote->GetHandle(), status.connection_status});
    }
    return listed;
}

// Status reports applied one after the other to the local device with handle 0x0100, and the list after each.
TEST(RemoteDevices, StatusReportsKeepTheList)
{
    struct Step {
        const char* what;
        LEAStatusResult status;
        std::vector<Listed> expected;
    };
    const std::vector<Step> steps{
        {"new address, id 5", report(kAddressA, 5), {{kAddressA, 0x0105, 1}}},
        {"same address, id 7", report(kAddressA, 7), {{kAddressA, 0x0107, 1}}},
        {"same address, no id, gone", report(kAddressA, 0xFF, 0), {{kAddressA, 0x0107, 0}}},
        {"same address, id 0", report(kAddressA, 0, 1), {{kAddressA, 0x0107, 1}}},
        {"new address, no id", report(kAddressB, 0xFF), {{kAddressA, 0x0107, 1}}},
        {"new address, id 0", report(kAddressB, 0), {{kAddressA, 0x0107, 1}}},
        {"new address, id of A", report(kAddressB, 7), {{kAddressB, 0x0107, 1}}},
        {"address of another length", report(kShortA, 5), {{kAddressB, 0x0107, 1}, {kShortA, 0x0105, 1}}},
        {"third address", report(kAddressC, 9), {{kAddressB, 0x0107, 1}, {kShortA, 0x0105, 1}, {kAddressC, 0x0109, 1}}},
        {"id in the high byte is ignored",
         report(kAddressC, 0x0309),
         {{kAddressB, 0x0107, 1}, {kShortA, 0x0105, 1}, {kAddressC, 0x0109, 1}}},
    };
    SdkRig rig;
    rig.create(1, 1);
    auto local = rig.create();
    ASSERT_EQ(local->getHandle(), 0x0100);
    for (const Step& step : steps) {
        local->UpdateRemoteDeviceStatus(step.status);
        EXPECT_EQ(listOf(*local), step.expected) << step.what;
        EXPECT_EQ(local->GetRemoteDeviceCount(), step.expected.size()) << step.what;
    }
}

TEST(RemoteDevices, LookupsAnswerForKnownAndUnknownDevices)
{
    SdkRig rig;
    rig.create(1, 1);
    rig.create(1, 2);
    auto local = rig.create(); // 0x0200
    local->UpdateRemoteDeviceStatus(report(kAddressA, 5, 1, 0x33));
    EXPECT_EQ(local->QueryRemoteDeviceHandle(kAddressA), 0x0205);
    EXPECT_EQ(local->QueryRemoteDeviceGroupId(kAddressA), 0x33);
    EXPECT_EQ(local->QueryRemoteDeviceAddress(0x0205), kAddressA);
    EXPECT_EQ(local->GetRemoteDeviceConnectionStatus(0x0205), 1);

    EXPECT_EQ(local->QueryRemoteDeviceHandle(kAddressB), 0x02FF);
    EXPECT_EQ(local->QueryRemoteDeviceHandle(kShortA), 0x02FF);
    EXPECT_EQ(local->QueryRemoteDeviceGroupId(kAddressB), 0xFF);
    EXPECT_TRUE(local->QueryRemoteDeviceAddress(0x0206).empty());
    EXPECT_EQ(local->GetRemoteDeviceConnectionStatus(0x0206), 0);
    EXPECT_EQ(local->GetRemoteDevice(0x0206), nullptr);

    local->SetRemoteDeviceConnectionStatus(0x0205, 2); // only 1 counts as connected
    EXPECT_EQ(local->GetRemoteDeviceConnectionStatus(0x0205), 0);
    local->SetRemoteDeviceConnectionStatus(0x0205, 1);
    EXPECT_EQ(local->GetRemoteDeviceConnectionStatus(0x0205), 1);

    // The list handed out is a snapshot, and a removed device lives on for its holder.
    auto snapshot = local->GetRemoteDeviceList();
    local->UpdateRemoteDeviceStatus(report(kAddressB, 5));
    ASSERT_EQ(snapshot.size(), 1u);
    EXPECT_EQ(snapshot[0]->status().address, kAddressA);
    EXPECT_EQ(local->QueryRemoteDeviceAddress(0x0205), kAddressB);
}

TEST(RemoteDevices, AHandleChangeRenamesTenControls)
{
    SdkRig rig;
    rig.create(1, 1);
    auto local = rig.open(); // opened, so that the controls register with a running host
    local->UpdateRemoteDeviceStatus(report(kAddressA, 5));
    auto remote = local->GetRemoteDevice(0x0105);
    ASSERT_NE(remote, nullptr);
    for (DeviceControl kind : {DeviceControl::Common, DeviceControl::Fota, DeviceControl::RelayFota,
                               DeviceControl::CustomProgram, DeviceControl::BtHidFota})
        ASSERT_NE(remote->control(kind), nullptr);

    local->UpdateRemoteDeviceStatus(report(kAddressA, 7));
    EXPECT_EQ(remote->tag(), "MarloRemoteDevice(0x0107)");
    EXPECT_EQ(remote->GetHandle(), 0x0107);
    for (DeviceControl kind :
         {DeviceControl::Common, DeviceControl::Fota, DeviceControl::RelayFota, DeviceControl::CustomProgram}) {
        auto control = remote->existingControl(kind);
        EXPECT_EQ(control->handle(), 0x0107) << controlName(kind);
        EXPECT_EQ(control->tag(), controlName(kind) + "(0x0107)");
    }
    EXPECT_EQ(remote->existingControl(DeviceControl::BtHidFota)->handle(), 0x0105); // keeps its handle
    EXPECT_EQ(local->GetRemoteDevice(0x0105), nullptr);
    EXPECT_EQ(local->GetRemoteDevice(0x0107), remote);
}

TEST(RemoteDevices, ANewRemoteDeviceStartsWithTheLocalSettingsOfThatMoment)
{
    SdkRig rig;
    rig.create(1, 1);
    auto local = rig.create();
    local->setTargetDevice(5);
    local->SetConnectionMode(1);
    local->setConnectedDeviceType(2);
    local->SetChipFamily(105);
    local->SetProductCategory(3);
    FotaDataMap::getInstance()->GetFotaData(0x0100)->mFotaMode.store(FotaMode::Background);
    local->UpdateRemoteDeviceStatus(report(kAddressA, 6));

    local->setTargetDevice(1);
    local->SetConnectionMode(0);
    local->SetChipFamily(7);
    FotaDataMap::getInstance()->GetFotaData(0x0100)->mFotaMode.store(FotaMode::Active);
    local->UpdateRemoteDeviceStatus(report(kAddressA, 6)); // a known address copies nothing again

    auto remote = local->GetRemoteDevice(0x0106);
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->getTargetDevice(), 5);
    EXPECT_EQ(remote->GetConnectionMode(), 1);
    EXPECT_EQ(remote->getConnectedDeviceType(), 2);
    EXPECT_EQ(remote->GetChipFamily(), 105);
    EXPECT_EQ(remote->GetProductCategory(), 3);
    EXPECT_EQ(remote->getUpdateApiResultCallback(), &sdkrig::ApiRecords::callback);
    EXPECT_EQ(FotaDataMap::getInstance()->GetFotaData(0x0106)->mFotaMode.load(), FotaMode::Background);
    EXPECT_EQ(remote->initializeDevice(), 1);
    remote->closeDevice(); // does nothing: the device stays listed
    EXPECT_EQ(local->GetRemoteDevice(0x0106), remote);
}

// A remote device made before its local device had a scheduler uses the scheduler once it exists, and a
// remote device that outlives its local device reaches none.
TEST(RemoteDevices, RemoteDevicesReachTheSchedulerThroughTheirLocalDevice)
{
    SdkRig rig;
    rig.plug();
    auto local = rig.create();
    local->UpdateRemoteDeviceStatus(report(kAddressA, 4));
    auto remote = local->GetRemoteDevice(0x0004);
    EXPECT_EQ(remote->apiScheduler(), nullptr);
    ASSERT_EQ(local->initializeDevice(), 1);
    EXPECT_EQ(remote->apiScheduler(), local->apiScheduler());

    remote->addApi(SdkRig::call(48, 0x0004, "MmiControlKey"));
    EXPECT_EQ(rig.records.waitForFinals(1)[0].textString(), "API (GET_ANTENNA_INFO) : ret == false");

    rig.sdk->closeSDK();
    local.reset();
    EXPECT_EQ(remote->apiScheduler(), nullptr);
    remote->addApi(SdkRig::call(48, 0x0004, "MmiControlKey")); // dropped
    remote->completeApi("MmiControlKey");
    EXPECT_EQ(rig.records.finals().size(), 1u);
}

// The host's receive thread resolves handles in the registry while the SDK closes every device.
TEST(RemoteDevices, CloseAllWhileTheReceiveThreadResolvesHandles)
{
    SdkRig rig;
    auto local = rig.open();
    ASSERT_NE(local->getMarloCommonControl(), nullptr);
    // Agent-channel notices: the engine looks the device up for each of them.
    const Bytes notice = chipsim::SimulatedChip::rcpFrame(BaseRcpPacket::kTypeCommand, 0x0900, {20, 0, 0, 1});
    Bytes withRecipient{0x00};
    withRecipient.insert(withRecipient.end(), notice.begin(), notice.end());
    for (int count = 0; count < 200; ++count) rig.chip->queueResponse(withRecipient);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) (void)rig.sdk->GetDeviceByHandle(0);
    });
    while (!local->GetAgentChannelFlag() && rig.chip->pendingInputReports() > 0) std::this_thread::yield();
    rig.sdk->closeSDK();
    done = true;
    reader.join();
    EXPECT_FALSE(local->isInitialized());
    EXPECT_EQ(rig.sdk->GetDeviceByHandle(0), nullptr);
}

} // namespace
