#include "SdkRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace chipsdk;
using sdkrig::SdkRig;

namespace {

LEAStatusResult report(std::vector<uint8_t> address, uint16_t remoteId, uint8_t connected = 1)
{
    LEAStatusResult status;
    status.address = std::move(address);
    status.remote_handle_id = remoteId;
    status.connection_status = connected;
    return status;
}

TEST(HandleTable, HandlesAreIndexTimes256AndClosedSlotsAreReused)
{
    SdkRig rig;
    ZozevaVEV& sdk = *rig.sdk;
    EXPECT_EQ(sdk.CreateHandler(1, 1), 0);
    EXPECT_EQ(sdk.CreateHandler(1, 2), 256);
    EXPECT_EQ(sdk.CreateHandler(1, 3), 512);
    EXPECT_EQ(sdk.CreateHandler(1, 2), ZozevaVEV::kHandleTaken);
    EXPECT_EQ(sdk.GetHandlerIndex(1, 3), 512);
    EXPECT_EQ(sdk.GetHandlerIndex(9, 9), -256);
    EXPECT_EQ(sdk.GetHandler(1, 2), sdk.GetLocalDeviceByHandle(256));
    EXPECT_EQ(sdk.GetLocalDeviceByHandle(256)->tag(), "MarloLocalDevice(0x0100)");

    std::weak_ptr<MarloLocalDevice> closed = sdk.GetLocalDeviceByHandle(256);
    sdk.closeSDK(256);
    // A closed entry still resolves to its closed device, but no longer counts for its ids.
    EXPECT_EQ(sdk.GetDeviceByHandle(256), closed.lock());
    EXPECT_EQ(sdk.GetHandlerIndex(1, 2), -256);
    EXPECT_EQ(sdk.GetHandler(1, 2), nullptr);

    EXPECT_EQ(sdk.CreateHandler(1, 2), 256); // the ids of a closed entry take the first free slot again
    EXPECT_TRUE(closed.expired());           // and the slot's old device is gone
    EXPECT_EQ(sdk.CreateHandler(1, 4), 768);
}

TEST(HandleTable, LookupsOutOfRangeOrOfUnknownRemotesFindNothing)
{
    SdkRig rig;
    ZozevaVEV& sdk = *rig.sdk;
    sdk.CreateHandler(1, 1);
    sdk.CreateHandler(1, 2);
    auto local = sdk.GetLocalDeviceByHandle(256);

    for (uint16_t handle : {0x0200, 0x0201, 0x02FF, 0xFF00, 0xFFFF}) {
        EXPECT_EQ(sdk.GetDeviceByHandle(handle), nullptr) << handle;
        EXPECT_EQ(sdk.GetLocalDeviceByHandle(handle), nullptr) << handle;
        EXPECT_EQ(sdk.GetHandlerByHandle(handle), nullptr) << handle;
    }
    EXPECT_EQ(sdk.GetDeviceByHandle(0x0105), nullptr); // no remote device 5 yet
    EXPECT_EQ(sdk.GetLocalDeviceByHandle(0x0105), local);

    local->UpdateRemoteDeviceStatus(report({1, 2, 3, 4, 5, 6, 7}, 5));
    auto remote = sdk.GetDeviceByHandle(0x0105);
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote, local->GetRemoteDevice(0x0105));
    EXPECT_EQ(remote->tag(), "MarloRemoteDevice(0x0105)");
    EXPECT_EQ(sdk.GetRemoteDevice(0x0100, 5), remote); // the packets' form: the remote id alone
    EXPECT_EQ(sdk.GetDeviceByHandle(0x0005), nullptr); // device 0 has no remote devices

    // Closing with a remote handle closes nothing: the local device stays open and the remote device listed.
    rig.sdk->closeSDK(0x0105);
    EXPECT_EQ(sdk.GetHandlerIndex(1, 2), 256);
    EXPECT_EQ(sdk.GetDeviceByHandle(0x0105), remote);
    for (int handle : {-1, -300, 0x0300, 0x0107}) sdk.closeSDK(handle);
    EXPECT_EQ(sdk.GetHandlerIndex(1, 1), 0);
    EXPECT_EQ(sdk.GetHandlerIndex(1, 2), 256);
}

TEST(HandleTable, CloseAllEmptiesTheListAndHandlesStartAgainAtZero)
{
    SdkRig rig;
    ZozevaVEV& sdk = *rig.sdk;
    sdk.CreateHandler(1, 1);
    sdk.CreateHandler(1, 2);
    sdk.closeSDK();
    EXPECT_EQ(sdk.GetDeviceByHandle(0), nullptr);
    EXPECT_EQ(sdk.GetDeviceByHandle(256), nullptr);
    EXPECT_EQ(sdk.CreateHandler(1, 2), 0);
}

TEST(HandleTable, AFullListRefusesWithItsOwnCode)
{
    SdkRig rig;
    ZozevaVEV& sdk = *rig.sdk;
    for (int index = 0; index < 256; ++index)
        ASSERT_EQ(sdk.CreateHandler(2, static_cast<uint16_t>(index)), index * 256);
    EXPECT_EQ(sdk.CreateHandler(3, 3), ZozevaVEV::kListFull);
    EXPECT_NE(ZozevaVEV::kListFull, ZozevaVEV::kHandleTaken);
    EXPECT_EQ(sdk.CreateHandler(2, 7), ZozevaVEV::kHandleTaken); // taken ids are still told apart
    sdk.closeSDK(255 * 256);
    EXPECT_EQ(sdk.CreateHandler(3, 3), 255 * 256);
}

TEST(HandleTable, InitialiseOpensTheChipOnlyWhenItIsThere)
{
    SdkRig rig;
    ZozevaVEV& sdk = *rig.sdk;
    // No chip with these ids: the device does not open and does not count as initialised.
    EXPECT_EQ(sdk.initializeSDK(SdkRig::kVendor, SdkRig::kProduct), -1);
    auto device = sdk.GetHandler(SdkRig::kVendor, SdkRig::kProduct);
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->isInitialized());
    EXPECT_EQ(device->apiScheduler(), nullptr);

    rig.plug();
    sdk.setConnectedDeviceType(1);
    EXPECT_EQ(sdk.initializeSDK(SdkRig::kVendor, SdkRig::kProduct), 1); // the same entry, opened now
    EXPECT_EQ(sdk.GetHandler(SdkRig::kVendor, SdkRig::kProduct), device);
    EXPECT_TRUE(device->isInitialized());
    EXPECT_EQ(device->getConnectedDeviceType(), 1);
    EXPECT_EQ(device->getHidProductId(), SdkRig::kProduct);
    EXPECT_EQ(rig.backend->openConnectionCount(), 1);

    sdk.closeSDK(0);
    EXPECT_FALSE(device->isInitialized());
    EXPECT_EQ(rig.backend->openConnectionCount(), 0);
    EXPECT_EQ(device->initializeDevice(), -1); // a closed device has no host any more
    EXPECT_FALSE(device->isInitialized());

    // Opening again makes a new device in the same slot.
    EXPECT_EQ(sdk.initializeSDK(SdkRig::kVendor, SdkRig::kProduct), 1);
    EXPECT_NE(sdk.GetLocalDeviceByHandle(0), device);
    EXPECT_EQ(rig.backend->openConnectionCount(), 1);
}

TEST(HandleTable, LookupsRaceCloseAndCreate)
{
    SdkRig rig;
    ZozevaVEV& sdk = *rig.sdk;
    sdk.CreateHandler(1, 1);
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    for (int reader = 0; reader < 3; ++reader) {
        readers.emplace_back([&] {
            while (!done.load()) {
                if (auto device = sdk.GetDeviceByHandle(0)) (void)device->GetChipFamily();
                (void)sdk.GetHandlerIndex(1, 1);
                (void)sdk.GetHandlerByHandle(0x0100);
            }
        });
    }
    for (int round = 0; round < 200; ++round) {
        sdk.closeSDK(0);
        sdk.CreateHandler(1, 1);
        if (round % 50 == 0) {
            sdk.closeSDK();
            sdk.CreateHandler(1, 1);
        }
    }
    done = true;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(sdk.GetHandlerIndex(1, 1), 0);
}

} // namespace
